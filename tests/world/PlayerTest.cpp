#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/SensitiveMemory.h"
#include "core/StatusIcons.h"
#include "graphics/PaletteFader.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/world/FixedFrameDrawing.h"
#include "tests/world/RecordingTileMap.h"
#include "tilemap/TileSet.h"
#include "world/Player.h"
#include "world/TileSetWorldModel.h"

namespace {

TEST(PlayerTest, ScreenToTileTakesEachTileFromItsLeftAndTopPixel) {
  Player player;
  player.x = 1000;
  player.y = 2000;
  struct Case {
    int32_t sx, sy, dx, dy;
  };
  // Tiles are 32 by 16 pixels and the player's starts at (304, 264), with division rounding down.
  // So 303 gives -1, and 0 gives -304 / 32 = -9.5, hence -10, where plain integer division would
  // give -9.
  const Case cases[] = {
      {304, 264, 0, 0},   {303, 263, -1, -1}, {336, 280, 1, 1}, {335, 279, 0, 0},
      {272, 248, -1, -1}, {271, 247, -2, -2}, {0, 0, -10, -17}, {639, 479, 10, 13},
  };
  for (const Case& c : cases) {
    int32_t tx = 0, ty = 0;
    player.ScreenToTile(c.sx, c.sy, tx, ty);
    EXPECT_EQ(tx, 1000 + c.dx) << c.sx;
    EXPECT_EQ(ty, 2000 + c.dy) << c.sy;
  }
  // The screen point and the tile may be one record.
  int32_t point[2] = {303, 280};
  // The results overwrite the inputs: 303 becomes 1000 - 1 and 280 becomes 2000 + 1, the same as
  // with separate variables.
  player.ScreenToTile(point[0], point[1], point[0], point[1]);
  EXPECT_EQ(point[0], 999);
  EXPECT_EQ(point[1], 2001);
}

// Records that count how many of their kind are alive.
int liveRecords = 0;
// The player deletes its records through the base types, so the count comes back to zero only if
// the base destructors are virtual and every record is freed.
struct CountedItem : BagItem {
  CountedItem() { ++liveRecords; }
  ~CountedItem() override { --liveRecords; }
};
struct CountedSkill : SkillRecord {
  CountedSkill() { ++liveRecords; }
  ~CountedSkill() override { --liveRecords; }
};
struct CountedSpell : SpellRecord {
  CountedSpell() { ++liveRecords; }
  ~CountedSpell() override { --liveRecords; }
};

TEST(PlayerTest, TheRecordFreesEveryItemSkillSpellAndEquipmentEntryOnce) {
  {
    Player player;
    // The lists take over the raw pointers: nothing here deletes them, and leaving the inner scope
    // must bring the count back to zero.
    for (int i = 0; i < 3; ++i) player.inventory.AddTail(new CountedItem);
    for (int i = 0; i < 2; ++i) {
      auto* skill = new CountedSkill;
      skill->name = "Skill " + std::to_string(i);
      player.skills.AddTail(skill);
    }
    for (int i = 0; i < 4; ++i) player.spells.AddTail(new CountedSpell);
    for (auto& slot : player.equipment) slot = std::make_unique<CountedItem>();
    EXPECT_EQ(liveRecords, 3 + 2 + 4 + 16);
  }
  EXPECT_EQ(liveRecords, 0);
}

TEST(PlayerTest, AFreshRecordIsEmptyWithAnEmptyItemNamedEmpty) {
  const Player player;
  EXPECT_EQ(player.inventory.Count, 0);
  EXPECT_EQ(player.skills.Count, 0);
  EXPECT_EQ(player.spells.Count, 0);
  for (const auto& slot : player.equipment) EXPECT_FALSE(slot);
  EXPECT_EQ(player.glyphSheet.Width(), 100u);
  EXPECT_EQ(player.glyphSheet.Height(), 100u);
  const BagItem item;
  EXPECT_STREQ(item.name, "empty");
  EXPECT_EQ(item.lpSprite, nullptr);
}

TEST(PlayerTest, TextsFromOutsideAreCutToTheirBuffers) {
  Player player;
  const std::string longText(200, 'n');
  player.SetCharacterName(longText);
  player.SetAccountName(longText);
  player.SetAccountPassword(longText);
  EXPECT_EQ(std::strlen(player.characterName), Player::kNameSize - 1);
  EXPECT_EQ(std::strlen(player.accountName), Player::kNameSize - 1);
  EXPECT_EQ(std::strlen(player.accountPassword), Player::kPasswordSize - 1);
  // A shorter name after the long one must end at its own terminator, with none of the earlier
  // letters showing.
  player.SetCharacterName("Brevan");
  EXPECT_STREQ(player.characterName, "Brevan");
  BagItem item;
  item.SetName(longText);
  EXPECT_EQ(std::strlen(item.name), BagItem::kNameSize - 1);
}

TEST(PlayerTest, ThePasswordReadsAsZerosInTheCrashReportAndIsWipedAtTheEnd) {
  auto player = std::make_unique<Player>();
  player->SetAccountPassword("hunter2");
  uint8_t copy[Player::kPasswordSize];
  std::memcpy(copy, player->accountPassword, sizeof copy);
  // Makes sure the copy held the password to begin with; otherwise the zeros below would prove
  // nothing.
  ASSERT_EQ(copy[0], 'h');
  // Redact gets the address the bytes came from along with the copy, since the copy's own address
  // says nothing about what it holds. It clears the copy and leaves the original alone.
  SensitiveMemory::Redact(reinterpret_cast<uint64_t>(player->accountPassword), copy, sizeof copy);
  for (uint8_t b : copy) EXPECT_EQ(b, 0);
  // The name beside it is not redacted.
  player->SetAccountName("brevan");
  uint8_t name[8];
  std::memcpy(name, player->accountName, sizeof name);
  SensitiveMemory::Redact(reinterpret_cast<uint64_t>(player->accountName), name, sizeof name);
  EXPECT_EQ(name[0], 'b');
  player->WipeAccountPassword();
  EXPECT_EQ(player->accountPassword[0], 0);
}

TEST(TileSetWorldModelTest, TheTileMapSeesThePlayersTileTheWorldLockAndTheViewSize) {
  Player player;
  VisualObjectList objects;
  TileSetWorldModel model(player, objects);
  player.x = 3071;
  player.y = -4;
  EXPECT_EQ(model.PlayerX(), 3071);
  EXPECT_EQ(model.PlayerY(), -4);
  model.SetViewSize(20, 30);
  // Half the view plus one tile: 20 / 2 + 1 = 11, and 30 / 2 + 1 = 16 for the height.
  EXPECT_EQ(objects.View.halfViewWidth, 11);
  EXPECT_EQ(objects.View.halfViewHeight, 16);
  // The tile map's lock of the world is the object list's.
  model.Lock(0);
  bool taken = false;
  // A second thread is needed because a lock may let its own holder in again. The plain bool is
  // enough, as it is read only after the join.
  std::thread other([&] {
    objects.Lock(0);
    taken = true;
    objects.Unlock(0);
  });
  // Must come before the join: the other thread waits for this lock, so joining while holding it
  // would leave both waiting.
  model.Unlock(0);
  other.join();
  EXPECT_TRUE(taken);
}

TEST(TileSetWorldModelTest, ThePlayersOverlapWaitsForItsLoadedDrawing) {
  testing_support::DisplayFixture display;
  testing_support::RecordingTileMap tiles;
  VisualObjectList objects(tiles);
  objects.SetViewSize(20, 30);
  EXPECT_TRUE(objects.Own.playerImage.Create(72, 76, 1, 0, -36, -60, 0, 0));
  objects.DrawPlayerOverlap(tiles, 0, 1);  // no drawing yet
  auto* drawing = new testing_support::FixedFrameDrawing;
  // The table owns the drawing from here; the raw pointer is kept only to read what it was asked.
  objects.drawingTable.drawings[71].reset(drawing);
  objects.Own.playerDrawing = 71;
  objects.DrawPlayerOverlap(tiles, 0, 1);  // not loaded
  EXPECT_TRUE(tiles.overlaps.empty());

  objects.drawingTable.drawingLoaded[71] = 1;
  objects.Own.playerObject.facing = 6;
  objects.Own.playerObject.animState = 2;
  objects.Own.playerObject.behindWall = 0;
  tiles.overlapResult = 1;
  objects.DrawPlayerOverlap(tiles, 4, 28);
  ASSERT_EQ(tiles.overlaps.size(), 1u);
  const auto& o = tiles.overlaps[0];
  // The cell is the half view size, 11 and 16. The image's own offsets of -36 and -60 go into the
  // position, giving x = 268 and y = 209.
  EXPECT_EQ((std::array<int32_t, 5>{o.cellX, o.cellY, o.x, o.y, o.mode}),
            (std::array<int32_t, 5>{11, 16, -36 + 11 * 32 - 48, -60 + 16 * 16 + 13, 28}));
  EXPECT_EQ(o.image, &objects.Own.playerImage);
  EXPECT_EQ(o.frame.width, 30u);
  // Facing and animation state come from the player's object, the frame 4 from the call.
  EXPECT_EQ(drawing->asked, (std::vector<std::array<int32_t, 3>>{{6, 4, 2}}));
  EXPECT_EQ(objects.Own.playerObject.behindWall, 1);

  // The tile map's rebuild asks through its own tile set, which shows
  // nothing in front of the player until it is created.
  Player player;
  TileSetWorldModel model(player, objects);
  ASSERT_FALSE(TheTileSet.IsCreated());
  model.DrawPlayerOverlap(TheTileSet);
  EXPECT_EQ(objects.Own.playerObject.behindWall, 0);
  // The drawing was asked again, now for frame 0, so behindWall fell to 0 through the tile set's
  // answer and not because the step was skipped.
  EXPECT_EQ(drawing->asked.back(), (std::array<int32_t, 3>{6, 0, 2}));
}

TEST(TileSetWorldModelTest, TheTileMapsFadeStepLightsTheViewThroughTheObjectList) {
  testing_support::RecordingTileMap tiles;
  PaletteFader fader;
  GameClock clock(fader, tiles);
  VisualObjectList objects(tiles, DrawingSprites::Standard(), TheServerConnection, clock);
  Player player;
  TileSetWorldModel model(player, objects);
  std::vector<std::pair<int32_t, int32_t>> requests;
  clock.SetLightRequestHook([&](int32_t, int32_t force, int32_t, std::string_view, int32_t scale) {
    requests.emplace_back(force, scale);
  });
  // The light is read from the global ThePlayer, not from the local player given to the model.
  // Both globals are put back after the call so that later tests do not see them.
  ThePlayer.playerLight = 40;
  WorldReadyFlag = 1;
  model.ComputeLight(1, 70);
  WorldReadyFlag = 0;
  ThePlayer.playerLight = 0;
  EXPECT_EQ(clock.objectLightMax, 40);
  EXPECT_EQ(requests, (std::vector<std::pair<int32_t, int32_t>>{{1, 70}}));
}

}  // namespace
