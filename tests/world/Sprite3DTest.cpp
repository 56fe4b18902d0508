/*
 * Checks how a Sprite3D finds its frames by name, measures them and draws them. A test writes
 * sprite packs of named frames, loads a drawing through the fixture's recording sprite source,
 * then compares what was looked up, drawn or left in use with what it expects. Packs have to be
 * written before the load that reads them, and the records in sprites_ pile up until a test clears
 * them. Where mirroring and offsets matter, the drawing goes onto a small surface and its pixels
 * are compared as text.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/TraceLog.h"
#include "platform/process/DebugOutput.h"
#include "tests/world/DrawingFixture.h"
#include "world/DrawingError.h"
#include "world/Sprite3D.h"

namespace {

using testing_support::Concat;
using testing_support::DirectionalNames;
using testing_support::LetteredNames;
using testing_support::RecordingSprites;
using testing_support::SurfaceRows;
using Rows = std::vector<std::string>;

class Sprite3DTest : public testing_support::DrawingFixture {
 protected:
  // Every lookup's hint is the handle found for the frame before it in the
  // same array, 0 for an array's first frame. `arrayOf` names a frame's array.
  void ExpectHintsByArray(const std::function<std::string(const std::string&)>& arrayOf) {
    // Indexing the map with a new array's name inserts a 0, which is the hint expected for that
    // array's first frame.
    std::map<std::string, uint32_t> previous;
    for (const RecordingSprites::Lookup& l : sprites_.lookups) {
      const std::string array = arrayOf(l.name);
      EXPECT_EQ(l.hint, previous[array]) << l.name;
      previous[array] = l.handle;
    }
  }
  // A RAW sprite of the given pixels, row by row.
  static void AddRaw(SpritePackWriter& pack, const std::string& name,
                     SpritePackWriter::Sprite header, std::vector<uint8_t> pixels) {
    header.kind = 1;
    pack.AddRaw(name, header, pixels);
  }
  // Draws at (2, 1) on a new surface, so nothing from an earlier call shows, and returns the rows
  // as text, one character a pixel. A frame offset of (1, 0) therefore starts at column 3 of row
  // 1.
  Rows DrawOn(Sprite3D& drawing, int facing, int frame, int animState, int w = 8, int h = 4) {
    platform::SurfacePtr target = display_.MakeSurface(w, h);
    DrawingCanvas on;
    on.target = target.get();
    drawing.Draw(facing, frame, 2, 1, animState, on, nullptr);
    return SurfaceRows(*target);
  }
};

// The counts given to the load ask for 11 corpse frames once, then 7 walk and 8 attack frames in
// each of five directions: 11 + 35 + 40 = 86 lookups.
TEST_F(Sprite3DTest, LoadSprite2TakesCorpseWalkAndAttackFramesInOrderEachHintedByItsArray) {
  const std::vector<std::string> expected =
      Concat({LetteredNames("BeholderC-", 11), DirectionalNames("Beholder", 7),
              DirectionalNames("BeholderA", 8)});
  WritePacks([&](SpritePackWriter& pack) { AddFrames(pack, expected); });
  Sprite3D beholder(sprites_);
  platform::DebugOutputCapture dbg;
  beholder.LoadSprite2(7, 8, 0, 0, 11, "Beholder", 1, 0, 0);

  EXPECT_EQ(sprites_.LookupNames(), expected);
  // Array = the name without its frame letter ("Beholder000-", "BeholderC-").
  ExpectHintsByArray([](const std::string& n) { return n.substr(0, n.size() - 1); });
  EXPECT_EQ(dbg.Texts(), (std::vector<std::string>{"*** LOAD SPRITE 2 [", "Beholder", "]\r\n"}));
  EXPECT_EQ(beholder.loaded, 1);
  EXPECT_EQ(beholder.walkFrames, 7);
  EXPECT_EQ(beholder.attackFrames, 8);
  EXPECT_EQ(beholder.corpseFrames, 11);
  EXPECT_EQ(beholder.kind, 1);

  // Standing shows walk frame 0, the combat stance attack frame 0, whatever the frame.
  const DrawingCanvas on;
  beholder.Draw(2, 5, 0, 0, 1, on, nullptr);
  beholder.Draw(2, 5, 0, 0, 3, on, nullptr);
  // State 2 does follow the frame: 5, counted from 0, is letter f.
  beholder.Draw(2, 5, 0, 0, 2, on, nullptr);
  ASSERT_EQ(sprites_.drawn.size(), 3u);
  EXPECT_EQ(sprites_.drawn[0].name, "Beholder000-a");
  EXPECT_EQ(sprites_.drawn[1].name, "BeholderA000-a");
  EXPECT_EQ(sprites_.drawn[2].name, "Beholder000-f");

  // Loaded: a second load does nothing and says nothing.
  sprites_.lookups.clear();
  beholder.LoadSprite2(1, 1, 0, 0, 0, "Other", 0, 0, 0);
  beholder.LoadSprite1(1, "Other");
  EXPECT_TRUE(sprites_.lookups.empty());
  EXPECT_EQ(dbg.Texts().size(), 3u);
  EXPECT_EQ(beholder.walkFrames, 7);
}

// The pack holds no SpiderA frames. The 2 attack frames are looked up under the walk names, so the
// load succeeds, and the kind given as 3 reads back as 0.
TEST_F(Sprite3DTest, KindThreeTakesItsAttackSetFromTheWalkNamesAndReadsKindZero) {
  WritePacks([&](SpritePackWriter& pack) { AddFrames(pack, DirectionalNames("Spider", 3)); });
  Sprite3D spider(sprites_);
  spider.LoadSprite2(3, 2, 0, 0, 0, "Spider", 3, 0, 0);
  EXPECT_EQ(sprites_.LookupNames(),
            Concat({DirectionalNames("Spider", 3), DirectionalNames("Spider", 2)}));
  EXPECT_EQ(spider.kind, 0);
}

TEST_F(Sprite3DTest, LoadSprite4NumbersOneDirectionOfWalkAndAttackFrames) {
  std::vector<std::string> walk, attack;
  // Numbers start at 1 and are padded to three digits: 9 gives Slime009, 10 gives Slime010.
  for (int i = 1; i <= 23; ++i)
    walk.push_back("Slime" + std::string(i < 10 ? "00" : "0") + std::to_string(i));
  // Attack names take an a and two digits instead, so 9 gives Slimea09.
  for (int i = 1; i <= 35; ++i)
    attack.push_back("Slimea" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  ASSERT_EQ(walk.front(), "Slime001");
  ASSERT_EQ(attack.back(), "Slimea35");
  const std::vector<std::string> expected = Concat({LetteredNames("SlimeC-", 2), walk, attack});
  WritePacks([&](SpritePackWriter& pack) { AddFrames(pack, expected); });
  Sprite3D slime(sprites_);
  slime.LoadSprite4(23, 35, 2, "Slime");
  EXPECT_EQ(sprites_.LookupNames(), expected);
  // All three sets begin with Slime, so the two longer prefixes are tried and whatever is left
  // counts as walk.
  ExpectHintsByArray([](const std::string& n) {
    return n.rfind("SlimeC-", 0) == 0 ? "corpse" : n.rfind("Slimea", 0) == 0 ? "attack" : "walk";
  });
  EXPECT_EQ(slime.kind, 2);
  EXPECT_EQ(slime.stAttFrame, 0);
  EXPECT_EQ(slime.stMovFrame, 0);
}

// The pair of frames spans x -20 to 20 and y -45 to 10, a box of 40 by 55. Load 2 keeps that,
// while load 1 moves the left edge out to -21 and so gets 41 wide. The single frame spans 5 to 15
// and 6 to 16. Loads 1 and 3 start it at 4, again one wider; load 2 keeps its right and bottom
// edges but reaches back to x 0 and y -1, giving 15 by 17.
TEST_F(Sprite3DTest, TheBoxCoversTheFramesAndIsAlignedByLoad) {
  struct Case {
    const char* what;
    std::vector<SpritePackWriter::Sprite> frames;  // walk frames a, b, ... in every direction
    int load;
    int32_t x, y, width, height;
  };
  const Case cases[] = {
      {"two frames, load 1",
       {Placed(-20, -40, 40, 50), Placed(-15, -45, 30, 40)},
       1,
       -21,
       -45,
       41,
       55},
      {"two frames, load 2",
       {Placed(-20, -40, 40, 50), Placed(-15, -45, 30, 40)},
       2,
       -20,
       -45,
       40,
       55},
      {"one frame, load 1", {Placed(5, 6, 10, 10)}, 1, 4, 6, 11, 10},
      {"one frame, load 2", {Placed(5, 6, 10, 10)}, 2, 0, -1, 15, 17},
      {"one frame, load 3", {Placed(5, 6, 10, 10)}, 3, 4, 6, 11, 10},
  };
  for (const Case& c : cases) {
    WritePacks([&](SpritePackWriter& pack) {
      for (size_t i = 0; i < c.frames.size(); ++i)
        for (const char* dir : {"000-", "045-", "090-", "135-", "180-"})
          AddFrames(pack, {std::string("Box") + dir + char('a' + i)}, c.frames[i]);
    });
    // Each case needs a new drawing, since a loaded one ignores further loads.
    Sprite3D drawing(sprites_);
    const int n = static_cast<int>(c.frames.size());
    if (c.load == 1) drawing.LoadSprite1(n, "Box");
    if (c.load == 2) drawing.LoadSprite2(n, 0, 0, 0, 0, "Box", 0, 0, 0);
    if (c.load == 3) drawing.LoadSprite3(n, 0, 0, "Box", 0, 0);
    EXPECT_EQ(drawing.boxX, c.x) << c.what;
    EXPECT_EQ(drawing.boxY, c.y) << c.what;
    EXPECT_EQ(drawing.boxWidth, c.width) << c.what;
    EXPECT_EQ(drawing.boxHeight, c.height) << c.what;
  }
}

TEST_F(Sprite3DTest, FacingsMirrorTheirStoredDirectionAndUnknownFacingsDrawNothing) {
  WritePacks([&](SpritePackWriter& pack) {
    uint8_t color = 1;
    // Each direction gets its own colour pair, n and n + 5, so two pixels tell both the direction
    // chosen and whether it was flipped: 83 is 090- mirrored, 5A is 180- as stored, with A for 10.
    for (const char* dir : {"000-", "045-", "090-", "135-", "180-"}) {
      SpritePackWriter::Sprite s = Placed(1, 0, 2, 1);
      s.mirrorOffsetX = 3;
      s.mirrorOffsetY = 2;
      AddRaw(pack, std::string("Imp") + dir + "a", s, {color, uint8_t(color + 5)});
      ++color;
    }
  });
  Sprite3D imp(sprites_);
  imp.LoadSprite1(1, "Imp");
  const Rows blank = {"........", "........", "........", "........"};
  // 045- is colours 2, 7: drawn at (2 + 1, 1 + 0) as is, at (2 + 3, 1 + 2) mirrored.
  EXPECT_EQ(DrawOn(imp, 1, 0, 2), (Rows{"........", "...27...", "........", "........"}));
  EXPECT_EQ(DrawOn(imp, 3, 0, 2), (Rows{"........", "........", "........", ".....72."}));
  EXPECT_EQ(DrawOn(imp, 6, 0, 2), (Rows{"........", "........", "........", ".....83."}));
  EXPECT_EQ(DrawOn(imp, 8, 0, 2), (Rows{"........", "...5A...", "........", "........"}));
  for (int facing : {5, 10, 0, -1}) EXPECT_EQ(DrawOn(imp, facing, 0, 2), blank) << facing;
  // A frame past the set, or before it, selects nothing.
  EXPECT_EQ(DrawOn(imp, 2, 1, 2), blank);
  EXPECT_EQ(DrawOn(imp, 2, -1, 2), blank);
  // For a frame past the set the record comes back blank and nothing is thrown, unlike for the
  // unknown facing below.
  EXPECT_EQ(*imp.GetCurrentVSF(2, 1, 2), FrameInfo{});

  // A mirrored facing's record carries the mirror offsets (3, 2) in place of the stored (1, 0).
  const FrameInfo mirrored = *imp.GetCurrentVSF(3, 0, 2);
  EXPECT_EQ(mirrored.width, 2u);
  EXPECT_EQ(mirrored.height, 1u);
  EXPECT_EQ(mirrored.offsetX, 3);
  EXPECT_EQ(mirrored.offsetY, 2);
  EXPECT_EQ(imp.GetCurrentVSF(1, 0, 2)->offsetX, 1);

  TraceCapture trace;
  // Draw leaves the surface blank for facing 5, but GetCurrentVSF traces the error and throws.
  EXPECT_THROW(imp.GetCurrentVSF(5, 0, 2), DrawingError);
  EXPECT_EQ(trace.Text(), "Error in Sprite3D::GetCurrentVSF()\r\n");
}

TEST_F(Sprite3DTest, AOneDirectionDrawingShowsItsFrontFrameUnmirroredForEveryFacing) {
  WritePacks([&](SpritePackWriter& pack) {
    SpritePackWriter::Sprite s = Placed(0, 0, 2, 1);
    s.mirrorOffsetX = 4;
    s.mirrorOffsetY = 1;
    AddRaw(pack, "Slime001", s, {3, 4});
  });
  Sprite3D slime(sprites_);
  slime.LoadSprite4(1, 0, 0, "Slime");
  // The pair stays 34 at (2, 1) even for facings that mirror in a five-direction drawing, where it
  // would be 43 at (6, 2).
  for (int facing : {1, 2, 3, 4, 6, 7, 8, 9})
    EXPECT_EQ(DrawOn(slime, facing, 0, 2), (Rows{"........", "..34....", "........", "........"}))
        << facing;
  // Its frame record carries the mirror offsets.
  const FrameInfo info = *slime.GetCurrentVSF(3, 0, 2);
  EXPECT_EQ(info.offsetX, 4);
  EXPECT_EQ(info.offsetY, 1);
}

TEST_F(Sprite3DTest, OutlinesTakeTheColourOfTheirBand) {
  WritePacks([&](SpritePackWriter& pack) { AddFrames(pack, DirectionalNames("Orc", 1)); });
  Sprite3D orc(sprites_);
  orc.LoadSprite1(1, "Orc");
  // Both ends of the bands are tried, so a border off by one shows: 16 still gives 97, 17 already
  // 208. 150 alone gives 252, while 149 and 151 give 28, and values below 0 count with the lowest
  // band.
  const std::pair<int32_t, uint8_t> bands[] = {
      {0, 97},   {16, 97},   {17, 208}, {33, 208}, {34, 210}, {49, 210},    {50, 223},
      {66, 223}, {67, 40},   {83, 40},  {84, 41},  {99, 41},  {100, 28},    {120, 28},
      {149, 28}, {150, 252}, {151, 28}, {255, 28}, {-20, 97}, {-100000, 97}};
  for (const auto& [value, color] : bands) {
    // Emptied each round so that the single record checked belongs to this value.
    sprites_.drawn.clear();
    DrawingCanvas on;
    on.outline = 1;
    on.outlineValue = value;
    orc.Draw(2, 0, 0, 0, 2, on, nullptr);
    ASSERT_EQ(sprites_.drawn.size(), 1u);
    EXPECT_EQ(sprites_.drawn[0].flags, DrawOptions::kOutline) << value;
    EXPECT_EQ(sprites_.drawn[0].outlineColor, color) << value;
  }
}

TEST_F(Sprite3DTest, AttackAndCorpseFrames) {
  WritePacks([&](SpritePackWriter& pack) {
    AddFrames(pack, Concat({LetteredNames("WolfC-", 2), DirectionalNames("Wolf", 1),
                            DirectionalNames("WolfA", 2)}));
    AddFrames(pack, DirectionalNames("Bat", 1));
  });
  Sprite3D wolf(sprites_);
  wolf.LoadSprite2(1, 2, 0, 0, 2, "Wolf", 0, 0, 0);
  const DrawingCanvas on;
  // Facing 9 uses 135- mirrored, and frame 1 is letter b.
  wolf.DrawAttack(9, 1, 0, 0, on, nullptr);
  wolf.DrawAttack(9, 2, 0, 0, on, nullptr);  // past the set
  ASSERT_EQ(sprites_.drawn.size(), 1u);
  EXPECT_EQ(sprites_.drawn[0], (RecordingSprites::Drawn{"WolfA135-b", 0, 0, DrawOptions::kMirror}));

  // The same cell always lies the same way; (10, 21) the other way.
  sprites_.drawn.clear();
  for (auto [x, y] : {std::pair{10, 20}, {11, 20}, {10, 21}, {10, 20}})
    wolf.DrawCorpse(1, 5, 6, on, x, y, nullptr);
  // Frame 2 is past the two corpse frames and adds no record, which is why four are expected
  // below.
  wolf.DrawCorpse(2, 5, 6, on, 10, 20, nullptr);
  ASSERT_EQ(sprites_.drawn.size(), 4u);
  EXPECT_EQ(sprites_.drawn[0].flags, DrawOptions::kMirror);
  EXPECT_EQ(sprites_.drawn[1].flags, DrawOptions::kMirror);
  EXPECT_EQ(sprites_.drawn[2].flags, 0u);
  EXPECT_EQ(sprites_.drawn[3].flags, DrawOptions::kMirror);
  EXPECT_EQ(sprites_.drawn[0].name, "WolfC-b");

  // Without attack or corpse frames.
  Sprite3D bat(sprites_);
  bat.LoadSprite1(1, "Bat");
  sprites_.drawn.clear();
  TraceCapture trace;
  // An attack the drawing has no frames for leaves a trace. The text is read before the corpse
  // call, so it covers the attack alone.
  bat.DrawAttack(2, 0, 0, 0, on, nullptr);
  EXPECT_EQ(trace.Text(), "* ERR = x10\r\n");
  bat.DrawCorpse(0, 0, 0, on, 1, 1, nullptr);
  EXPECT_TRUE(sprites_.drawn.empty());
}

TEST_F(Sprite3DTest, AFailedLoadGivesBackEveryFrameAndTheNextLoadFillsIt) {
  std::vector<std::string> attack = DirectionalNames("BeholderA", 8);
  // The gap lies in the last set, so corpse and walk frames are already held when the load fails.
  std::erase(attack, "BeholderA090-c");
  const std::vector<std::string> present =
      Concat({LetteredNames("BeholderC-", 11), DirectionalNames("Beholder", 7), attack});
  WritePacks([&](SpritePackWriter& pack) { AddFrames(pack, present); });
  Sprite3D beholder(sprites_);
  EXPECT_THROW(beholder.LoadSprite2(7, 8, 0, 0, 11, "Beholder", 1, 0, 0), std::exception);
  // The load stops at the first missing name, and no later frame is looked up.
  EXPECT_EQ(sprites_.lookups.back().name, "BeholderA090-c");
  EXPECT_EQ(beholder.loaded, 0);
  EXPECT_TRUE(NoSpriteInUse());
  const DrawingCanvas on;
  beholder.Draw(2, 0, 0, 0, 2, on, nullptr);
  EXPECT_TRUE(sprites_.drawn.empty());

  // The packs are rewritten while the drawing holds no frames. The same object can then load,
  // because the failed attempt left loaded at 0.
  WritePacks([&](SpritePackWriter& pack) {
    AddFrames(pack, present);
    AddFrames(pack, {"BeholderA090-c"});
  });
  beholder.LoadSprite2(7, 8, 0, 0, 11, "Beholder", 1, 0, 0);
  EXPECT_EQ(beholder.loaded, 1);
  EXPECT_FALSE(NoSpriteInUse());
  beholder.Release();
  EXPECT_TRUE(NoSpriteInUse());
}

// One letter per frame allows a to z, 26 at most. The count is checked before the debug message
// and the first lookup, for corpse frames as well as walk frames, and a negative count is refused
// too. Numbered sets go further: LoadSprite4 takes 35 attack frames above.
TEST_F(Sprite3DTest, LetteredSetsPastZAreRefusedBeforeAnythingLoads) {
  WritePacks([&](SpritePackWriter& pack) { AddFrames(pack, DirectionalNames("Orc", 1)); });
  Sprite3D orc(sprites_);
  platform::DebugOutputCapture dbg;
  EXPECT_THROW(orc.LoadSprite1(27, "Orc"), DrawingError);
  EXPECT_THROW(orc.LoadSprite2(1, 0, 0, 0, 27, "Orc", 0, 0, 0), DrawingError);
  EXPECT_THROW(orc.LoadSprite1(-1, "Orc"), DrawingError);
  EXPECT_TRUE(sprites_.lookups.empty());
  EXPECT_TRUE(dbg.Texts().empty());
  EXPECT_EQ(orc.loaded, 0);
  orc.LoadSprite1(1, "Orc");
  EXPECT_EQ(orc.loaded, 1);
}

}  // namespace
