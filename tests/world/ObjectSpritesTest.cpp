/*
 * Loads object sprites into a VisualObjectList from packs written for the test and checks which
 * entry a type shows, with its highlight, hit area and door sound. The fixture's sprites_ records
 * the names asked for, so a loaded handle can be turned back into a name. TheSpritePack and
 * GameSoundTable are shared by the whole process, so what one test leaves in them reaches the
 * next. The demo content is also held against the catalogue's names directly.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "audio/GameSoundTable.h"
#include "core/TraceLog.h"
#include "platform/AsciiCase.h"
#include "tests/support/demo/DemoFiles.h"
#include "tests/world/DrawingFixture.h"
#include "tools/DemoArt.h"
#include "tools/DemoObjectArt.h"
#include "tools/DemoSounds.h"
#include "world/FrameSetDrawing.h"
#include "world/ObjectCatalogue.h"
#include "world/VisualObjectList.h"

namespace {

using ObjectCatalogue::ItemParametersOf;
using ObjectCatalogue::SpriteType;

class ObjectSpritesTest : public testing_support::DrawingFixture {
 protected:
  ~ObjectSpritesTest() override {
    // Loading the object sprites fills slots 0 and 1 with the door sounds. Releasing them here
    // also covers a test body that a fatal assertion ends early.
    GameSoundTable[0].Release(true);
    GameSoundTable[1].Release(true);
  }
  // The name an entry was loaded under; empty when it holds no sprite.
  std::string EntryName(VisualObjectList& list, int32_t type) {
    const SpriteHandle& h = list.objectSprites[size_t(type)];
    return h.IsLoaded() ? sprites_.names[h.Handle()] : "";
  }
};

TEST_F(ObjectSpritesTest, TheDemoFolderGivesEveryTypeItsSpriteAndParameters) {
  ASSERT_TRUE(testing_support::WriteDemoSpritePacks());
  TheSpritePack.Reset();
  VisualObjectList list(WorldTileMap::Standard(), sprites_);
  TraceCapture trace;
  list.LoadObjectSprites();
  EXPECT_EQ(trace.Text().find("Error With Sprite"), std::string::npos) << trace.Text();
  // One lookup for each named entry, repeated names included: entries 10 and 238 share a name and
  // count twice.
  EXPECT_EQ(sprites_.lookups.size(), 320u);

  struct Case {
    int32_t type;
    const char* entryName;  // of the entry the type shows
    bool mirrored;
    int8_t highlight;
    ObjectCatalogue::ItemParameters parameters;
  };
  // A type may show another entry's picture. Entry 131 is empty, so SpriteType sends type 131 to
  // the entry holding RockDoor11 and mirrored is true; type 12 maps to itself, so it is false.
  const Case cases[] = {
      {131, "RockDoor11", true, 4, {8, 1, -1, 1, -96, 0, "Open Wooden Door"}},
      {12, "Misc1 4", false, 5, {1, 1, 1, 0, -20, 0, nullptr}},
      {13, "Misc1 4", false, 5, {1, 2, 1, 0, -20, 0, nullptr}},
      {9, "DungeonWell", false, 3, {7, 2, 2, 1, -80, 0, nullptr}},
      {297, "SimplePortal-a", false, 3, {7, 2, 1, 0, -20, 26, nullptr}},
      {15, "RockDoor1", false, 4, {7, 1, 0, 0, -96, 0, "Close Wooden Door"}},
      {214, "DungeonTorch-a", false, 4, {0, 1, 0, 1, -20, 21, nullptr}},
      {190, "Camp1", false, 4, {2, 1, 1, 0, -20, 11, nullptr}},
      {18, "Misc 2 - All 1", true, 4, {1, 1, 2, 0, -26, 0, nullptr}},
      {327, "Vault", true, 3, {1, 1, 3, 0, -20, 0, nullptr}},
      {328, "HumanFoot", false, 5, {0, 1, 1, 1, -20, 0, nullptr}},
      {22, "RockDoor6", false, 0, {0, 1, 1, 1, -20, 0, nullptr}},
  };
  for (const Case& c : cases) {
    const int32_t entry = SpriteType(c.type);
    EXPECT_EQ(EntryName(list, entry), c.entryName) << c.type;
    EXPECT_EQ(entry != c.type, c.mirrored) << c.type;
    // The highlight belongs to the entry shown, the parameters to the type itself, so types
    // sharing a picture can still differ in their parameters.
    EXPECT_EQ(ObjectHighlightDefaults[size_t(entry)], c.highlight) << c.type;
    const ObjectCatalogue::ItemParameters p = ItemParametersOf(c.type);
    EXPECT_EQ(
        (std::tuple(p.hitTop, p.hitLeft, p.hitBottom, p.hitRight, p.textOffsetY, p.itemFrames)),
        (std::tuple(c.parameters.hitTop, c.parameters.hitLeft, c.parameters.hitBottom,
                    c.parameters.hitRight, c.parameters.textOffsetY, c.parameters.itemFrames)))
        << c.type;
    // doorSound is null for a type without one, and std::string cannot be built from null, so both
    // sides turn null into empty text.
    EXPECT_EQ(std::string(p.doorSound ? p.doorSound : ""),
              std::string(c.parameters.doorSound ? c.parameters.doorSound : ""))
        << c.type;
  }
  // The doors' pictures are never dithered.
  for (int32_t type : {15, 16, 130, 131}) EXPECT_TRUE(ObjectCatalogue::IsDoor(type));
  EXPECT_FALSE(ObjectCatalogue::IsDoor(17));

  // Two entries of one name share the pack's sprite.
  EXPECT_EQ(list.objectSprites[238].Handle(), list.objectSprites[10].Handle());
  // UseCount counts sprites from zero and handles start at one, hence the minus one. Entries 10
  // and 238 make the two uses.
  EXPECT_EQ(TheSpritePack.UseCount(list.objectSprites[10].Handle() - 1), 2u);
  // These entries stay empty even after a full load; types 131 and 327 are still shown, through
  // the entry SpriteType gives.
  for (int32_t type : {0, 131, 132, 133, 134, 138, 139, 140, 327})
    EXPECT_FALSE(list.objectSprites[size_t(type)].IsLoaded()) << type;
  EXPECT_EQ(list.View.keepRangeX, 15);
  EXPECT_EQ(list.View.keepRangeY, 20);
  EXPECT_EQ(GameSoundTable[0].Name(), "Open Wooden Door");
  EXPECT_EQ(GameSoundTable[1].Name(), "Close Wooden Door");

  list.ReleaseAll();
}

TEST_F(ObjectSpritesTest, ASpriteMissingFromThePacksLeavesOnlyItsEntryEmpty) {
  WritePacks([](SpritePackWriter& pack) {
    std::set<std::string> names;
    for (int32_t type = 0; type < ObjectCatalogue::kSpriteCount; ++type) {
      const std::string name = ObjectCatalogue::SpriteName(type);
      if (!name.empty() && name != "Lever") names.insert(name);
    }
    AddFrames(pack, {names.begin(), names.end()});
  });
  VisualObjectList list(WorldTileMap::Standard(), sprites_);
  TraceCapture trace;
  list.LoadObjectSprites();
  EXPECT_NE(trace.Text().find("Lever"), std::string::npos);
  int loaded = 0;
  for (const SpriteHandle& sprite : list.objectSprites) loaded += sprite.IsLoaded();
  EXPECT_EQ(loaded, 319);
  EXPECT_FALSE(list.objectSprites[189].IsLoaded());
  // Entry 190 comes right after the failed 189, so loading went on past the failure.
  EXPECT_TRUE(list.objectSprites[190].IsLoaded());
}

// std::exit destroys global objects but not locals, so the list is torn down while its sprites,
// drawing 39 and sound 112 are still held. A crash there would change the exit status. Status 3
// also confirms two uses of entry 10's sprite; 4 means another count.
TEST_F(ObjectSpritesTest, TheGlobalListGivesBackItsSpritesAndSoundsBeforeTheirOwnersGo) {
  ASSERT_TRUE(testing_support::WriteDemoSpritePacks());
  TheSpritePack.Reset();
  // The threadsafe style starts the test binary again for the child and repeats this test from its
  // top, so the packs are written and reset there too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The process ends with the list's sprites, a drawing and sounds still held.
  EXPECT_EXIT(
      {
        TheVisualObjectList.LoadObjectSprites();
        auto drawing = std::make_unique<FrameSetDrawing>();
        drawing->LoadFrames(1, "DungeonTorch-");
        TheVisualObjectList.drawingTable.drawings[39] = std::move(drawing);
        TheVisualObjectList.drawingTable.drawingLoaded[39] = 1;
        GameSoundTable[112].Load("Healing", 2);
        TheVisualObjectList.drawingTable.drawingSounds[39] = {112};
        std::exit(TheSpritePack.UseCount(TheVisualObjectList.objectSprites[10].Handle() - 1) == 2
                      ? 3
                      : 4);
      },
      testing::ExitedWithCode(3), "");
}

TEST(DemoFolderTest, HoldsEveryObjectSpriteOnceAndBothDoorSounds) {
  // Sprite names are lowered before insertion, so two that differ only in case count as a
  // duplicate.
  std::set<std::string> names;
  for (const SpritePackWriter& pack : tools::DemoSpritePacks())
    for (const std::string& name : pack.Names())
      EXPECT_TRUE(names.insert(platform::AsciiLowered(name)).second) << "twice: " << name;
  for (int32_t type = 0; type < ObjectCatalogue::kSpriteCount; ++type) {
    const std::string name = ObjectCatalogue::SpriteName(type);
    if (name.empty()) continue;
    EXPECT_TRUE(names.count(platform::AsciiLowered(name))) << name;
  }
  std::set<std::string> sounds;
  for (const tools::SoundPackSound& sound : tools::DemoSounds()) sounds.insert(sound.name);
  EXPECT_TRUE(sounds.count(ObjectCatalogue::kOpenDoorSound));
  EXPECT_TRUE(sounds.count(ObjectCatalogue::kCloseDoorSound));
}

}  // namespace
