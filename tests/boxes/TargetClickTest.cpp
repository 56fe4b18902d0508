/*
 * Checks what a click does once TargetClick is armed with a skill or spell: which tile and target
 * id are sent, and when nothing is sent. A test arms a callback, ClickAt drives the mouse at
 * screen coordinates, the callback runs with the data it was armed with, and TakeSent returns the
 * packets. The pick reads globals that outlive a test (ThePlayer, IdGrid, HoverObjectId,
 * TheVisualObjectList, ChosenSpell), so the fixture or the loop sets them before the click. The
 * click that fires an arm uses it up; a double click leaves it in place.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "boxes/TargetClick.h"
#include "core/ScopedLock.h"
#include "input/MouseButtons.h"
#include "input/MouseDevice.h"
#include "tests/boxes/GameBoxesFixture.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/SkillRecord.h"
#include "world/SpellRecord.h"
#include "world/VisualObjectList.h"

namespace {

using namespace testing_support;

constexpr int32_t kOwnId = 0x1234;
// Differs from the 7 the pick cases arm with, so a sent 0009 shows that a spell's id comes from
// ChosenSpell and not from the context.
constexpr uint16_t kSpellId = 9;

// The spell the book chose, as its quick-cast copy holds it.
SpellRecord ChosenSpell;

// The boxes' callbacks, as the skill box and the spellbook arm them.
int SkillOnTile(void* data) {
  // Context turns data back into the pair given to Arm, the id and the self-allowed flag.
  TargetClick::UseSkillOnTile(TargetClick::Context(data));
  return 0;
}
int SkillOnUnit(void* data) {
  TargetClick::UseSkillOnUnit(TargetClick::Context(data));
  return 0;
}
int SpellOnUnit(void* data) {
  TargetClick::CastOnUnit(TargetClick::Context(data), ChosenSpell, TargetClick::SpellClass::Plain);
  return 0;
}
int SpellOnUnitClass1(void* data) {
  TargetClick::CastOnUnit(TargetClick::Context(data), ChosenSpell, TargetClick::SpellClass::Class1);
  return 0;
}
int SpellOnTile(void*) {
  // A tile cast takes no context, so the self-allowed flag has no effect on it.
  TargetClick::CastOnTile(ChosenSpell);
  return 0;
}

// The player 0x1234 at (100, 200), empty grids, nothing under the cursor,
// the mouse's buttons up, and the time at 10 s.
class TargetClickTest : public GameBoxesTest {
 protected:
  TargetClickTest() {
    ThePlayer.id = kOwnId;
    ThePlayer.x = 100;
    ThePlayer.y = 200;
    // The record is shared by the whole file; without this a highlightReset set by one test would
    // carry over into the next.
    ChosenSpell = SpellRecord{};
    ChosenSpell.spellId = kSpellId;
    instant_.Set(10000);
    Round(false, 0, 0);
  }
  // The highlight mode lives in a global, so a test that leaves it at 1 must not pass it on.
  ~TargetClickTest() override { TheVisualObjectList.SetHighlightMode(0); }

  // An object of the world list at (dx, dy) from the player.
  static void AddObject(int32_t id, int32_t dx, int32_t dy) {
    TheVisualObjectList.Lock(0);
    TheVisualObjectList.AddObject(id, 10, ThePlayer.x + dx, ThePlayer.y + dy, 0, 0, 0, 100);
    TheVisualObjectList.Unlock(0);
  }
};

// A packet reads as type (2A skill, 20 spell), skill or spell id, tile x, tile y and target id. In
// these cases a clicked cell's tile is player x - 11 + column and player y - 16 + row: cell (10,
// 13) gives 99 and 197, sent as 0063 00C5.
TEST_F(TargetClickTest, EachPickSendsItsTargetOrNothingAndTakesTheClick) {
  struct Cell {
    int32_t column, row, id;
  };
  struct Case {
    const char* what;
    int32_t x, y;
    MouseButtonCallback callback;
    uint8_t selfAllowed;
    std::vector<Cell> cells;
    int32_t hovered;
    bool objectThere;
    const char* sent;  // empty: nothing
  };
  // At y 224 the own figure starts at x 286: there the player's id is sent from an empty grid,
  // while one pixel to the left the cell's id counts. Past the grid, column 20 holds id 4, so a
  // column clamped into range would wrongly send it.
  const Case cases[] = {
      {"unit skill on the own figure",
       286,
       224,
       SkillOnUnit,
       0,
       {},
       0,
       false,
       "00 2A 0007 0063 00C5 00001234"},
      {"unit skill just left of it: the cell decides",
       285,
       224,
       SkillOnUnit,
       0,
       {{10, 13, 0x5555}},
       0,
       false,
       "00 2A 0007 0063 00C5 00005555"},
      {"unit skill just right of it on an empty cell", 350, 250, SkillOnUnit, 0, {}, 0, false, ""},
      {"unit skill on the screen's top rows: cell row 0",
       300,
       23,
       SkillOnUnit,
       0,
       {{10, 0, 9}},
       0,
       false,
       "00 2A 0007 0063 00B8 00000009"},
      {"unit skill past the grid's last column",
       630,
       100,
       SkillOnUnit,
       0,
       {{20, 5, 4}},
       0,
       false,
       ""},
      {"tile skill on the own figure: the tile, no target",
       300,
       250,
       SkillOnTile,
       0,
       {{10, 15, 5}},
       0,
       false,
       "00 2A 0007 0063 00C7 00000000"},
      {"self-allowed spell on the own figure",
       300,
       250,
       SpellOnUnit,
       1,
       {},
       0x77,
       true,
       "00 20 0009 0063 00C7 00001234"},
      {"spell not allowed on the own figure: the object under the cursor",
       300,
       250,
       SpellOnUnit,
       0,
       {},
       0x77,
       true,
       "00 20 0009 0066 00C7 00000077"},
      {"the same once that object left the list", 300, 250, SpellOnUnit, 0, {}, 0x77, false, ""},
      {"spell without an object under the cursor", 400, 100, SpellOnUnit, 0, {}, 0, false, ""},
      {"tile spell without an object: the tile",
       40,
       40,
       SpellOnTile,
       0,
       {},
       0,
       false,
       "00 20 0009 005B 00BA 00000000"},
      {"tile spell on an object: its tile and id",
       40,
       40,
       SpellOnTile,
       0,
       {},
       0x77,
       true,
       "00 20 0009 0066 00C7 00000077"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearHitGrids();
    for (const Cell& cell : c.cells) IdGrid.Set(cell.column, cell.row, cell.id);
    // Being hovered and being listed are set separately, because a hovered id that is no longer in
    // the list must send nothing. The offset puts the object at (102, 199), sent as 0066 00C7
    // wherever the click was.
    if (c.objectThere) AddObject(0x77, 2, -1);
    HoverObjectId = c.hovered;
    TargetClick::Arm({7, c.selfAllowed}, c.callback);
    // Taken is expected for the empty cases too: a pick that finds no target still uses up the
    // click.
    EXPECT_EQ(ClickAt(c.x, c.y), MouseButtonState::Taken);
    const std::string sent = c.sent;
    EXPECT_EQ(TakeSent(), sent.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{Hex(sent)});
    TheVisualObjectList.RemoveAll();
  }
}

TEST_F(TargetClickTest, ASecondArmReplacesTheFirstAndTheNextClickActsNormally) {
  TargetClick::Arm({7, 0}, SkillOnTile);
  // On the own figure the first arm would send id 0007 with target 0, so 0008 with 00001234 shows
  // that both id and callback were replaced.
  TargetClick::Arm({8, 0}, SkillOnUnit);
  EXPECT_EQ(ClickAt(300, 250), MouseButtonState::Taken);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex("00 2A 0008 0063 00C7 00001234")});
  // The 1000 ms gap keeps this from counting as a double click, so the state Click shows that the
  // arm is gone.
  EXPECT_EQ(ClickAt(300, 250, 1000), MouseButtonState::Click);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
}

TEST_F(TargetClickTest, AClickTooSoonAfterTheLastIsADoubleClickAndLeavesTheArm) {
  struct Case {
    uint32_t afterRelease;
    MouseButtonState state;
  };
  // The limit is 250 ms after the last release: 249 still pairs with the click before, 250 does
  // not.
  for (const Case& c :
       {Case{249, MouseButtonState::DoubleClick}, Case{250, MouseButtonState::Taken}}) {
    SCOPED_TRACE(c.afterRelease);
    // Clears the click history, so the previous case's last click cannot pair with this case's
    // first one.
    TheMouseButtons.Reset();
    Round(false, 0, 0);
    ASSERT_EQ(ClickAt(300, 250, 1000), MouseButtonState::Click);
    TargetClick::Arm({7, 0}, SkillOnUnit);
    EXPECT_EQ(ClickAt(300, 250, c.afterRelease), c.state);
    const Bytes sent = Hex("00 2A 0007 0063 00C7 00001234");
    if (c.state == MouseButtonState::Taken) {
      EXPECT_EQ(TakeSent(), std::vector<Bytes>{sent});
      continue;
    }
    EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
    // Still armed: the next single click fires.
    EXPECT_EQ(ClickAt(300, 250, 100), MouseButtonState::Taken);
    EXPECT_EQ(TakeSent(), std::vector<Bytes>{sent});
  }
}

TEST_F(TargetClickTest, OnlyAClassSpellWithTheResetFlagEndsTheHighlight) {
  struct Case {
    MouseButtonCallback callback;
    uint32_t reset;
    int32_t modeAfter;
  };
  for (const Case& c :
       {Case{SpellOnUnitClass1, 1, 0}, Case{SpellOnUnitClass1, 0, 1}, Case{SpellOnUnit, 1, 1}}) {
    SCOPED_TRACE(c.reset);
    TheVisualObjectList.SetHighlightMode(1);
    ChosenSpell.highlightReset = c.reset;
    // The flag 1 makes the own figure a valid target, so no object is needed; the context's id 0
    // does not show up in the packet.
    TargetClick::Arm({0, 1}, c.callback);
    EXPECT_EQ(ClickAt(300, 250), MouseButtonState::Taken);
    // The mode is set through the object list and read back from the player.
    EXPECT_EQ(ThePlayer.HighlightMode, c.modeAfter);
    EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex("00 20 0009 0063 00C7 00001234")});
  }
}

// The skill list arrives again between the arm and the click: its records
// are freed, and the arm still holds the skill it was given.
TEST_F(TargetClickTest, ANewSkillListBeforeTheClickLeavesTheArmedSkillIntact) {
  auto empty = [] {
    ScopedLock<CursorList<SkillRecord>> guard(ThePlayer.skills);
    ThePlayer.skills.First();
    while (ThePlayer.skills.Current()) ThePlayer.skills.DeleteCurrent();
  };
  auto refill = [&](uint16_t id) {
    // Runs before the guard below is taken, since empty() locks the same list itself.
    empty();
    ScopedLock<CursorList<SkillRecord>> guard(ThePlayer.skills);
    auto* skill = new SkillRecord;
    skill->skillId = id;
    skill->useKind = SkillRecord::kOnUnit;
    ThePlayer.skills.AddTail(skill);
    return skill;
  };
  const SkillRecord* chosen = refill(7);
  TargetClick::Arm({chosen->skillId, 0}, SkillOnUnit);
  // Frees the record that chosen points to, so chosen must not be read from here on.
  refill(12);
  EXPECT_EQ(ClickAt(300, 250), MouseButtonState::Taken);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex("00 2A 0007 0063 00C7 00001234")});
  // ThePlayer outlives the test, so the record added last is removed here.
  empty();
}

}  // namespace
