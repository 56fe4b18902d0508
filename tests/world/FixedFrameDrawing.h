#pragma once

#include <array>
#include <memory>
#include <vector>

#include "world/Drawing.h"

namespace testing_support {

// A drawing without sprites that answers every frame query with one frame
// and remembers what it was asked.
class FixedFrameDrawing : public Drawing {
 public:
  FixedFrameDrawing() {
    boxWidth = 40;
    boxHeight = 60;
    boxX = -20;
    boxY = -50;
  }
  std::unique_ptr<FrameInfo> GetCurrentVSF(int32_t facing, int32_t frame,
                                           int32_t animState) override {
    asked.push_back({facing, frame, animState});
    auto info = std::make_unique<FrameInfo>();
    info->width = 30;
    info->height = 50;
    info->offsetX = -15;
    info->offsetY = -45;
    return info;
  }
  int32_t Touch() override { return 0; }
  void Release() override { ++releases; }
  bool IsExpired(uint32_t ms) override { return ExpireAfter(ms); }
  void Dress(VisualObject*) override { ++dresses; }

  std::vector<std::array<int32_t, 3>> asked;  // facing, frame, animState
  int releases = 0;
  int dresses = 0;
};

}  // namespace testing_support
