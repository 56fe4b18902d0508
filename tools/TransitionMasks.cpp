/*
 * Converts between mask numbers and their corner sets, draws a mask's pixels, and finds which
 * family member uses a given mask.
 */
#include "tools/TransitionMasks.h"

#include "tilemap/TileRecipes.h"

namespace tools {

TransitionMask TransitionMask::OfNumber(int number) {
  TransitionMask mask;
  // Number 20 gives 19 % 16 = 3, the two top corners, and is ragged; NumberOf turns that back into
  // 3 + 1 + 16 = 20.
  mask.corners = static_cast<uint8_t>((number - 1) % 16);
  mask.ragged = number > 16;
  return mask;
}

int TransitionMask::NumberOf(uint8_t corners, bool ragged) {
  return (corners & 15) + 1 + (ragged ? 16 : 0);
}

std::vector<uint8_t> TransitionMask::Pixels() const {
  std::vector<uint8_t> px(kWidth * kHeight);
  auto held = [this](uint8_t corner) { return (corners & corner) ? 1.0 : 0.0; };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Sampled at pixel centres, so the blend is symmetric across the cell.
      const double u = (x + 0.5) / kWidth, v = (y + 0.5) / kHeight;
      const double weight = (1 - u) * (1 - v) * held(kTopLeft) + u * (1 - v) * held(kTopRight) +
                            u * v * held(kBottomRight) + (1 - u) * v * held(kBottomLeft);
      // The pattern shifts the threshold between 0.34 and 0.66, so cells with no corner or all
      // four stay uniform even when ragged.
      const double threshold = ragged ? 0.5 + 0.08 * (((x * 7 + y * 13) % 5) - 2) : 0.5;
      px[y * kWidth + x] = weight > threshold ? 1 : 0;
    }
  return px;
}

int TransitionMemberOfMask(int number) {
  const auto& order = TransitionFamily::kMaskOrder;
  for (int member = 0; member < static_cast<int>(order.size()); ++member)
    if (order[member] == number) return member;
  // No member draws this number.
  return -1;
}

}  // namespace tools
