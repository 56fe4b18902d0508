// The server's packets of the player's own state: the backpack, the worn
// equipment, the item names, the skills and the statistics, money, levels
// and the menu code.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "client/cases/ItemCases.h"
#include "client/state/GameLoopState.h"
#include "core/ScopedLock.h"
#include "net/GamePackets.h"
#include "tests/client/HandlerFixture.h"
#include "tests/support/Eventually.h"
#include "world/BagItem.h"
#include "world/Player.h"
#include "world/SkillRecord.h"
#include "world/VisualObjectList.h"

namespace {

using testing_support::HandlerFixture;
using testing_support::RecordingPacketBoxes;
using testing_support::ScopedPacketBoxes;

using Calls = std::vector<std::string>;

// Boxes that also note the backpack, as (appearance, id) pairs, whenever the
// backpack box is found or given back.
class BackpackWatchingBoxes : public RecordingPacketBoxes {
 public:
  // Notes the contents after the base class has noted the call, so the line after "FindBox 2"
  // shows the backpack as it was before the merge.
  bool FindBox(BoxId id) override {
    const bool found = RecordingPacketBoxes::FindBox(id);
    if (id == BoxIdBackpack) Add("  backpack " + Backpack());
    return found;
  }
  // Notes the contents first, so the line before "UnlockBox 2" shows what the handler had finished
  // while it still held the box.
  void UnlockBox(BoxId id) override {
    if (id == BoxIdBackpack) Add("  backpack " + Backpack());
    RecordingPacketBoxes::UnlockBox(id);
  }
  // Holds the inventory's lock for the whole walk, as the walk moves the cursor kept in the list
  // itself.
  static std::string Backpack() {
    std::string s;
    ThePlayer.inventory.Lock();
    ThePlayer.inventory.First();
    while (ThePlayer.inventory.Next()) {
      const BagItem* item = ThePlayer.inventory.Current();
      s += "(" + std::to_string(item->appearance) + "," + std::to_string(item->itemId) + ")";
    }
    ThePlayer.inventory.Unlock();
    return s;
  }
};

// An open byte of 1 asks for the backpack box to be opened if it is not; with 0 an open box is
// refilled but a closed one stays closed.
game_packets::Backpack Pack(uint8_t open, std::vector<game_packets::BackpackEntry> items) {
  game_packets::Backpack b;
  b.open = open;
  b.items = std::move(items);
  return b;
}

// The list keeps ownership of the records: a pointer returned here goes stale once a later packet
// drops its entry. No lock is taken, so call it only while no other thread handles packets.
std::vector<BagItem*> Items() {
  std::vector<BagItem*> out;
  ThePlayer.inventory.First();
  while (ThePlayer.inventory.Next()) out.push_back(ThePlayer.inventory.Current());
  return out;
}

class PlayerStateCases : public HandlerFixture {};

TEST_F(PlayerStateCases, TheBackpackMergesWhileTheBoxIsHeldAndTheInventoryFollowsItsUnlock) {
  BackpackWatchingBoxes watching;
  ScopedPacketBoxes install(watching);
  const game_packets::BackpackEntry a{11, 1}, b{12, 2}, c{13, 3}, d{14, 4};

  // No box open: open byte 0 never opens one.
  Handle(Pack(0, {a, b, c}));
  // The box is not found, so there is no FillBox and no UnlockBox, but the inventory box is told
  // all the same.
  EXPECT_EQ(watching.Calls(), (Calls{"FindBox 2", "  backpack ", "UpdateInventory"}));
  const std::vector<BagItem*> first = Items();
  ASSERT_EQ(first.size(), 3u);
  first[1]->SetName("Bee");
  // A made-up address serves as a mark: finding it again after the next packet shows that the
  // record was kept and not built anew.
  first[1]->lpWidget = reinterpret_cast<GameUI*>(0x1234);  // never read here
  for (const BagItem* item : first) {
    EXPECT_EQ(item->x, -1);
    EXPECT_EQ(item->y, -1);
  }

  // The box open: held over the merge, which it sees done when it is given
  // back, and only then the inventory box (whose UI lock never comes inside
  // a box lock).
  watching.open = {BoxIdBackpack};
  // Calls pile up in the recorder over the whole test; this count lets the check below look at the
  // second packet's calls alone.
  const size_t before = watching.Calls().size();
  // Over a, b, c this drops a, keeps b and c and adds d at the end.
  Handle(Pack(0, {b, c, d}));
  const Calls calls = watching.Calls();
  EXPECT_EQ(Calls(calls.begin() + long(before), calls.end()),
            (Calls{"FindBox 2", "  backpack (11,1)(12,2)(13,3)", "FillBox 2",
                   "  backpack (12,2)(13,3)(14,4)", "UnlockBox 2", "UpdateInventory"}));
  const std::vector<BagItem*> second = Items();
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0], first[1]);  // the same records, keeping what they had
  EXPECT_EQ(second[1], first[2]);
  EXPECT_STREQ(second[0]->name, "Bee");
  EXPECT_EQ(second[0]->lpWidget, reinterpret_cast<GameUI*>(0x1234));
  // Takes the made-up pointer away again before the record goes on to later clean-up.
  second[0]->lpWidget = nullptr;
  EXPECT_STREQ(second[2]->name, "");
  EXPECT_EQ(second[2]->itemId, 4u);
}

