// The character sheet: its labels from the player, the spending of points
// with "+", "-" and the commit, and the use of a skill from its list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxes/CharacterUI.h"
#include "core/CAutoLock.h"
#include "graphics/text/TextObject.h"
#include "tests/boxes/PlayerBoxesFixture.h"

namespace {

using namespace testing_support;
using Strings = std::vector<std::string>;

constexpr int kEscape = 27;

// The centres of a row's "+" and "-" and of the commit button.
struct Point {
  int x, y;
};
// Index 0 is row 1. A row's "-" lies 15 below its "+".
constexpr Point kUp[CharacterUI::kRows] = {{175, 56},  {175, 101}, {175, 147}, {175, 192},
                                           {175, 237}, {175, 283}, {175, 328}};
constexpr Point kDown[CharacterUI::kRows] = {{175, 71},  {175, 116}, {175, 162}, {175, 207},
                                             {175, 252}, {175, 298}, {175, 343}};
constexpr Point kCommit{148, 27};
// Row i of the skill list.
constexpr Point SkillRow(int i) {
  // Rows are 21 apart, so row 0 is clicked at y = 82 and row 1 at y = 103.
  return {400, 82 + 21 * i};
}

// A label may have no text object, which reads as an empty string here. Colour() has no such case
// and is meant for labels that have their text.
std::string Text(StaticTextUI* label) {
  return label->GetTextObject() ? label->GetTextObject()->GetText() : std::string();
}
uint32_t Colour(StaticTextUI* label) {
  return label->GetTextObject()->GetColor();
}

class CharacterSheet : public PlayerBoxes {
 protected:
  // Attributes 1 to 7 with the bases 10 to 16; 1 raised to 12, 3 lowered
  // to 10, the others at their bases. 80 of 100 hit points, 30 of 45 mana.
  void SetUp() override {
    PlayerBoxes::SetUp();
    for (int a = 1; a <= 7; ++a) {
      ThePlayer.BaseAttribute(a) = 9 + a;
      ThePlayer.CurrentAttribute(a) = 9 + a;
    }
    ThePlayer.CurrentAttribute(1) = 12;
    ThePlayer.CurrentAttribute(3) = 10;
    ThePlayer.hitPoints = 80;
    ThePlayer.maxHitPoints = 100;
    ThePlayer.mana = 30;
    ThePlayer.maxMana = 45;
    ThePlayer.experience = 12345;
    ThePlayer.nextLevelExperience = 20000;
  }

