#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/video/VideoTypes.h"

namespace platform {

// An 8-bit indexed picture with its 256-entry palette, stored as an indexed
// PNG (colour type 3). Golden-image tests compare the indices and the palette.
struct PngImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width x height palette indices, no padding
  std::array<PaletteEntry, kPaletteSize> palette{};

  // Host paths (tests and frame dumps write outside the game folder). The
  // flag bytes of the palette are not stored; a read gives them as 0. Both
  // fail while no PNG backend is registered (see platform/Backend.h).
  [[nodiscard]] bool Write(const std::string& hostPath) const;
  [[nodiscard]] static std::optional<PngImage> Read(const std::string& hostPath);
};

}  // namespace platform