TEST_F(PlayerStateCases, RepeatsAreDeletedAnEmptyPacketEmptiesAndOpenOneOpensTheBox) {
  const game_packets::BackpackEntry a{11, 1}, b{12, 2};
  Handle(Pack(0, {a, b, a}));
  const std::vector<BagItem*> first = Items();
  ASSERT_EQ(first.size(), 2u);
  // An existing entry keeps its appearance too.
  Handle(Pack(0, {a, b, game_packets::BackpackEntry{99, 2}}));
  // Compares pointers: the same two records in the same order. The second {11, 1} found the entry
  // already there and added none.
  EXPECT_EQ(Items(), first);
  // Entries are matched by id alone, so {99, 2} meets the entry with id 2, whose appearance stays
  // 12.
  EXPECT_EQ(first[1]->appearance, 12);

  // A marker in the recorded calls; all up to and including it is erased below, leaving the calls
  // of the empty packet.
  boxes.Add("--");
  Handle(Pack(1, {}));
  EXPECT_TRUE(Items().empty());
  Calls calls = boxes.Calls();
  calls.erase(calls.begin(), std::find(calls.begin(), calls.end(), "--") + 1);
  EXPECT_EQ(calls,
            (Calls{"FindBox 2", "OpenNewBox 2 0", "FillBox 2", "UnlockBox 2", "UpdateInventory"}));
}

TEST_F(PlayerStateCases, AnItemShowsTheObjectSpriteOfItsAppearance) {
  // Appearance 0 shows sprite 274, 1 to 328 show the sprite of their own number, and from 329 on
  // there is none. The backpack and the equipment have to agree on this.
  struct Case {
    uint16_t appearance;
    SpriteHandle* sprite;
  } cases[] = {
      {0, &TheVisualObjectList.objectSprites[274]},
      {1, &TheVisualObjectList.objectSprites[1]},
      {328, &TheVisualObjectList.objectSprites[328]},
      {329, nullptr},
      {0xFFFF, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appearance);
    Handle(Pack(0, {{c.appearance, 5}}));
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Items()[0]->lpSprite, c.sprite);
    game_packets::Equipment worn;
    worn.positions[3] = {6, c.appearance, "Hat"};
    Handle(worn);
    ASSERT_NE(ThePlayer.equipment[3], nullptr);
    EXPECT_EQ(ThePlayer.equipment[3]->lpSprite, c.sprite);
    // Empties the backpack between rows. The rows share item id 5, and an entry that is still
    // there would keep its old appearance, so the next row would test nothing new.
    Handle(Pack(0, {}));
  }
}

