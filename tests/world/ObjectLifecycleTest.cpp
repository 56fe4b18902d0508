/*
 * Checks how objects enter, change and leave the list around the player, and what that does to the
 * hit grid, the light range and the overlap requests recorded by the tile map. Tests add objects
 * through the fixture and read the results back from the list or from the recorders. View
 * positions, light requests and dithering depend on globals such as PendingStep, WorldReadyFlag
 * and TheClientConfig, so these are set before the call that reads them. Where IdGrid is first
 * filled with 99, a 0 or an id afterwards shows a rebuild, and a remaining 99 shows that the grid
 * was left alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "audio/GameSoundTable.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "core/StatusIcons.h"
#include "core/TraceLog.h"
#include "graphics/PaletteFader.h"
#include "graphics/packs/SoundPack.h"
#include "net/MVNPacket.h"
#include "platform/process/DebugOutput.h"
#include "tests/support/demo/DemoFiles.h"
#include "tests/world/DrawingFixture.h"
#include "tests/world/FixedFrameDrawing.h"
#include "tests/world/LinkedServer.h"
#include "tests/world/ObjectListFixture.h"
#include "tests/world/RecordingTileMap.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/ObjectCatalogue.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"
#include "world/WorldHooks.h"

namespace {

using testing_support::FixedFrameDrawing;
using testing_support::kPlayerId;
using testing_support::kPlayerX;
using testing_support::kPlayerY;
using testing_support::RecordingTileMap;

// Notes the game palettes it is given, and whether the world lock was held
// by the caller each time.
class LockWatchingFader : public PaletteFader {
 public:
  // Tries the lock from a second thread, because a lock that lets its holder in again would look
  // free to the calling thread. A successful try is undone at once, so the base class runs with
  // the lock as the caller left it.
  void SetGamePalette(const platform::PaletteEntry* palette) override {
    bool free = false;
    std::thread other([&] {
      free = lock->TryLock();
      if (free) lock->Unlock(0);
    });
    // The join has to come before `free` is read: the thread writes that local through a
    // reference.
    other.join();
    underWorldLock.push_back(!free);
    PaletteFader::SetGamePalette(palette);
  }
  // Must be set before the first SetGamePalette, which uses it without a null check. It cannot be
  // given at construction, as the list that owns the lock needs a clock and the clock needs this
  // fader.
  WorldLock* lock = nullptr;
  std::vector<bool> underWorldLock;
};

class LifecycleTest : public testing_support::ObjectListFixture {};

TEST_F(LifecycleTest, AddObjectRefusesTheTypesBetweenItemsAndCreaturesAndKnownIds) {
  TraceCapture trace;
  // The refused range is tested at both ends: 328 is the last type taken below it, 329 and 10000
  // are its limits, and 10001 is the first taken above it.
  Add(1, 328);
  Add(2, 329);
  Add(3, 10000);
  Add(4, 10001);
  Add(4, 50);  // a known id, whatever the type
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(list_.objectCount, 2);
  EXPECT_EQ(Find(4)->type, 10001);
  // A refused type leaves no trace line, but a known id does: the 50 is traced although object 4
  // keeps type 10001.
  EXPECT_EQ(trace.Text(), "* ADDTYPE = 328\r\n* ADDTYPE = 10001\r\n* ADDTYPE = 50\r\n");
}

TEST_F(LifecycleTest, ANewObjectTakesItsClassAndTheValuesOfAnAddedObject) {
  struct Case {
    uint16_t type;
    uint8_t request;
    uint8_t objectClass;
  };
  // Request 0 leaves the class to the type, while another request can override it: type 50 gets
  // class 4 unasked and class 2 with request 1, and type 10001 goes from class 1 to class 4 with
  // request 2.
  const Case cases[] = {{10001, 0, 1}, {20046, 0, 3}, {20000, 0, 4}, {50, 0, 4},
                        {50, 1, 2},    {10001, 2, 4}, {9, 0, 2},     {327, 5, 2}};
  int32_t id = 100;
  platform::DebugOutputCapture dbg;
  for (const Case& c : cases) {
    // The ids run from 101 in table order, which is how the checks below find type 10001 as 101
    // and the unasked type 50 as 104.
    Add(++id, c.type, 1, 2, 0, 0, c.request);
    EXPECT_EQ(Find(id)->objectClass, c.objectClass) << c.type << " asked " << int(c.request);
  }
  EXPECT_EQ(dbg.Texts().front(), "Ca va bien !!! [0]");
  // The number in brackets is the class request. Text 4 belongs to the fifth case, the first one
  // with request 1.
  EXPECT_EQ(dbg.Texts()[4], "Ca va bien !!! [1]");

  const VisualObject& item = *Find(104);  // type 50
  EXPECT_EQ((std::array<int32_t, 4>{item.viewX, item.viewY, item.worldX, item.worldY}),
            (std::array<int32_t, 4>{1, 2, kPlayerX + 1, kPlayerY + 2}));
  // An item takes its hit box from the catalogue entry of its type, whereas the creature below
  // gets the fixed box 0, 1, 0, 1.
  const ObjectCatalogue::ItemParameters own = ObjectCatalogue::ItemParametersOf(50);
  EXPECT_EQ((std::array<int32_t, 4>{item.hitTop, item.hitLeft, item.hitBottom, item.hitRight}),
            (std::array<int32_t, 4>{own.hitTop, own.hitLeft, own.hitBottom, own.hitRight}));
  EXPECT_EQ(item.textTime, 5000u);
  EXPECT_EQ(item.health, 100);
  EXPECT_EQ(item.drawingNumber, -1);
  const VisualObject& creature = *Find(101);
  EXPECT_EQ((std::array<int32_t, 4>{creature.hitTop, creature.hitLeft, creature.hitBottom,
                                    creature.hitRight}),
            (std::array<int32_t, 4>{0, 1, 0, 1}));
  EXPECT_EQ(creature.facing, 2);
  EXPECT_EQ(creature.behindWall, 1);
  EXPECT_EQ(creature.overlayType, 0);
  Add(200, 15001);
  EXPECT_EQ(Find(200)->overlayType, 1);
  EXPECT_EQ(Find(200)->overlayTime, 5000u);
}

TEST_F(LifecycleTest, AnOwnerNotInViewAddsNothingPlaysNothingAndLightsNothing) {
  // A marker value: if the refused effect with light 100 were counted after all, the maximum would
  // no longer be 5.
  gameClock_.objectLightMax = 5;
  const int8_t effectDrawing = ObjectCatalogue::DrawingNumberOf(30001);
  // The number is used as an array index below, so a type without a drawing has to stop the test
  // here.
  ASSERT_GE(effectDrawing, 0);
  Add(-10000, 30001, 0, 0, 100, 55);  // no object 55
  EXPECT_TRUE(Ids().empty());
  EXPECT_EQ(list_.drawingTable.drawingLoaded[size_t(effectDrawing)], 0);
  EXPECT_EQ(gameClock_.objectLightMax, 5);

  Add(55, 10001);
  Add(56, 10001, 1, 0, 0, 55);
  Add(57, 10001, 2, 0, 0, 55);
  Add(58, 10001, 3, 0, 0, kPlayerId);  // the player owns it: no link
  EXPECT_EQ(Find(55)->dependants, 2);
  EXPECT_EQ(Find(56)->ownerLink, Find(55));
  EXPECT_EQ(Find(58)->ownerLink, nullptr);

  // An owner with dependants is only marked; each dependant that goes unlinks.
  EXPECT_FALSE(list_.IsObjectFinished(55));
  list_.RemoveObject(55);
  EXPECT_TRUE(list_.IsObjectFinished(55));
  EXPECT_EQ(Ids(), (std::vector<int32_t>{55, 56, 57, 58}));
  list_.RemoveObject(56);
  list_.RemoveObject(57);
  // Removing an unknown id does nothing, and such an id also counts as finished.
  list_.RemoveObject(999);
  EXPECT_EQ(Find(55)->dependants, 0);
  EXPECT_TRUE(list_.IsObjectFinished(999));
  // The two dependants are gone and the count is back at 0, so this second removal really takes
  // object 55 out.
  list_.RemoveObject(55);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{58}));
  EXPECT_EQ(list_.objectCount, 1);
}

TEST_F(LifecycleTest, AnObjectAddedDuringAPendingStepStandsWhereTheViewStillIs) {
  // While a step is pending, a new object's view position is its distance from the player plus the
  // step: 3 + 1 = 4 for object 1. The later ScrollView takes the 1 off again, and the object ends
  // at its true distance of 3.
  PendingStep.active = 1;
  PendingStep.dx = 1;
  Add(1, 10001, 3, 0);
  Add(2, 50, 4, 1);
  Add(3, 10001, 250, 0);  // kept in a byte, out of every range
  EXPECT_EQ(Find(1)->viewX, 4);
  // 250 + 1 = 251 is held at the byte's limit of 127. Cut to eight bits it would be -5, which lies
  // within the keep range of 15, and the scroll would not drop the object.
  EXPECT_EQ(Find(3)->viewX, 127);
  // The item's wall pieces are asked for where its tile is shown now.
  ASSERT_EQ(tiles_.overlaps.size(), 0u);  // no sprite for 50 without the packs
  PendingStep.active = 0;
  list_.ScrollView(1, 0);
  EXPECT_EQ(Find(1)->viewX, 3);
  EXPECT_EQ(Find(2)->viewX, 4);
  EXPECT_EQ(Find(3), nullptr);

  // Beside a table the tile map lowers the row and gives the level.
  tiles_.rowAdjustment = -3;
  tiles_.standLevel = 4;
  Add(4, 10001, 0, 5);
  EXPECT_EQ(Find(4)->viewY, 2);
  EXPECT_EQ(Find(4)->standLevel, 4);
}

TEST_F(LifecycleTest, AnItemTakesItsSpriteAndTheWallPiecesInFrontOfIt) {
  ASSERT_TRUE(testing_support::WriteDemoSpritePacks());
  TheSpritePack.Reset();
  // The sound manager has to exist before the sprites are loaded, because LoadObjectSprites loads
  // shared sounds too. That is how the door gets its sound copy although no entries are named
  // here.
  StartSounds({});
  list_.LoadObjectSprites();
  const SpriteHandle& rockDoor = list_.objectSprites[16];
  ASSERT_TRUE(rockDoor.IsLoaded());

  // The step shifts the new door from (2, 3) to view (1, 4), and its overlap request by one tile
  // of 32 x 16 pixels the other way.
  PendingStep.active = 1;
  PendingStep.dx = -1;
  PendingStep.dy = 1;
  tiles_.overlapResult = 0;
  TheClientConfig.Dither = 1;
  Add(1, 131, 2, 3);  // an open door, shown with entry 16 mirrored
  const VisualObject& door = *Find(1);
  EXPECT_EQ((std::array<int32_t, 2>{door.viewX, door.viewY}), (std::array<int32_t, 2>{1, 4}));
  EXPECT_EQ(door.spriteWidth, rockDoor.GetWidth());
  // The entry can be shown plain or mirrored, and the smaller of its two left offsets is kept.
  EXPECT_EQ(door.spriteOffsetX, std::min(rockDoor.GetOffsetX(), rockDoor.GetMirrorOffsetX()));
  EXPECT_EQ(door.image.GetWidth(), rockDoor.GetWidth());
  EXPECT_EQ(door.image.GetOffsetY(), door.spriteOffsetY);
  EXPECT_EQ(door.highlight, 4);
  EXPECT_EQ(door.textOffsetY, -96);
  EXPECT_EQ(door.image.IsTranslucent(), 0u);  // doors are never dithered
  EXPECT_EQ(door.sounds[6].Name(), std::string("Copy of ") + ObjectCatalogue::kOpenDoorSound);
  EXPECT_EQ(door.behindWall, 0);
  ASSERT_EQ(tiles_.overlaps.size(), 1u);
  const RecordingTileMap::Overlap& o = tiles_.overlaps[0];
  // The cell is the view tile plus (11, 16), so (1, 4) gives (12, 20). In pixels, without the
  // sprite offsets, that is 384 + 32 - 48 = 368 across and 320 - 16 + 13 = 317 down.
  EXPECT_EQ((std::array<int32_t, 5>{o.cellX, o.cellY, o.x, o.y, o.mode}),
            (std::array<int32_t, 5>{12, 20, 12 * 32 + 32 + door.spriteOffsetX - 48,
                                    20 * 16 - 16 + door.spriteOffsetY + 13, 2}));
  EXPECT_EQ(o.frame.width, rockDoor.GetWidth());
  EXPECT_EQ(o.image, &door.image);

  // Dithered like any other item; none in front beside a table.
  tiles_.standLevel = 3;
  Add(2, 297, 0, 5);
  EXPECT_EQ(Find(2)->image.IsTranslucent(), 1u);
  EXPECT_EQ(Find(2)->itemFrames, 26);
  EXPECT_EQ(Find(2)->behindWall, 1);
  // Still the door's single request: on a stand level the tile map is not asked at all.
  EXPECT_EQ(tiles_.overlaps.size(), 1u);
  list_.ReleaseAll();
  for (SpriteHandle& sprite : list_.objectSprites) sprite.Release();
}

TEST_F(LifecycleTest, ScrollViewDropsObjectsOutOfRangeAndBringsInTheFixedRing) {
  // The keep range is 15 columns and 20 rows, applied after the shift by one column. Object 1 goes
  // from -15 to -16 and is dropped, object 2 goes from 15 to 14 and stays, and object 3 is too far
  // down at row 21.
  Add(1, 10001, -15, 0);
  Add(2, 10001, 15, 0);
  Add(3, 10001, 0, 21);
  Add(4, 10001, 0, 21);
  Find(4)->dependants = 1;  // kept for the objects linked to it
  Add(5, 10001, 1, 0);
  Find(5)->hitBottom = 1;  // its own cell, which the player's claims too
  // Fixed objects get the ids -1, -2 and so on in the order they are registered. The ring is
  // column 14 or row 19 on either side of the player, one short of the keep range, and only
  // objects on it in the player's own world are brought in.
  EXPECT_TRUE(list_.RegisterFixedObject(kPlayerX + 14, kPlayerY, 1, 100, 214));  // -1: in the ring
  EXPECT_TRUE(list_.RegisterFixedObject(kPlayerX + 13, kPlayerY, 1, 100, 214));  // -2: inside it
  EXPECT_TRUE(
      list_.RegisterFixedObject(kPlayerX - 14, kPlayerY + 5, 0, 100, 215));  // -3: another world
  EXPECT_TRUE(
      list_.RegisterFixedObject(kPlayerX + 3, kPlayerY - 19, 1, 100, 215));  // -4: the row ring
  EXPECT_TRUE(list_.RegisterFixedObject(kPlayerX + 15, kPlayerY - 19, 1, 100, 215));  // -5: outside
  ThePlayer.HighlightMode = 1;
  IdGrid.Fill(99);
  list_.ScrollView(1, 0);

  EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 4, 5, -1, -4}));
  EXPECT_EQ(Find(2)->viewX, 14);
  EXPECT_EQ(list_.objectCount, 5);
  // A fixed object is placed by its distance from ThePlayer.x, which is still 1000 here, so it
  // stands at 14 and is not shifted by the scroll like the objects already listed.
  EXPECT_EQ(Find(-1)->viewX, 14);
  EXPECT_EQ(Find(-4)->viewY, -19);
  // Emptied, then the player before object 5 on its row: 5 claims the tie.
  EXPECT_EQ(IdGrid.Get(11, 17), 5);
  EXPECT_EQ(IdGrid.Get(10, 16), kPlayerId);
  EXPECT_EQ(IdGrid.Get(0, 0), 0);
}

TEST_F(LifecycleTest, ScrollViewRedrawsThePlayersOverlapOnceItsDrawingIsLoaded) {
  list_.ScrollView(0, 1);
  EXPECT_TRUE(tiles_.overlaps.empty());
  FixedFrameDrawing& drawing = Preload(13);
  list_.Own.playerDrawing = 13;
  list_.Own.playerObject.frame = 3;
  list_.ScrollView(0, 1);
  ASSERT_EQ(tiles_.overlaps.size(), 1u);
  EXPECT_EQ(tiles_.overlaps[0].mode, 28);
  // The drawing is asked for the frame before the stored one, 3 - 1 = 2. With a stored frame of 0
  // there is none before it, and the last scroll makes no request.
  EXPECT_EQ(drawing.asked.back()[1], 2);
  list_.Own.playerObject.frame = 0;
  list_.ScrollView(0, 1);
  EXPECT_EQ(tiles_.overlaps.size(), 1u);
}

TEST_F(LifecycleTest, TheObjectLightFallsWithTheDistanceFromThePlayer) {
  struct Case {
    int32_t dx, dy;
    int8_t light;
    int8_t max, min;
  };
  // 20 less the distance, within 0..16, in sixteenths of the light.
  const Case cases[] = {{3, 4, 100, 93, 0},
                        {12, 16, 100, 0, 0},
                        {0, 0, 55, 55, 0},
                        {1, 0, 16, 16, 0},
                        {0, 4, -32, 0, -32}};
  for (const Case& c : cases) {
    list_.RemoveAll();
    Add(1, 10001, c.dx, c.dy, c.light);
    list_.ComputeLight(0, 100);
    // At (3, 4) the distance is 5, so 15 sixteenths of 100 give 93.75, cut to 93. At (1, 0) the
    // factor 19 is held at 16 and the light counts in full. A negative light lowers only the
    // minimum and leaves the maximum at 0.
    EXPECT_EQ(gameClock_.objectLightMax, c.max) << c.dx << ", " << c.dy;
    EXPECT_EQ(gameClock_.objectLightMin, c.min) << c.dx << ", " << c.dy;
  }
  // The daylight follows once the world is ready, forced as asked.
  std::vector<std::tuple<int32_t, int32_t, int32_t, std::string, int32_t>> requests;
  gameClock_.SetLightRequestHook(
      [&](int32_t a, int32_t f, int32_t e, std::string_view l, int32_t s) {
        requests.emplace_back(a, f, e, std::string(l), s);
      });
  list_.ComputeLight(1, 80);
  EXPECT_TRUE(requests.empty());
  // Until this flag is set ComputeLight works out the object light but asks for no daylight, so
  // the same call is made once before and once after it.
  WorldReadyFlag = 1;
  list_.ComputeLight(1, 80);
  Add(2, 10001);
  list_.ScrollView(0, 0);
  // The three requests come from ComputeLight, AddObject and ScrollView in that order, told apart
  // by their labels. Only the direct call is forced and carries its own 80; the other two pass 0
  // and 100.
  EXPECT_EQ(requests,
            (decltype(requests){
                {1, 1, 1, "Debug 11", 80}, {1, 0, 0, "Debug 9", 100}, {1, 0, 0, "Debug 10", 100}}));
}

TEST_F(LifecycleTest, SetObjectTypeStartsOverlaysOpensDoorsAndRebuildsForTheRest) {
  StartSounds({{0, ObjectCatalogue::kOpenDoorSound}, {1, ObjectCatalogue::kCloseDoorSound}});

  Add(1, 10001);
  Add(2, 15);
  // An overlay type is laid over the object, whose own type stays 10001. Here overlayType holds
  // the full type, while an object added with type 15001 gets a 1 there.
  EXPECT_EQ(list_.SetObjectType(1, 15001), 1);
  EXPECT_EQ(Find(1)->type, 10001);
  EXPECT_EQ(Find(1)->overlayActive, 1);
  EXPECT_EQ(Find(1)->overlayType, 15001);

  IdGrid.Fill(99);
  // A change between door types returns 9 and starts an animation of 8 frames with the sound.
  // Other changes return 1, as does an unknown id.
  EXPECT_EQ(list_.SetObjectType(2, 16), 9);
  const VisualObject& door = *Find(2);
  EXPECT_EQ(door.type, 16);
  EXPECT_EQ(door.walkFrames, 8);
  EXPECT_EQ(door.sounds[6].Name(), std::string("Copy of ") + ObjectCatalogue::kOpenDoorSound);
  EXPECT_TRUE(door.sounds[6].IsPlaying());
  EXPECT_EQ(IdGrid.Get(0, 0), 99);  // the grids are left to the next pass

  // The sound was playing after the change to 16, so the check also shows that nothing of it goes
  // on once the volume is 0.
  TheClientConfig.SoundVolume = 0;
  EXPECT_EQ(list_.SetObjectType(2, 130), 9);
  EXPECT_FALSE(Find(2)->sounds[6].IsPlaying());
  TheClientConfig.SoundVolume = 10;

  // Type 40 is no door, so the grids are rebuilt within the call and the 99 disappears.
  EXPECT_EQ(list_.SetObjectType(2, 40), 1);
  EXPECT_EQ(IdGrid.Get(0, 0), 0);
  EXPECT_EQ(list_.SetObjectType(99, 16), 1);
  list_.ReleaseAll();
}

TEST_F(LifecycleTest, AnUndressedPaperDollAsksTheServerForItsDress) {
  testing_support::LinkedServer server;
  ASSERT_TRUE(server.bound && server.connected);
  // The fixture's list is tied to TheServerConnection, so a list on the linked connection is
  // needed to see the packet arrive.
  VisualObjectList list(tiles_, sprites_, server.connection, gameClock_);
  list.SetViewSize(20, 30);
  FixedFrameDrawing* doll = new FixedFrameDrawing;
  // The table slot owns the drawing from here on; `doll` stays usable only while the slot keeps
  // it.
  list.drawingTable.drawings[71].reset(doll);
  list.drawingTable.drawingLoaded[71] = 1;

  TraceCapture trace;
  list.AddObject(1234, 10011, 300, 400, 0, 0, 0, 100);
  EXPECT_EQ(doll->dresses, 1);
  EXPECT_EQ(trace.Text(), "* ADDTYPE = 10011\r\nINT = 68, 300, 400\r\n* OUT = 68\r\n");
  MVNPacket got;
  ASSERT_TRUE(server.ReceiveAsTimePasses(clock_.clock(), got));
  EXPECT_TRUE(got.Unseal());
  EXPECT_EQ(got.GetType(), 68);
  // The first 6 bytes are skipped. The rest is the id in four bytes and x and y in two each, high
  // byte first: 1234 is 0x04D2, 300 is 0x012C and 400 is 0x0190.
  EXPECT_EQ(std::vector<uint8_t>(got.Data().begin() + 6, got.Data().end()),
            (std::vector<uint8_t>{0x00, 0x00, 0x04, 0xD2, 0x01, 0x2C, 0x01, 0x90}));
  list.ReleaseAll();
}

TEST_F(LifecycleTest, QueriesAnswerForTheFirstObjectWithTheId) {
  struct Case {
    uint16_t type;
    bool has, plain;
  };
  // HasObject leaves out 15001 to 19999 but takes 15000. IsPlainObject is stricter and also turns
  // down 15000, 20000, 25000 and 30000.
  const Case cases[] = {{15000, true, false}, {15001, false, false}, {19999, false, false},
                        {20000, true, false}, {25000, true, false},  {30000, true, false},
                        {10001, true, true},  {30001, true, true}};
  for (const Case& c : cases) {
    list_.RemoveAll();
    VisualObject* obj = new VisualObject;
    obj->id = 3;
    obj->type = c.type;
    list_.objects.AddTail(obj);
    EXPECT_EQ(list_.HasObject(3), c.has) << c.type;
    EXPECT_EQ(list_.IsPlainObject(3), c.plain) << c.type;
  }
  list_.RemoveAll();
  EXPECT_FALSE(list_.HasObject(3));
  // For an unknown id the two queries disagree: it is not there, yet it counts as plain. A caller
  // that needs the object itself has to ask HasObject.
  EXPECT_TRUE(list_.IsPlainObject(3));
  Add(3, 10001, 2, 2);
  Find(3)->overlayActive = 1;
  EXPECT_FALSE(list_.IsPlainObject(3));

  // From the tail, effects skipped.
  Add(4, 50, 2, 2);
  Add(5, 10002, 2, 2);
  VisualObject* effect = new VisualObject;
  effect->id = 6;
  effect->type = 30010;
  effect->viewX = effect->viewY = 2;
  list_.objects.AddTail(effect);
  // Objects 3, 4, 5 and 6 share this tile. Walking from the tail passes over effect 6 and stops at
  // 5; an empty tile gives 0.
  EXPECT_EQ(list_.GetIdAt(2, 2), 5);
  EXPECT_EQ(list_.GetIdAt(2, 3), 0);
  EXPECT_EQ(list_.FindIdByType(50), 4);
  EXPECT_EQ(list_.FindIdByType(51), 0);
  EXPECT_EQ(list_.GetObjectType(5), 10002);
  EXPECT_EQ(list_.GetObjectType(50), 0);

  int32_t x = 77, y = 77;
  EXPECT_FALSE(list_.GetObjectTileAtCell(-11, -16, x, y));
  // The arguments are offset by (11, 16) to reach a grid cell: (-11, -16) is cell (0, 0) and (2,
  // 1) is cell (13, 17). The answer is the tile of the object named there, so two distant cells
  // both give (2, 2).
  IdGrid.Set(0, 0, 4);
  IdGrid.Set(13, 17, 5);
  EXPECT_TRUE(list_.GetObjectTileAtCell(-11, -16, x, y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(2, 2));
  x = y = 0;
  EXPECT_TRUE(list_.GetObjectTileAtCell(2, 1, x, y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(2, 2));
  EXPECT_FALSE(list_.GetObjectTile(99, x, y));

  std::string texts;
  // Entry 204 is the name given to an unknown id and to an object without a name of its own, so
  // the text must hold all the lines before it.
  for (int n = 1; n <= 204; ++n)
    texts += (n == 204 ? "Someone" : "Text " + std::to_string(n)) + "\r\n";
  TheLanguageText.ReadAll(texts);
  EXPECT_EQ(list_.GetObjectName(99), "Someone");
  EXPECT_EQ(list_.GetObjectName(4), "Someone");
  Find(4)->name = "Oak Chest";
  EXPECT_EQ(list_.GetObjectName(4), "Oak Chest");
  TheLanguageText.Free();
}

TEST_F(LifecycleTest, FaceObjectTurnsTowardsTheOtherObjectOrThePlayer) {
  Add(1, 10001, 0, 0);
  // Directions follow the numeric keypad: 8 is north, 2 south, 4 west and 6 east. An object at
  // (-1, 0) looks east to (0, 0), which gives 6; on the same tile the answer is 2.
  const std::array<std::tuple<int32_t, int32_t, int32_t>, 9> cases = {{{-1, 0, 6},
                                                                       {1, 0, 4},
                                                                       {0, -1, 2},
                                                                       {0, 1, 8},
                                                                       {1, -1, 1},
                                                                       {1, 1, 7},
                                                                       {-1, -1, 3},
                                                                       {-1, 1, 9},
                                                                       {0, 0, 2}}};
  for (const auto& [x, y, direction] : cases) {
    list_.RemoveObject(2);
    Add(2, 10001, x, y);
    // With false the direction is only returned. The object is added anew for each case and starts
    // with facing 2, so an unwanted turn would show in the next check.
    EXPECT_EQ(list_.FaceObject(2, 1, false), direction) << x << ", " << y;
    EXPECT_EQ(Find(2)->facing, 2);
    // The player stands on (0, 0) too; an unknown other means the player.
    EXPECT_EQ(list_.FaceObject(2, kPlayerId, true), direction);
    EXPECT_EQ(Find(2)->facing, direction);
    EXPECT_EQ(list_.FaceObject(2, 404, false), direction);
  }
  EXPECT_EQ(list_.FaceObject(404, 1, true), 2);
}

TEST_F(LifecycleTest, LightsDitherAndHighlightsOfTheObjects) {
  Add(1, 10001, 3, 4, 0);
  Add(2, 50, 0, 0, 0, 0, 1);  // class 2
  Add(3, 20046);              // class 3
  Add(4, 15);
  list_.SetObjectLight(1, 0, 100, 0, 40);
  EXPECT_EQ(Find(1)->light, 100);
  EXPECT_EQ(Find(1)->health, 40);
  EXPECT_EQ(gameClock_.objectLightMax, 93);
  // The player's id goes to ThePlayer and not to a list object. Its light counts in full, so 97
  // replaces the 93 that object 1 gives from 5 tiles away.
  list_.SetObjectLight(kPlayerId, 0, 97, 0, 10);
  EXPECT_EQ(ThePlayer.playerLight, 97);
  EXPECT_EQ(gameClock_.objectLightMax, 97);

  TheClientConfig.Dither = 1;
  list_.SetDither();
  EXPECT_EQ(Find(2)->image.IsTranslucent(), 1u);
  EXPECT_EQ(Find(4)->image.IsTranslucent(), 0u);
  EXPECT_EQ(list_.Own.playerImage.IsTranslucent(), 1u);
  TheClientConfig.Dither = 0;
  list_.SetDither();
  EXPECT_EQ(Find(2)->image.IsTranslucent(), 0u);
  TheClientConfig.Dither = 1;

  auto highlights = [&] {
    return std::array<int32_t, 5>{Find(1)->highlight, Find(2)->highlight, Find(3)->highlight,
                                  Find(4)->highlight, list_.Own.playerObject.highlight};
  };
  // The values 5 and 9 are not written by the first toggle, so they show which objects it passes
  // over. The second toggle sets class 2 to 3 but still leaves the door at 9.
  Find(2)->highlight = 5;
  Find(4)->highlight = 9;
  list_.ToggleHighlight();  // odd: every creature
  EXPECT_EQ(highlights(), (std::array<int32_t, 5>{2, 5, 2, 9, 2}));
  list_.ToggleHighlight();  // even: by class
  EXPECT_EQ(highlights(), (std::array<int32_t, 5>{0, 3, 2, 9, 0}));
  IdGrid.Fill(99);
  list_.SetHighlightMode(2);
  EXPECT_EQ(ThePlayer.HighlightMode, 2);
  EXPECT_EQ(IdGrid.Get(0, 0), 0);
  // Mode 3 is refused and the mode set before it stays.
  list_.SetHighlightMode(3);
  EXPECT_EQ(ThePlayer.HighlightMode, 2);
}

TEST_F(LifecycleTest, ThePlayersDrawingFollowsItsTypeAndKeepsAnUnchangedImage) {
  FixedFrameDrawing& doll = Preload(71);
  FixedFrameDrawing& beast = Preload(77);
  EXPECT_EQ(list_.SetPlayerType(10011), 1);
  EXPECT_EQ(list_.Own.playerDrawing, 71);
  EXPECT_EQ(doll.dresses, 1);
  EXPECT_EQ((std::array<int32_t, 4>{
                list_.Own.playerImage.GetWidth(), list_.Own.playerImage.GetHeight(),
                list_.Own.playerImage.GetOffsetX(), list_.Own.playerImage.GetOffsetY()}),
            (std::array<int32_t, 4>{72, 76, -20, -50}));
  const platform::VideoSurface* image = list_.Own.playerImage.GetSurface();
  // Without this stop, two null surfaces would compare equal below and pass for a kept image.
  ASSERT_NE(image, nullptr);
  list_.ReloadPlayerDrawing();
  EXPECT_EQ(list_.Own.playerImage.GetSurface(), image);
  // Reloading dresses the doll again even though the surface is kept.
  EXPECT_EQ(doll.dresses, 2);

  // Types without a drawing of their own keep the last one.
  for (uint16_t type : {uint16_t(30001), uint16_t(15011), uint16_t(10001)}) {
    list_.SetPlayerType(type);
    EXPECT_EQ(list_.Own.playerDrawing, 71) << type;
  }
  list_.SetPlayerType(20045);
  EXPECT_EQ(list_.Own.playerDrawing, 77);
  EXPECT_EQ(beast.dresses, 0);
  EXPECT_NE(list_.Own.playerImage.GetSurface(), nullptr);

  // A box that changes makes the image again.
  beast.boxWidth = 10;
  list_.ReloadPlayerDrawing();
  // The image is 32 wider than the drawing's box: 10 + 32 = 42.
  EXPECT_EQ(list_.Own.playerImage.GetWidth(), 42);
}

TEST_F(LifecycleTest, TheHelpScreenRebuildsTheGridsAndClosingRelightsUnderTheWorldLock) {
  LockWatchingFader fader;
  GameClock clock(fader, tiles_);
  VisualObjectList list(tiles_, sprites_, TheServerConnection, clock);
  fader.lock = &list.worldLock;
  list.SetViewSize(20, 30);
  list.AddObject(1, 10001, kPlayerX, kPlayerY + 1, 100, 0, 0, 100);
  // First already makes the head current, and the first Next after it stops at the head again,
  // which is why the fixture's loops can begin with Next.
  list.objects.First();
  list.objects.Current()->hitBottom = 1;

  const HelpScreen::WorldHook hook = HelpScreenWorldHook(list);
  // Set only after the object is added: an addition in a ready world asks for daylight, and that
  // could reach the fader before the hook is called.
  WorldReadyFlag = 1;
  IdGrid.Fill(99);
  hook(false);
  EXPECT_EQ(IdGrid.Get(0, 0), 0);
  // The object stands at view (0, 1), which is cell (11, 17), and its hit box reaches one row
  // further down.
  EXPECT_EQ(IdGrid.Get(11, 18), 1);
  EXPECT_TRUE(fader.underWorldLock.empty());
  IdGrid.Fill(99);
  hook(true);
  EXPECT_EQ(IdGrid.Get(11, 18), 1);
  // One tile away the factor 20 - 1 is held at 16, so the light of 100 counts in full.
  EXPECT_EQ(clock.objectLightMax, 100);
  // Tinted and put on the display, both with the world lock held.
  EXPECT_EQ(fader.underWorldLock, (std::vector<bool>{true, true}));
  list.ReleaseAll();
}

}  // namespace
