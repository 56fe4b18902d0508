#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// The demo's convention for the 32 masks of a transition mask set ("tmpl1 N",
// "tmpl3 N"), shared by the art that draws them and the world writer that
// places transitions. A mask says which corners of the cell the first
// terrain holds: bit 0 the top-left corner, 1 top-right, 2 bottom-right,
// 3 bottom-left. Masks 1 to 16 give corner sets 0 to 15 with a straight
// edge, masks 17 to 32 the same sets with a ragged edge. A pixel is first
// terrain (index 1) where the corners' weights, blended across the cell,
// pass one half; elsewhere it is 0.
struct TransitionMask {
  static constexpr int kCount = 32;
  static constexpr int kWidth = 32;
  static constexpr int kHeight = 16;
  static constexpr uint8_t kTopLeft = 1;
  static constexpr uint8_t kTopRight = 2;
  static constexpr uint8_t kBottomRight = 4;
  static constexpr uint8_t kBottomLeft = 8;

  uint8_t corners = 0;
  bool ragged = false;

  // Mask numbers run from 1 to 32.
  static TransitionMask OfNumber(int number);
  static int NumberOf(uint8_t corners, bool ragged);
  // The 32 x 16 mask, row after row: 1 for the first terrain, 0 for the second.
  std::vector<uint8_t> Pixels() const;
};

// The member of a transition family (0 to 31, ids in ascending order) that
// draws mask `number`.
int TransitionMemberOfMask(int number);

}  // namespace tools