TEST_F(PlayerStateCases, EquipmentNamesAreCutAndAnEmptiedPositionGetsANewRecord) {
  // Bytes: position 0's name of 60 characters, then position 2's entry.
  const std::string sixty(60, 'n');
  // Type 19, then position 0: id 7, appearance 5 and a name length of 0x3C, which is 60.
  std::string hex = "0013 00000007 0005 003C";
  // Writes each character as two hex digits, high half first: 'n' is 6E.
  for (char ch : sixty)
    hex += " " + std::string(1, "0123456789ABCDEF"[ch >> 4]) +
           std::string(1, "0123456789ABCDEF"[ch & 15]);
  hex += " 00000008 0006 0004 4E657874";  // position 2: id 8, appearance 6, "Next"
  // An empty position is an id, an appearance and a name length of 0. With these 11 the packet
  // holds 13 entries, and its second one belongs to position 2, not 1.
  for (int i = 0; i < 11; ++i) hex += " 00000000 0000 0000";
  HandleHex(hex);
  ASSERT_NE(ThePlayer.equipment[0], nullptr);
  // The stored name ends after 39 characters, but all 60 have to be read from the packet, or
  // position 2 would start in the middle of the name.
  EXPECT_EQ(std::string(ThePlayer.equipment[0]->name), std::string(39, 'n'));
  EXPECT_EQ(ThePlayer.equipment[0]->itemId, 7u);
  ASSERT_NE(ThePlayer.equipment[2], nullptr);
  EXPECT_STREQ(ThePlayer.equipment[2]->name, "Next");
  EXPECT_EQ(ThePlayer.equipment[2]->appearance, 6);
  for (size_t p : {1u, 3u, 5u, 10u, 13u, 15u}) EXPECT_EQ(ThePlayer.equipment[p], nullptr) << p;
  EXPECT_EQ(boxes.Calls(), (Calls{"UpdateEquipment"}));

  // Filled again, a record keeps its widget; emptied, it goes; filled after
  // that, it is new.
  ThePlayer.equipment[2]->lpWidget = reinterpret_cast<GameUI*>(0x99);
  // Positions not filled in here are empty, so this packet also takes away the record at position
  // 0.
  game_packets::Equipment worn;
  worn.positions[2] = {9, 6, "Again"};
  Handle(worn);
  EXPECT_EQ(ThePlayer.equipment[0], nullptr);
  ASSERT_NE(ThePlayer.equipment[2], nullptr);
  EXPECT_EQ(ThePlayer.equipment[2]->lpWidget, reinterpret_cast<GameUI*>(0x99));
  EXPECT_EQ(ThePlayer.equipment[2]->itemId, 9u);
  worn.positions[2] = {};
  Handle(worn);
  EXPECT_EQ(ThePlayer.equipment[2], nullptr);
  worn.positions[2] = {10, 6, "New"};
  Handle(worn);
  ASSERT_NE(ThePlayer.equipment[2], nullptr);
  EXPECT_EQ(ThePlayer.equipment[2]->lpWidget, nullptr);
  EXPECT_EQ(ThePlayer.equipment[2]->x, -1);
  EXPECT_STREQ(ThePlayer.equipment[2]->name, "New");
}

TEST_F(PlayerStateCases, AnItemNameGoesToEveryEntryWithItsIdAndToTheInventoryBox) {
  Handle(Pack(0, {{11, 1}, {12, 2}}));
  Handle(game_packets::ItemName{2, "Rope of " + std::string(40, 'x')});
  EXPECT_STREQ(Items()[0]->name, "");
  // "Rope of " is 8 characters, so 31 of the 40 x fit into 39. The inventory box is given the cut
  // name, not the one from the packet.
  EXPECT_EQ(std::string(Items()[1]->name), "Rope of " + std::string(31, 'x'));
  EXPECT_EQ(boxes.Calls().back(), "UpdateItemName 2 Rope of " + std::string(31, 'x'));
  const size_t calls = boxes.Calls().size();
  Handle(game_packets::ItemName{3, "Nobody's"});
  EXPECT_EQ(boxes.Calls().size(), calls);  // an id the backpack lacks reaches no box
}

// Numbers the skills from 1. Values in a braced list are worked out from left to right, so id is
// already raised when the value is computed: the first skill gets id 1 and value 20, the second id
// 2 and value 30.
game_packets::SkillList Skills(std::vector<std::string> names) {
  game_packets::SkillList list;
  uint16_t id = 1;
  for (std::string& name : names)
    list.skills.push_back({id++, SkillRecord::kOnTile, static_cast<uint16_t>(id * 10), name});
  return list;
}

// Takes no lock but moves the list's cursor, so a caller that runs beside a packet thread must
// hold the skill list's lock around it.
std::vector<std::string> SkillNames() {
  std::vector<std::string> names;
  ThePlayer.skills.First();
  while (ThePlayer.skills.Next()) names.push_back(ThePlayer.skills.Current()->name);
  return names;
}