  // The sheet shown with the points to spend, nothing sent left over.
  CharacterUI& Shown(int32_t points) {
    ThePlayer.trainingPoints = points;
    CharacterUI& sheet = *CharacterUI::GetInstance();
    // Fills the labels from the points just set, before the sheet is shown.
    sheet.UpdateStats();
    // Toggle flips the visibility, so the sheet has to be hidden when Shown is called; tests that
    // call it in a loop destroy the instance first. Showing it sends two requests, which ClearSent
    // then drops.
    sheet.Toggle();
    ClearSent();
    return sheet;
  }
  // A button's action as its release runs it, without the root's click timing.
  static void Press(ButtonUI* button) {
    // The call does not go through the root, so the UI lock is taken here. There is no hit test
    // either: the press also reaches a hidden button, which the commit test uses.
    CAutoLock guard(Root().GetUILock());
    button->LeftMouseUp(0, 0);
  }
  // In the order of the rows on the sheet, which differs from that of the attributes from row 4
  // on.
  static std::vector<int32_t> PendingRows(const CharacterUI& sheet) {
    std::vector<int32_t> rows;
    for (int r = 0; r < CharacterUI::kRows; ++r) rows.push_back(sheet.Pending(r));
    return rows;
  }
};

// The current value against the base picks the colour, and pending points pick its second shade:
// raised is 0x00FF00 or 0x32FF32, lowered 0x0000FF or 0x3232FF, equal 0xBEBEBE or 0xFFFFFF.
TEST_F(CharacterSheet, StatColourTellsRaisedLoweredAndEqualWithAndWithoutPending) {
  struct Case {
    int32_t base, current, pending;
    uint32_t colour;
  };
  for (const Case& c :
       {Case{10, 12, 1, 0x32FF32}, Case{10, 12, 0, 0x00FF00}, Case{12, 10, 1, 0x3232FF},
        Case{12, 10, 0, 0x0000FF}, Case{10, 10, 1, 0xFFFFFF}, Case{10, 10, 0, 0xBEBEBE}}) {
    SCOPED_TRACE(std::to_string(c.base) + " " + std::to_string(c.current) + " " +
                 std::to_string(c.pending));
    EXPECT_EQ(CharacterUI::StatColour(c.base, c.current, c.pending), c.colour);
  }
  // 4000000000 is beyond a signed 32-bit number and must not come out negative.
  EXPECT_EQ(CharacterUI::FormatPair(-3, 4000000000LL), "-3 / 4000000000");
}

// Pending points stay in the sheet until the commit: the clicks send nothing and leave the
// player's attributes as they are. The points label shows what is left to spend, 3 - 2 = 1.
TEST_F(CharacterSheet, TheLabelsShowThePlayerAndThePendingPoints) {
  CharacterUI& sheet = Shown(3);
  Click(kUp[0].x, kUp[0].y);
  Click(kUp[0].x, kUp[0].y);
  EXPECT_TRUE(TakeSentHex().empty());
  EXPECT_EQ(sheet.PendingTotal(), 2);

  EXPECT_EQ(Text(sheet.PointsLabel()), "1");
  EXPECT_EQ(Text(sheet.HitPointsLabel()), "80 / 100");
  EXPECT_EQ(Text(sheet.ManaLabel()), "30 / 45");
  EXPECT_EQ(Text(sheet.SecondCounterLabel()), "0");
  EXPECT_EQ(Text(sheet.ExperienceLabel()), "12345");
  EXPECT_EQ(Text(sheet.NextLevelLabel()), "20000");
  // Rows top to bottom show attributes 1, 2, 3, 5, 6, 4, 7; the first with
  // its two pending points. The tooltip shows current / base.
  struct Row {
    const char* value;
    uint32_t colour;
    const char* help;
  };
  // A value is the current attribute plus its pending points, 12 + 2 = 14 in the first row, while
  // the tooltip leaves the pending ones out. Row 3 shows the lowered attribute, 10 of 12.
  const Row rows[] = {{"14", 0x32FF32, "12 / 10"}, {"11", 0xBEBEBE, "11 / 11"},
                      {"10", 0x0000FF, "10 / 12"}, {"14", 0xBEBEBE, "14 / 14"},
                      {"15", 0xBEBEBE, "15 / 15"}, {"13", 0xBEBEBE, "13 / 13"},
                      {"16", 0xBEBEBE, "16 / 16"}};
  for (int r = 0; r < CharacterUI::kRows; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Text(sheet.ValueLabel(r)), rows[r].value);
    EXPECT_EQ(Colour(sheet.ValueLabel(r)), rows[r].colour);
    EXPECT_EQ(sheet.ValueLabel(r)->lpHelpText->GetText(), rows[r].help);
    EXPECT_EQ(sheet.ValueLabel(r)->lpHelpText->GetColor(), 0xFFFFFFu);
  }

  // Escape hides the sheet, which keeps what is pending.
  Root().KeyPress(kEscape, 0);
  EXPECT_FALSE(sheet.IsVisible());
  EXPECT_EQ(sheet.Pending(0), 2);
}

// Seven "+", seven "-" and the commit make fifteen. They show whenever the player's points are not
// 0, even if both of 2 points are pending and none is left; otherwise those points could be
// neither taken back nor committed. 0xFFFF counts as not 0 as well, though the points label reads
// it as -1.
TEST_F(CharacterSheet, TheFifteenButtonsFollowThePointsWordNotWhatIsLeft) {
  struct Case {
    int32_t points;
    int presses;  // "+" on row 1
    bool shown;
  };
  for (const Case& c :
       {Case{0, 0, false}, Case{2, 0, true}, Case{2, 2, true}, Case{0xFFFF, 0, true}}) {
    SCOPED_TRACE(c.points);
    // A new instance starts hidden, as Shown() needs, and with nothing pending.
    CharacterUI::DestroyInstance();
    CharacterUI& sheet = Shown(c.points);
    for (int i = 0; i < c.presses; ++i) Press(sheet.UpButton(0));
    for (int r = 0; r < CharacterUI::kRows; ++r) {
      EXPECT_EQ(sheet.UpButton(r)->IsVisible(), c.shown);
      EXPECT_EQ(sheet.DownButton(r)->IsVisible(), c.shown);
    }
    EXPECT_EQ(sheet.CommitButton()->IsVisible(), c.shown);
  }
}

