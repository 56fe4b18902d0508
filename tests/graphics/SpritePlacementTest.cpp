/*
 * Checks the rectangle arithmetic that places a sprite box on a target: cutting it to a clip
 * rectangle, and wrapping it around a repeating area into up to four pieces. No surface is
 * involved; boxes go in and the resulting pieces are compared as numbers. Each piece holds its
 * destination and the shift that was subtracted from the box to get there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/SpritePlacement.h"

namespace {

using Piece = SpritePlacement::Piece;
using Mode = SpritePlacement::WrapMode;

// Copies just the first count pieces, since the array behind them has a fixed size.
std::vector<Piece> PiecesOf(const SpritePlacement::Pieces& p) {
  return {p.piece.begin(), p.piece.begin() + p.count};
}

// Right and bottom are exclusive, so x runs from 0 to 735 and y from 0 to 527.
constexpr PixelRect kRing{0, 0, 736, 528};

TEST(SpritePlacement, WrapCutsABoxOverTheCornerIntoFourPieces) {
  const PixelRect box = SpritePlacement::Box(730, 520, 20, 16);
  const auto pieces = PiecesOf(SpritePlacement::Wrap(box, kRing, kRing, Mode::WholePeriods));
  // Six of the 20 columns fit before 736 and 14 wrap; 8 of the 16 rows fit before 528 and 8 wrap.
  // The order of the pieces is compared too.
  const std::vector<Piece> expected = {
      {{730, 520, 736, 528}, 0, 0},
      {{0, 520, 14, 528}, 736, 0},
      {{730, 0, 736, 8}, 0, 528},
      {{0, 0, 14, 8}, 736, 528},
  };
  EXPECT_EQ(pieces, expected);
}

TEST(SpritePlacement, WholePeriodsBringFarBoxesIntoTheRing) {
  struct Case {
    int64_t x, y;
    std::vector<Piece> expected;
  } cases[] = {
      {736 * 3 + 10, -528 * 2 + 5, {{{10, 5, 30, 21}, 736 * 3, -528 * 2}}},
      {-5, 0, {{{731, 0, 736, 16}, -736, 0}, {{0, 0, 15, 16}, 0, 0}}},
  };
  for (const Case& c : cases) {
    // In the first case x is 2218, and 2218 - 3 * 736 = 10; y is -1051, and -1051 + 2 * 528 = 5.
    const PixelRect box = SpritePlacement::Box(c.x, c.y, 20, 16);
    EXPECT_EQ(PiecesOf(SpritePlacement::Wrap(box, kRing, kRing, Mode::WholePeriods)), c.expected)
        << c.x << "," << c.y;
  }
}

TEST(SpritePlacement, OnePeriodMovesOnlyBoxesWhollyOutside) {
  struct Case {
    int64_t x, y;
    std::vector<Piece> expected;
  } cases[] = {
      {736 + 10, 0, {{{10, 0, 30, 16}, 736, 0}}},
      {-30, 0, {{{706, 0, 726, 16}, -736, 0}}},
      // Straddling the left edge: not moved, the part left of the ring is lost.
      {-5, 0, {{{0, 0, 15, 16}, 0, 0}}},
      // Two periods away: moved by one, then drawn as the part past the right edge.
      {736 * 2 + 10, 0, {{{10, 0, 30, 16}, 736 * 2, 0}}},
      // Three periods away: beyond both, nothing is drawn.
      {736 * 3 + 10, 0, {}},
  };
  for (const Case& c : cases) {
    // In the last case x = 2218 moves to 1482, and the piece past the right edge to 746, which is
    // still outside the ring.
    const PixelRect box = SpritePlacement::Box(c.x, c.y, 20, 16);
    EXPECT_EQ(PiecesOf(SpritePlacement::Wrap(box, kRing, kRing, Mode::OnePeriod)), c.expected)
        << c.x << "," << c.y;
  }
}

TEST(SpritePlacement, PiecesNeverLeaveTheTarget) {
  // A period larger than the target: pieces are cut to the target.
  const PixelRect target{0, 0, 100, 100};
  const PixelRect box = SpritePlacement::Box(90, 10, 20, 10);
  const auto pieces =
      PiecesOf(SpritePlacement::Wrap(box, {0, 0, 200, 200}, target, Mode::WholePeriods));
  ASSERT_EQ(pieces.size(), 1u);
  // The box reaches x = 110, inside the 200-wide period, so its last 10 columns are cut off and do
  // not return on the left.
  EXPECT_EQ(pieces[0].dest, (PixelRect{90, 10, 100, 20}));
}

TEST(SpritePlacement, ClipAndEmptyWraps) {
  PixelRect out;
  EXPECT_TRUE(SpritePlacement::Clip({-5, -5, 10, 10}, {0, 0, 640, 480}, &out));
  EXPECT_EQ(out, (PixelRect{0, 0, 10, 10}));
  // The box starts exactly on the exclusive right edge, so nothing overlaps.
  EXPECT_FALSE(SpritePlacement::Clip({640, 0, 660, 10}, {0, 0, 640, 480}, &out));
  EXPECT_EQ(SpritePlacement::Wrap({0, 0, 10, 10}, {0, 0, 0, 528}, kRing, Mode::WholePeriods).count,
            0);
  // Far positions do not overflow.
  const PixelRect far = SpritePlacement::Box(INT32_MAX, 0, 100, 1);
  EXPECT_FALSE(SpritePlacement::Clip(far, {0, 0, 640, 480}, &out));
}

}  // namespace