TEST_F(PlayerStateCases, AReaderHoldingTheSkillListsLockSeesTheOldListOrTheNewOne) {
  Handle(Skills({"a", "b", "c"}));
  const std::vector<std::string> small = {"a", "b", "c"};
  const std::vector<std::string> big = {"d", "e", "f", "g", "h"};
  std::atomic<bool> done{false};
  // Touched by the reader alone until join, so it needs no lock of its own.
  std::vector<std::vector<std::string>> seen;
  std::thread reader([&] {
    while (!done.load()) {
      ThePlayer.skills.Lock();
      seen.push_back(SkillNames());
      ThePlayer.skills.Unlock();
    }
  });
  // Even rounds send the big list and odd ones the small; the last round, 199, leaves the small
  // one, which the check under the lock below relies on.
  for (int i = 0; i < 200; ++i) Handle(Skills(i % 2 ? small : big));
  done = true;
  reader.join();
  // A mixed or half-filled list would mean that the handler had changed it step by step without
  // holding the lock throughout.
  for (const auto& names : seen) EXPECT_TRUE(names == small || names == big);

  // Held here, the list stays as it is until it is given back.
  ThePlayer.skills.Lock();
  std::thread packet([&] { Handle(Skills({"z"})); });
  EXPECT_EQ(SkillNames(), small);
  // Has to come before the join: the packet thread may be waiting for this lock and could never
  // finish.
  ThePlayer.skills.Unlock();
  packet.join();
  EXPECT_EQ(SkillNames(), std::vector<std::string>{"z"});
  ThePlayer.skills.First();
  const SkillRecord* z = ThePlayer.skills.Current();
  EXPECT_EQ(z->skillId, 1);
  EXPECT_EQ(z->useKind, SkillRecord::kOnTile);
  EXPECT_EQ(z->value, 20u);
}

TEST_F(PlayerStateCases, TheSkillBoxTakesTheListTheCaseReadOpenOrNotAndThenTheSheetUpdates) {
  // Whether an open box reads it (a use box) or only shows again is the skill box's.
  Handle(Skills({"a"}));
  boxes.open = {BoxIdSkill};
  Handle(Skills({"b", "c"}));
  // The handler passes the list on in both cases and never asks itself whether the box is open, so
  // no FindBox appears.
  EXPECT_EQ(boxes.Calls(), (Calls{"RefreshSkillBox a", "UpdateCharacterSkills",  //
                                  "RefreshSkillBox b c", "UpdateCharacterSkills"}));
  EXPECT_EQ(SkillNames(), (std::vector<std::string>{"b", "c"}));
}

TEST_F(PlayerStateCases, StatisticsGoToTheirSlotsAndAlwaysLeaveTheStatisticsBoxOpen) {
  game_packets::Statistics s;
  s.hitPoints = 80;
  s.maxHitPoints = 100;
  s.mana = 40;
  s.maxMana = 60;
  s.experience.value = 777;
  s.statistic = 7;
  s.current = {21, 22, 23, 24, 25, 26, 27};
  s.attributePoints = 0xFFFE;
  s.base = {11, 12, 13, 14, 15, 16, 17};
  s.level = 4;
  Handle(s);
  EXPECT_EQ(ThePlayer.hitPoints, 80);
  EXPECT_EQ(ThePlayer.maxHitPoints, 100);
  EXPECT_EQ(ThePlayer.mana, 40);
  EXPECT_EQ(ThePlayer.maxMana, 60);
  EXPECT_EQ(ThePlayer.experience, 777);
  EXPECT_EQ(ThePlayer.lastStatistic, 7);
  // The 16-bit 0xFFFE is stored as a signed number, -2.
  EXPECT_EQ(ThePlayer.trainingPoints, -2);
  EXPECT_EQ(ThePlayer.level, 4);
  // Attributes 1 to 7 in slots 0, 1, 7, 3, 4, 2, 6.
  EXPECT_EQ(ThePlayer.attributes, (std::array<int32_t, 8>{11, 12, 16, 14, 15, 0, 17, 13}));
  // The current values take the same slots as the base ones: the third, 23, goes to slot 7 and the
  // sixth, 26, to slot 2. The packet has nothing for slots 5 and 8, which stay 0.
  EXPECT_EQ(ThePlayer.statistics, (std::array<int32_t, 9>{21, 22, 26, 24, 25, 0, 27, 23, 0}));

  boxes.open = {BoxIdLargeStat};
  Handle(s);
  // The first packet finds no box and opens one; the second finds it open and fills it again
  // without OpenNewBox.
  EXPECT_EQ(boxes.Calls(), (Calls{"FindBox 4", "OpenNewBox 4 0", "FillBox 4", "UnlockBox 4",
                                  "UpdateCharacterStats", "UpdateInventoryStats",  //
                                  "FindBox 4", "FillBox 4", "UnlockBox 4", "UpdateCharacterStats",
                                  "UpdateInventoryStats"}));
}

TEST_F(PlayerStateCases, HitPointsManaAndExperienceAreStored) {
  HandleHex("0021 00000032");
  // Type 67 carries mana in 16 bits, read as signed: FFFF becomes -1.
  HandleHex("0043 FFFF");
  // Type 44 has two longs, and the experience is the second: 0x3039 is 12345.
  HandleHex("002C FFFFFFFF 00003039");
  EXPECT_EQ(ThePlayer.hitPoints, 50);
  EXPECT_EQ(ThePlayer.mana, -1);
  EXPECT_EQ(ThePlayer.experience, 12345);
  EXPECT_EQ(boxes.Calls(), (Calls{"UpdateCharacterStats", "UpdateCharacterStats"}));
}