// A press beyond a limit is dropped and changes neither the row nor the points label. The limits
// are 0 and 255 for a row and, for the sum of the rows, the points the player has.
TEST_F(CharacterSheet, PlusAndMinusStayWithinThePointsAndTheByteOfARow) {
  struct Step {
    bool up;
    int row;
    int times;
  };
  struct Case {
    const char* what;
    int32_t points;
    std::vector<Step> steps;
    std::vector<int32_t> pending;
    const char* pointsLabel;
  };
  // The label is the points less the pending sum. Of 300 presses on row 1, 255 count, and with one
  // on row 2 that leaves 400 - 256 = 144. 0xFFFF is taken as a signed 16-bit number, -1, so there
  // is nothing to spend.
  const Case cases[] = {
      {"plus at the points does nothing",
       2,
       {{true, 0, 1}, {true, 1, 1}, {true, 2, 1}},
       {1, 1, 0, 0, 0, 0, 0},
       "0"},
      {"minus at 0 does nothing",
       3,
       {{false, 2, 1}, {true, 0, 1}, {false, 0, 2}},
       {0, 0, 0, 0, 0, 0, 0},
       "3"},
      {"a row stops at 255", 400, {{true, 0, 300}, {true, 1, 1}}, {255, 1, 0, 0, 0, 0, 0}, "144"},
      {"negative points allow nothing", 0xFFFF, {{true, 0, 1}}, {0, 0, 0, 0, 0, 0, 0}, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CharacterUI::DestroyInstance();
    CharacterUI& sheet = Shown(c.points);
    for (const Step& p : c.steps)
      for (int i = 0; i < p.times; ++i)
        Press(p.up ? sheet.UpButton(p.row) : sheet.DownButton(p.row));
    EXPECT_EQ(PendingRows(sheet), c.pending);
    EXPECT_EQ(Text(sheet.PointsLabel()), c.pointsLabel);
  }
}

// The commit sends one byte per attribute and adds the same points to the player at once, to base
// and current values alike, without an answer from the server. That empties the pending rows, and
// the sheet shows the new values straight away.
TEST_F(CharacterSheet, CommitSendsThePendingPointsInAttributeOrderAndSpendsThemAtOnce) {
  CharacterUI& sheet = Shown(3);
  // Nothing pending: nothing sent.
  Click(kCommit.x, kCommit.y);
  EXPECT_TRUE(TakeSentHex().empty());

  Click(kUp[0].x, kUp[0].y);  // taken back: nothing of row 1 goes
  Click(kDown[0].x, kDown[0].y);
  Click(kUp[3].x, kUp[3].y);  // row 4: attribute 5
  Click(kUp[5].x, kUp[5].y);  // row 6: attribute 4, twice
  Click(kUp[5].x, kUp[5].y);
  Click(kCommit.x, kCommit.y);
  // After the code 00 3A the seven bytes stand for attributes 1 to 7, whatever the order of rows
  // or clicks: 2 for attribute 4 and 1 for attribute 5.
  EXPECT_EQ(TakeSentHex(), Strings{"00 3A 00 00 00 02 01 00 00"});
  // Both attributes end at 15: number 5 from 14 + 1, number 4 from 13 + 2.
  EXPECT_EQ(ThePlayer.BaseAttribute(5), 15);
  EXPECT_EQ(ThePlayer.CurrentAttribute(5), 15);
  EXPECT_EQ(ThePlayer.BaseAttribute(4), 15);
  EXPECT_EQ(ThePlayer.CurrentAttribute(4), 15);
  EXPECT_EQ(ThePlayer.BaseAttribute(1), 10);
  EXPECT_EQ(ThePlayer.CurrentAttribute(1), 12);
  // 3 - 1 - 2 = 0 points are left, which also hides the buttons.
  EXPECT_EQ(int16_t(ThePlayer.trainingPoints), 0);
  EXPECT_EQ(PendingRows(sheet), std::vector<int32_t>(7, 0));
  EXPECT_EQ(Text(sheet.ValueLabel(3)), "15");
  EXPECT_EQ(Colour(sheet.ValueLabel(3)), 0xBEBEBEu);
  EXPECT_EQ(Text(sheet.ValueLabel(5)), "15");
  EXPECT_FALSE(sheet.CommitButton()->IsVisible());

  // Without waiting for the server; a commit again sends nothing.
  Press(sheet.CommitButton());
  EXPECT_TRUE(TakeSentHex().empty());
}

TEST_F(CharacterSheet, PendingPointsOutliveANewStatisticsPacket) {
  CharacterUI& sheet = Shown(3);
  Click(kUp[0].x, kUp[0].y);
  {
    // New values are written under the player's lock, and UpdateStats runs after it is released.
    // The sheet puts its own pending point on top of them: 20 + 1 = 21, with 2 - 1 = 1 point left.
    ScopedLock<Player> guard(ThePlayer);
    ThePlayer.CurrentAttribute(1) = 20;
    ThePlayer.trainingPoints = 2;
  }
  sheet.UpdateStats();
  EXPECT_EQ(sheet.Pending(0), 1);
  EXPECT_EQ(Text(sheet.ValueLabel(0)), "21");
  EXPECT_EQ(Text(sheet.PointsLabel()), "1");
}

// Updates reach the labels and the list whether the sheet is visible or not, and they send nothing
// themselves. Showing the sheet sends its two requests in a fixed order; hiding it sends none.
TEST_F(CharacterSheet, ToggleAsksForStatisticsAndSkillsAndAHiddenSheetIsRefreshed) {
  CharacterUI& sheet = *CharacterUI::GetInstance();
  EXPECT_FALSE(sheet.IsVisible());
  // Refreshed while hidden.
  ThePlayer.trainingPoints = 5;
  sheet.UpdateStats();
  SetSkills({{"Taming", 7, 30, 3}});
  sheet.UpdateSkills();
  EXPECT_EQ(Text(sheet.PointsLabel()), "5");
  ASSERT_EQ(sheet.SkillList()->RowCount(), 1);
  EXPECT_TRUE(TakeSentHex().empty());

  sheet.Toggle();
  EXPECT_TRUE(sheet.IsVisible());
  EXPECT_EQ(TakeSentHex(), (Strings{"00 2B", "00 27"}));
  sheet.Toggle();
  EXPECT_FALSE(sheet.IsVisible());
  EXPECT_TRUE(TakeSentHex().empty());
}

TEST_F(CharacterSheet, TheSkillListShowsEachSkillWithItsValueGreyWhenPassive) {
  CharacterUI& sheet = *CharacterUI::GetInstance();
  // A skill is given as name, number, value and kind. Kind 0 is the passive one, drawn in
  // 0xAFAFAF; the name is shown with a space in front.
  SetSkills({{"Taming", 7, 30, 3}, {"Lore", 8, 5, 0}});
  sheet.UpdateSkills();
  ListUI* list = sheet.SkillList();
  ASSERT_EQ(list->RowCount(), 2);
  struct Cell {
    int column, row;
    const char* text;
    uint32_t colour;
  };
  for (const Cell& c : {Cell{0, 0, " Taming", 0xFFFFFF}, Cell{1, 0, "30", 0xFFFFFF},
                        Cell{0, 1, " Lore", 0xAFAFAF}, Cell{1, 1, "5", 0xAFAFAF}}) {
    // The cells are SkillUI objects, which hold the copy of the skill that a double click uses.
    auto* cell = dynamic_cast<CharacterUI::SkillUI*>(list->CellAt(c.column, c.row));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(Text(cell), c.text);
    EXPECT_EQ(Colour(cell), c.colour);
    EXPECT_FALSE(cell->bCentred);
  }
  // A new list replaces the rows.
  SetSkills({{"Tracking", 9, 1, 1}});
  sheet.UpdateSkills();
  // One row and not three: UpdateSkills replaces the old rows instead of adding to them.
  ASSERT_EQ(list->RowCount(), 1);
  EXPECT_EQ(Text(static_cast<StaticTextUI*>(list->CellAt(0, 0))), " Tracking");
}

// The skill's kind decides what follows: 0 does nothing, 1 sends at once, and 2 and 3 hide the
// sheet and wait for a click on the game view, which supplies the tile or the object.
TEST_F(CharacterSheet, ADoubleClickUsesASkillByItsKind) {
  struct Case {
    const char* what;
    uint8_t kind;
    Strings atOnce;  // sent by the double click
    bool hides;
    Point aim;       // the click on the game view after it
    int32_t cellId;  // the object in the aimed cell's view cell
    Strings aimed;   // sent by that click
    MouseButtonState state;
  };
  // After the code 00 2A, which is 42, come two bytes for the skill's number, two each for the
  // place's x and y, and four for the target. The tile case sends the place 0x63, 0xC7, or 99,
  // 199, with target 0; the unit case sends 0x67, 0xBD, or 103, 189, with the cell's object 0x77.
  const Case cases[] = {
      {"passive: nothing", 0, {}, false, {300, 250}, 0, {}, MouseButtonState::Click},
      {"at once: 42 with no place and no target",
       1,
       {"00 2A 00 07 00 00 00 00 00 00 00 00"},
       false,
       {300, 250},
       0,
       {},
       MouseButtonState::Click},
      {"on a tile: the tile under the click",
       2,
       {},
       true,
       {300, 250},
       0,
       {"00 2A 00 07 00 63 00 C7 00 00 00 00"},
       MouseButtonState::Taken},
      {"on a unit: the object in the cell",
       3,
       {},
       true,
       {400, 100},
       0x77,
       {"00 2A 00 07 00 67 00 BD 00 00 00 77"},
       MouseButtonState::Taken},
      {"on a unit: an empty cell outside the own figure",
       3,
       {},
       true,
       {400, 100},
       0,
       {},
       MouseButtonState::Taken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CharacterUI::DestroyInstance();
    // The mouse state and the grids are global and outlive the sheet, so a new instance alone
    // would not separate the cases.
    TheMouseButtons.Reset();
    Round(false, 0, 0);
    ClearHitGrids();
    IdGrid.Set(14, 5, c.cellId);  // the cell beside (400, 100)
    SetSkills({{"Taming", 7, 30, c.kind}});
    CharacterUI::GetInstance()->UpdateSkills();
    CharacterUI& sheet = Shown(0);
    DoubleClick(SkillRow(0).x, SkillRow(0).y);
    EXPECT_EQ(TakeSentHex(), c.atOnce);
    EXPECT_EQ(sheet.IsVisible(), !c.hides);
    // Taken means that a waiting aim used the click, even when an empty cell leaves nothing to
    // send; Click means that no aim was waiting.
    EXPECT_EQ(ViewClick(c.aim.x, c.aim.y), c.state);
    EXPECT_EQ(TakeSentHex(), c.aimed);
    // The aim is spent: the next click is a plain one.
    EXPECT_EQ(ViewClick(c.aim.x, c.aim.y), MouseButtonState::Click);
    EXPECT_TRUE(TakeSentHex().empty());
  }
}

// The skill list arrives again (its records freed) before the sheet is told:
// the double click and its aim use the cell's own copy of the skill.
TEST_F(CharacterSheet, ADoubleClickAfterANewSkillListReadsNoFreedRecord) {
  SetSkills({{"Taming", 7, 30, 3}, {"Healing", 8, 12, 1}});
  CharacterUI::GetInstance()->UpdateSkills();
  CharacterUI& sheet = Shown(0);
  // UpdateSkills is not called after this, so the sheet still shows the first list: row 1 sends
  // number 8 for "Healing", although the player now has "Tracking" alone.
  SetSkills({{"Tracking", 9, 1, 2}});
  DoubleClick(SkillRow(1).x, SkillRow(1).y);
  EXPECT_EQ(TakeSentHex(), Strings{"00 2A 00 08 00 00 00 00 00 00 00 00"});
  DoubleClick(SkillRow(0).x, SkillRow(0).y);
  EXPECT_FALSE(sheet.IsVisible());
  // Replaces the list once more, between the double click and the aimed click. The click still
  // sends skill 7, with the place 0x63, 0xC7 and the target 0x1234.
  SetSkills({});
  EXPECT_EQ(ViewClick(300, 250), MouseButtonState::Taken);
  EXPECT_EQ(TakeSentHex(), Strings{"00 2A 00 07 00 63 00 C7 00 00 12 34"});
}

TEST_F(CharacterSheet, Golden) {
  // One skill of each kind, so that the picture has the grey passive row beside the usable ones.
  // The click on row 2's "+" adds a pending point, 11 + 1 = 12 with 2 points left, and the single
  // click on a skill uses nothing up.
  SetSkills(
      {{"Taming", 7, 30, 3}, {"Healing", 8, 12, 1}, {"Lore", 9, 5, 0}, {"Tracking", 10, 44, 2}});
  CharacterUI::GetInstance()->UpdateSkills();
  Shown(3);
  Click(kUp[1].x, kUp[1].y);
  Click(SkillRow(1).x, SkillRow(1).y);
  Draw();
  EXPECT_TRUE(ChatMatchesGolden("character_sheet.png"));
}

}  // namespace
