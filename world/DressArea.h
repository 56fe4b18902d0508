#pragma once

#include <array>
#include <cstdint>

// What the paper doll shows of one character: the layers drawn (one bit per
// layer) and the body part chosen for each layer (-1: none yet).
struct DressArea {
  static constexpr int32_t kLayers = 17;

  uint32_t layerMask = 0;
  int32_t layerCount = 0;
  std::array<int16_t, kLayers> layerParts = [] {
    std::array<int16_t, kLayers> parts{};
    parts.fill(-1);
    return parts;
  }();
};