// The character sheet reads the hit points under the player's lock, the
// world drawing under the world lock: a 33 stores them under both, as 43
// does, so neither reader races it (the thread sanitizer build sees a race).
TEST_F(PlayerStateCases, HitPointsAreStoredUnderThePlayersLockAsTheSheetReadsThem) {
  std::atomic<bool> done{false};
  std::thread packets([&] {
    // The values only rise, so a reader that takes the lock each time must never see one lower
    // than the last.
    for (uint32_t v = 1; v <= 500; ++v) Handle(game_packets::HitPoints{v});
    done = true;
  });
  int32_t last = 0;
  while (!done.load()) {
    const ScopedLock<Player> guard(ThePlayer);
    EXPECT_GE(ThePlayer.hitPoints, last) << "the values came in order";
    last = ThePlayer.hitPoints;
  }
  packets.join();
  EXPECT_EQ(ThePlayer.hitPoints, 500);

  // Held here, the value stays until it is given back.
  std::atomic<bool> stored{false};
  ThePlayer.Lock();
  std::thread packet([&] {
    Handle(game_packets::HitPoints{77});
    stored = true;
  });
  // The flag is set after Handle returns; as long as it stays false, the packet is still held up
  // by the player's lock.
  EXPECT_FALSE(testing_support::Eventually([&] { return stored.load(); }, 100));
  EXPECT_EQ(ThePlayer.hitPoints, 500);
  ThePlayer.Unlock();
  packet.join();
  EXPECT_EQ(ThePlayer.hitPoints, 77);
}

TEST_F(PlayerStateCases, AMoneyGainOverAKnownAmountPostsTextEightySeven) {
  struct Case {
    // -1 stands for an amount not known yet: the first amount after it is stored without a
    // message, however large.
    int32_t stored;
    uint32_t amount;
    std::vector<Message> posted;
  } cases[] = {
      {100, 150, {{"You received 50 gold.", 0xFF6400, 0}}},
      {150, 120, {}},
      {-1, 500, {}},
      {120, 120, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ThePlayer.money = c.stored;
    const size_t before = Messages().size();
    Handle(game_packets::Money{c.amount});
    EXPECT_EQ(ThePlayer.money, static_cast<int32_t>(c.amount));
    const std::vector<Message> all = Messages();
    EXPECT_EQ(std::vector<Message>(all.begin() + long(before), all.end()), c.posted);
    EXPECT_EQ(boxes.Calls().back(), "UpdateBoxTitle 2");
  }
}

TEST_F(PlayerStateCases, TwoLevelsInARowShiftTheThresholds) {
  ThePlayer.levelStartExperience = 0;
  ThePlayer.nextLevelExperience = 100;
  clock.Set(123456);
  // Type 37 brings the level and, as its last long, the next threshold: 0x190 is 400. The former
  // next threshold, 100, becomes the start of the new level.
  HandleHex("0025 0002 FFFFFFFF 00000190");
  EXPECT_EQ(ThePlayer.level, 2);
  EXPECT_EQ(ThePlayer.levelStartExperience, 100);
  EXPECT_EQ(ThePlayer.nextLevelExperience, 400);
  EXPECT_EQ(TheGameFlow().levelUp.LevelUpFlag(), 1);
  EXPECT_EQ(TheGameFlow().levelUp.LevelUpTime(), 123456u);
  HandleHex("0025 0003 00000000 00000384");
  EXPECT_EQ(ThePlayer.level, 3);
  EXPECT_EQ(ThePlayer.levelStartExperience, 400);
  EXPECT_EQ(ThePlayer.nextLevelExperience, 900);
}

TEST_F(PlayerStateCases, MenuCodeZeroReturnsAtOnceWithTheFlagAndTheMainMenu) {
  // A code other than 0, here 1, changes neither the flag nor the screen.
  HandleHex("0026 01");
  EXPECT_EQ(TheGameFlow().ReturnToMenuFlag.load(), 0);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), 0);
  HandleHex("0026 00");
  EXPECT_EQ(TheGameFlow().ReturnToMenuFlag.load(), 1);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenMenu);
  EXPECT_TRUE(boxes.Calls().empty());
  EXPECT_TRUE(SentTypes().empty());
}

}  // namespace
