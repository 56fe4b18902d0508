/*
 * Loads named frame sets from sprite packs the tests write, and checks the names looked up, the
 * bounding box, the colour key and what is drawn. WritePacks has to come before LoadFrames,
 * because it writes the pack files and resets TheSpritePack. RecordingSprites sits between the
 * drawing and the pack, so lookups and draws are read from it, while NoSpriteInUse reads the
 * pack's use counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/DrawingFixture.h"
#include "world/DrawingError.h"
#include "world/FrameSetDrawing.h"

namespace {

using testing_support::LetteredNames;
using testing_support::RecordingSprites;

class FrameSetDrawingTest : public testing_support::DrawingFixture {};

// Each run has 26 letters: index 52 is 2 * 26 and opens the third run, and from 78 on the bare
// prefix comes back.
TEST(FrameSetDrawingNames, SuffixesRunAToZThenTwoAThenThreeAThenNone) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "Fx-a"},   {25, "Fx-z"},  {26, "Fx-2a"}, {51, "Fx-2z"},
      {52, "Fx-3a"}, {77, "Fx-3z"}, {78, "Fx-"},   {200, "Fx-"},
  };
  for (const auto& [i, name] : cases) EXPECT_EQ(FrameSetDrawing::FrameName("Fx-", i), name) << i;
}

TEST_F(FrameSetDrawingTest, LoadFramesTakesEachFrameByNameWithoutAHintAndBoxesThemWithTheAnchor) {
  std::vector<std::string> names = LetteredNames("Pentacle-", 26);
  // The 26 single letters plus 2a to 2x make the 50 frames asked for below.
  for (char c = 'a'; c <= 'x'; ++c) names.push_back(std::string("Pentacle-2") + c);
  WritePacks([&](SpritePackWriter& pack) {
    AddFrames(pack, names, Placed(3, 4, 10, 6));
    SpritePackWriter::Sprite keyed = Placed(3, 4, 10, 6);
    keyed.colorKeyed = 1;
    keyed.colorKey = 9;
    AddFrames(pack, {"Glow-a"}, keyed);
  });
  FrameSetDrawing pentacle(sprites_);
  pentacle.LoadFrames(50, "Pentacle-");
  EXPECT_EQ(sprites_.LookupNames(), names);
  EXPECT_EQ(sprites_.LookupNames().back(), "Pentacle-2x");
  for (const RecordingSprites::Lookup& l : sprites_.lookups) EXPECT_EQ(l.hint, 0u) << l.name;
  EXPECT_EQ(pentacle.loaded, 1);
  EXPECT_EQ(pentacle.walkFrames, 50);
  EXPECT_EQ(pentacle.kind, 3);
  // Every frame lies right of and below the anchor: the box still starts there.
  EXPECT_EQ(pentacle.boxX, 0);
  EXPECT_EQ(pentacle.boxY, 0);
  // The box reaches from the anchor to the far edge: 3 + 10 = 13 across and 4 + 6 = 10 down.
  EXPECT_EQ(pentacle.boxWidth, 13);
  EXPECT_EQ(pentacle.boxHeight, 10);

  FrameSetDrawing glow(sprites_);
  glow.LoadFrames(1, "Glow-");
  EXPECT_EQ(glow.colorKeyed, 1u);
  EXPECT_EQ(glow.colorKey, 9u);
  EXPECT_EQ(*glow.GetCurrentVSF(2, 0, 2), FrameInfo{});
  EXPECT_EQ(glow.Touch(), -20);
}

TEST_F(FrameSetDrawingTest, ABoxPastTheLimitIsRefusedAndLeavesNothingLoaded) {
  WritePacks([&](SpritePackWriter& pack) {
    // Together the Wide frames run from -100 to 59950, which is 60050 and over the limit. Edge
    // runs from -10 to 59990 in height, exactly 60000.
    AddFrames(pack, {"Wide-a"}, Placed(-100, 0, 10, 10));
    AddFrames(pack, {"Wide-b"}, Placed(0, 0, 59950, 10));
    AddFrames(pack, {"Edge-a"}, Placed(0, -10, 60000, 60000));
  });
  FrameSetDrawing wide(sprites_);
  EXPECT_THROW(wide.LoadFrames(2, "Wide-"), DrawingError);
  EXPECT_EQ(wide.loaded, 0);
  EXPECT_TRUE(NoSpriteInUse());
  // Exactly 60000 is still allowed.
  FrameSetDrawing edge(sprites_);
  edge.LoadFrames(1, "Edge-");
  EXPECT_EQ(edge.boxWidth, 60000);
  EXPECT_EQ(edge.boxHeight, 60000);
  EXPECT_EQ(edge.loaded, 1);
  // A missing frame gives back the ones before it.
  FrameSetDrawing missing(sprites_);
  EXPECT_THROW(missing.LoadFrames(3, "Wide-"), std::exception);
  EXPECT_EQ(missing.loaded, 0);
  // This drawing still holds its sprite, so it must let go before the pack can count as unused.
  edge.Release();
  EXPECT_TRUE(NoSpriteInUse());
}

TEST_F(FrameSetDrawingTest, DrawIsNeverMirroredOrOutlinedAndChecksTheFrame) {
  WritePacks([&](SpritePackWriter& pack) { AddFrames(pack, LetteredNames("Heal-", 2)); });
  FrameSetDrawing heal(sprites_);
  heal.LoadFrames(2, "Heal-");
  DrawingCanvas on;
  on.outline = 1;
  on.outlineValue = 150;
  heal.Draw(3, 1, 7, 8, 3, on, nullptr);
  // Two frames were loaded, so 2 and -1 are out of range and are skipped without a throw.
  heal.Draw(3, 2, 7, 8, 3, on, nullptr);
  heal.Draw(3, -1, 7, 8, 3, on, nullptr);
  ASSERT_EQ(sprites_.drawn.size(), 1u);
  EXPECT_EQ(sprites_.drawn[0], (RecordingSprites::Drawn{"Heal-b", 7, 8, 0, 0}));
}

}  // namespace
