/*
 * Drives the drawing catalogue through VisualObjectList against demo packs that SetUp writes to
 * disk, so that real files are found, loaded and released. The tests call LoadDrawing,
 * SetupCreature or ReleaseDrawings and then read the drawing table, the global sound table and the
 * recording tile map for what was left behind. The sprite pack, sound pack, sound table and view
 * state are shared globals, which is why SetUp drops what was held and TearDown puts the rest
 * back. A last test without the fixture checks the names the catalogue asks for against the demo
 * art itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "audio/GameSoundTable.h"
#include "audio/SoundManager.h"
#include "core/ClientConfig.h"
#include "core/StatusIcons.h"
#include "core/TimedMessage.h"
#include "core/TraceLog.h"
#include "graphics/ActivityIcons.h"
#include "graphics/packs/SoundPack.h"
#include "platform/AsciiCase.h"
#include "platform/video/headless/HeadlessVideoPresenter.h"
#include "tests/support/WorldResets.h"
#include "tests/support/demo/DemoFiles.h"
#include "tests/world/DrawingFixture.h"
#include "tests/world/RecordingTileMap.h"
#include "tools/DemoArt.h"
#include "tools/DemoDrawingArt.h"
#include "tools/DemoSounds.h"
#include "world/AppearanceCatalogue.h"
#include "world/ObjectCatalogue.h"
#include "world/VisualObjectList.h"

namespace {

using testing_support::RecordingTileMap;

// Counts the display's blits and flips.
class CountingHook : public platform::VideoFaultHook {
 public:
  // Answers success for all calls, so that installing the hook counts without changing how the
  // display behaves.
  platform::VideoResult Take(platform::VideoCall call) override {
    if (call == platform::VideoCall::Blt) ++blits;
    if (call == platform::VideoCall::Flip) ++flips;
    return platform::DD_OK;
  }
  int blits = 0;
  int flips = 0;
};

// The demo game folder (its packs and sound pack), a sound manager on the
// headless device, and a list whose tile map records.
class AppearanceCatalogueTest : public testing_support::DrawingFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::WriteDemoSpritePacks());
    ASSERT_TRUE(tools::WriteSoundPack(tools::DemoSounds()));
    // Dropped after the files are written, so that packs held from an earlier test do not stand in
    // for the new ones.
    TheSpritePack.Reset();
    TheSoundPack.Unload();
    manager_ = std::make_unique<SoundManager>();
    manager_->Init(nullptr, 44100, 16, 2);
  }
  // The order matters: the list and the sound table give up their sounds while the manager still
  // exists. The message sink and the fault slot may still refer to locals of the test body, so
  // both are emptied before another test can reach them.
  void TearDown() override {
    list_.ReleaseAll();
    for (SoundObject& sound : GameSoundTable) sound.Release(true);
    manager_.reset();
    TheSoundPack.Unload();
    testing_support::ResetViewStateForTest();
    TheClientConfig.ResetForTest();
    SetTimedMessageSink({});
    LoadingIndicator.Release();
    platform::HeadlessVideoPresenter::FaultSlot().Install(nullptr);
  }
  // Builds an object outside the list with just the fields SetupCreature starts from; a drawing of
  // -1 stands for none.
  std::unique_ptr<VisualObject> Object(int32_t type, int8_t drawing, uint8_t objectClass = 1) {
    auto obj = std::make_unique<VisualObject>();
    obj->type = uint16_t(type);
    obj->drawingNumber = drawing;
    obj->objectClass = objectClass;
    return obj;
  }
  bool Looked(const std::string& name) const {
    const auto names = sprites_.LookupNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  std::unique_ptr<SoundManager> manager_;
  RecordingTileMap tiles_;
  // Declared after tiles_ because it is built on a reference to it: members are constructed in
  // this order and destroyed in reverse.
  VisualObjectList list_{tiles_, sprites_};
};

TEST_F(AppearanceCatalogueTest, EveryDrawingLoadsAndSetsUpFromTheDemoFolder) {
  list_.SetViewSize(20, 30);
  TraceCapture trace;
  // A successful load answers the number it was given, and leaves both a drawing and a loaded mark
  // of 1 in the table.
  for (int n = 0; n < AppearanceCatalogue::kDrawingCount; ++n) {
    ASSERT_EQ(list_.LoadDrawing(n), n);
    ASSERT_NE(list_.drawingTable.drawings[size_t(n)], nullptr) << n;
    EXPECT_EQ(list_.drawingTable.drawingLoaded[size_t(n)], 1) << n;
  }
  EXPECT_EQ(trace.Text().find("Error"), std::string::npos);
  for (const char* name :
       {"BeholderC-k", "Slimea35", "Pentacle-2x", "PupNakedHandLA180-i", "WoHairPonyTail090-m"})
    EXPECT_TRUE(Looked(name)) << name;
  for (int32_t type : {10005, 10011, 10012, 20001, 20015, 20030, 20045, 30001, 30022, 15011}) {
    std::unique_ptr<VisualObject> obj = Object(type, ObjectCatalogue::DrawingNumberOf(type));
    list_.SetupCreature(type, *obj);
    EXPECT_TRUE(obj->image.GetSurface()) << type;
  }
  // Entry 44 shares 112 with the healing effects.
  EXPECT_EQ(GameSoundTable[112].Name(), "Healing");
  EXPECT_TRUE(GameSoundTable[112].Source().HasEntry());
  EXPECT_EQ(list_.drawingTable.drawingSounds[44][0], 112);
}

TEST_F(AppearanceCatalogueTest, SoundOneTwelveHoldsHealingWhenThePentacleLoadsFirst) {
  // The other order of loading: here no healing effect has been loaded before entry 44, and the
  // shared sound must still come out as Healing.
  list_.LoadDrawing(44);
  EXPECT_EQ(GameSoundTable[112].Name(), "Healing");
}

TEST_F(AppearanceCatalogueTest, ADrawingLoadsOnceAndShowsTheIndicatorOnlyInTheGameView) {
  // Loaded before the hook goes in, so that the counts cover just what LoadDrawing puts on the
  // display.
  LoadingIndicator.Load("DiskAccess");
  CountingHook hook;
  platform::HeadlessVideoPresenter::FaultSlot().Install(&hook);
  std::vector<std::string> messages;
  SetTimedMessageSink([&messages](const std::string& text, uint32_t color, uint32_t ms) {
    EXPECT_EQ(color, 0xFFFFFFu);
    EXPECT_EQ(ms, 10000u);
    messages.push_back(text);
  });

  list_.LoadDrawing(19);  // not in the game view yet
  EXPECT_EQ(hook.blits + hook.flips, 0);
  EXPECT_TRUE(messages.empty());

  WorldReadyFlag = 1;
  // Debug mode brings the message, not the indicator: the load of 7 further down runs without it
  // and blits twice, yet adds no message.
  TheClientConfig.DebugMode = 1;
  list_.LoadDrawing(19);  // loaded already
  EXPECT_EQ(hook.blits + hook.flips, 0);
  EXPECT_TRUE(messages.empty());

  list_.LoadDrawing(2);  // windowed: no flip
  EXPECT_EQ(hook.blits, 2);
  EXPECT_EQ(hook.flips, 0);
  EXPECT_EQ(messages, (std::vector<std::string>{"Loading Drawing #2"}));

  display_.Display().Release();
  display_.Display().SetWindowed(false);
  ASSERT_EQ(display_.Display().Create(0), platform::DD_OK);
  // Cleared after the display is created anew in full screen, so that nothing done by the creation
  // is counted. The load that follows then shows 2 blits and 1 flip.
  hook.blits = hook.flips = 0;
  TheClientConfig.DebugMode = 0;
  list_.LoadDrawing(7);
  EXPECT_EQ(hook.blits, 2);
  EXPECT_EQ(hook.flips, 1);
  EXPECT_EQ(messages.size(), 1u);
  // Out of the catalogue: nothing.
  list_.LoadDrawing(78);
  list_.LoadDrawing(-1);
  EXPECT_EQ(hook.blits, 2);
}

TEST_F(AppearanceCatalogueTest, ReleaseDrawingsGivesBackTheRowsSoundsAndKeepsThePlayers) {
  list_.LoadDrawing(10);
  // A row has eleven sound slots; drawing 10 fills five of them and the rest hold 0.
  EXPECT_EQ(list_.drawingTable.drawingSounds[10],
            (std::array<uint16_t, 11>{4, 12, 18, 38, 39, 0, 0, 0, 0, 0, 0}));
  list_.LoadDrawing(77);
  list_.LoadDrawing(0);
  // Names drawing 0 as the player's, which is what makes ReleaseDrawings pass over it and its
  // sound 45, while 10 and 77 go together with their sounds.
  list_.Own.playerDrawing = 0;
  for (uint16_t id : {4, 12, 18, 38, 39, 45}) EXPECT_EQ(GameSoundTable[id].Users(), 1) << id;
  list_.ReleaseDrawings();
  for (uint16_t id : {4, 12, 18, 38, 39, 8, 9, 10})
    EXPECT_FALSE(GameSoundTable[id].IsLoaded()) << id;
  EXPECT_EQ(list_.drawingTable.drawings[77], nullptr);
  EXPECT_EQ(list_.drawingTable.drawings[10], nullptr);
  EXPECT_NE(list_.drawingTable.drawings[0], nullptr);
  EXPECT_TRUE(GameSoundTable[45].IsLoaded());
}

TEST_F(AppearanceCatalogueTest, AFailedLoadLeavesNothingAndTheNextCallTriesAgain) {
  // The wolf's frames without one.
  const std::vector<std::string> wolf = tools::DrawingFrameNames(77);
  // 14 + 45 + 45 makes 104 frames; the pack below gets 103 of them, so the load fails on a single
  // missing name.
  ASSERT_EQ(wolf.size(), 14u + 9u * 5u + 9u * 5u);
  WritePacks([&](SpritePackWriter& pack) {
    for (const std::string& name : wolf)
      if (name != "Wolf090-e") AddFrames(pack, {name});
  });
  TraceCapture trace;
  EXPECT_ANY_THROW(list_.LoadDrawing(77));
  EXPECT_NE(trace.Text().find("* ERR = x10, 77\r\n"), std::string::npos);
  EXPECT_EQ(list_.drawingTable.drawings[77], nullptr);
  // The loaded mark must stay 0 after a failure, or a later call would take the drawing for
  // present and find a null pointer. The frames and sounds obtained before the missing frame are
  // given back as well.
  EXPECT_EQ(list_.drawingTable.drawingLoaded[77], 0);
  EXPECT_TRUE(NoSpriteInUse());
  for (uint16_t id : {8, 9, 10}) EXPECT_FALSE(GameSoundTable[id].IsLoaded()) << id;
  // Emptied so that a new lookup proves the second call went back to the pack instead of repeating
  // a remembered failure.
  sprites_.lookups.clear();
  EXPECT_ANY_THROW(list_.LoadDrawing(77));
  EXPECT_FALSE(sprites_.lookups.empty());
}

TEST_F(AppearanceCatalogueTest, SetupCreatureGivesEachTypeItsSoundsFootprintAndImage) {
  list_.SetViewSize(20, 30);
  // A paper-doll man: its footprint, divisor and dress.
  std::unique_ptr<VisualObject> man = Object(10011, 71);
  list_.SetupCreature(10011, *man);
  EXPECT_EQ((std::array<int8_t, 4>{man->hitTop, man->hitLeft, man->hitBottom, man->hitRight}),
            (std::array<int8_t, 4>{7, 1, 2, 0}));
  EXPECT_EQ(man->moveDivisor, 1);
  EXPECT_EQ(man->textOffsetY, -75);
  EXPECT_EQ(man->dressArea.layerMask, 0x80FFu);
  // The object holds its own duplicates, recognisable by the "Copy of" name, and not the entries
  // of the sound table.
  EXPECT_EQ(man->sounds[0].Name(), "Copy of Whooshh 1");
  EXPECT_EQ(man->sounds[7].Name(), "Copy of Male Dying 1");
  // The image is larger than the 115 x 100 box by 32 across and 16 down, giving 147 x 116. The
  // camel below follows the same rule from its drawing's box.
  EXPECT_EQ(man->image.GetWidth(), 115 + 32);
  EXPECT_EQ(man->image.GetHeight(), 100 + 16);
  EXPECT_EQ(man->highlight, 0);

  // A Beholder's corpse: its overlay frame, its sounds untouched.
  std::unique_ptr<VisualObject> corpse = Object(15003, 0, 2);
  // Sound and footprint are given values beforehand, so that being left alone can be told from
  // being cleared: the sound survives, while hitTop goes from 5 to 0.
  corpse->sounds[3].Duplicate(GameSoundTable[6]);
  corpse->hitTop = 5;
  list_.SetupCreature(15003, *corpse);
  EXPECT_EQ(corpse->overlayFrame, 10);
  EXPECT_EQ(corpse->hitTop, 0);
  EXPECT_TRUE(corpse->sounds[3].IsLoaded());
  EXPECT_EQ(corpse->highlight, 3);

  // A type without a row: its sounds go, its footprint stays.
  std::unique_ptr<VisualObject> camel = Object(20030, 67, 3);
  camel->sounds[0].Duplicate(GameSoundTable[6]);
  camel->hitTop = 4;
  list_.SetupCreature(20030, *camel);
  EXPECT_FALSE(camel->sounds[0].IsLoaded());
  EXPECT_EQ(camel->hitTop, 4);
  // Nothing in this test called LoadDrawing, so the entry is there because SetupCreature loaded it
  // on the way.
  const Drawing& dromedary = *list_.drawingTable.drawings[67];
  EXPECT_EQ(camel->spriteWidth, dromedary.boxWidth + 32);
  EXPECT_EQ(camel->spriteHeight, dromedary.boxHeight + 16);
  EXPECT_EQ(camel->spriteOffsetX, dromedary.boxX);
  EXPECT_EQ(camel->walkFrames, dromedary.walkFrames);
  EXPECT_EQ(camel->corpseFrames, 12);
  EXPECT_EQ(camel->highlight, 2);

  // An effect: no footprint, its one sound.
  std::unique_ptr<VisualObject> heal = Object(30001, 39, 4);
  // Set to 5 to show that the highlight is left as it was here. The objects above, with classes 1,
  // 2 and 3, came out with 0, 3 and 2.
  heal->highlight = 5;
  list_.SetupCreature(30001, *heal);
  EXPECT_EQ(heal->sounds[0].Name(), "Copy of Healing");
  EXPECT_EQ(heal->hitLeft, 0);
  EXPECT_EQ(heal->highlight, 5);

  // An item retyped to a creature type has no drawing: nothing happens.
  std::unique_ptr<VisualObject> item = Object(20046, -1, 4);
  list_.SetupCreature(20046, *item);
  EXPECT_FALSE(item->image.GetSurface());
}

TEST_F(AppearanceCatalogueTest, TheOverlapIsAskedWhereTheViewStillShowsTheObject) {
  list_.SetViewSize(20, 30);
  tiles_.overlapResult = 1;
  struct Case {
    int32_t shiftX, shiftY;
  };
  // No shift, then one whole tile to either side and one up or down. The cell asked about stays
  // the same throughout; the shift goes into the pixel position alone.
  for (const Case& c : {Case{0, 0}, Case{32, 0}, Case{-32, 0}, Case{0, 16}, Case{0, -16}}) {
    tiles_.shiftX = c.shiftX;
    tiles_.shiftY = c.shiftY;
    std::unique_ptr<VisualObject> obj = Object(20001, 2);
    obj->viewX = 3;
    obj->viewY = -2;
    obj->behindWall = 0;
    list_.SetupCreature(20001, *obj);
    ASSERT_FALSE(tiles_.overlaps.empty());
    const RecordingTileMap::Overlap& o = tiles_.overlaps.back();
    // View tile (3, -2) becomes cell (11 + 3, 16 - 2) = (14, 14). Without a shift the point is
    // then 448 - 48 = 400 across and 224 + 13 = 237 down, plus the offsets of the image.
    EXPECT_EQ(o.cellX, 14);
    EXPECT_EQ(o.cellY, 14);
    EXPECT_EQ(o.x, 14 * 32 + c.shiftX + obj->image.GetOffsetX() - 48);
    EXPECT_EQ(o.y, 14 * 16 + c.shiftY + obj->image.GetOffsetY() + 13);
    EXPECT_EQ(o.mode, 18);
    EXPECT_EQ(o.image, &obj->image);
    // Started at 0 above, so the 1 is the tile map's answer being stored on the object.
    EXPECT_EQ(obj->behindWall, 1);
  }
}

TEST(DemoDrawingArtTest, EveryFrameAndSoundTheCatalogueNamesIsInTheDemoFolder) {
  std::set<std::string> names;
  // Sprite names are compared in lower case, so a difference in case is no miss; the sound names
  // below must match exactly.
  for (const SpritePackWriter& pack : tools::DemoSpritePacks())
    for (const std::string& name : pack.Names()) names.insert(platform::AsciiLowered(name));
  size_t frames = 0;
  for (int n = 0; n < AppearanceCatalogue::kDrawingCount; ++n)
    for (const std::string& name : tools::DrawingFrameNames(n)) {
      ++frames;
      EXPECT_TRUE(names.count(platform::AsciiLowered(name))) << n << ": " << name;
    }
  // Without this, a catalogue that named no frames would pass the loop above.
  EXPECT_GT(frames, 14000u);
  std::set<std::string> sounds;
  for (const tools::SoundPackSound& s : tools::DemoSounds()) sounds.insert(s.name);
  for (const std::string& name : tools::DrawingSoundNames())
    EXPECT_TRUE(sounds.count(name)) << name;
}

}  // namespace
