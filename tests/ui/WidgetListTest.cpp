// Lists: rows, columns, scrolling, selection and drawing.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/text/TextObject.h"
#include "tests/ui/WidgetFixture.h"
#include "ui/widgets/EditUI.h"
#include "ui/widgets/ListUI.h"
#include "ui/widgets/StaticTextUI.h"

namespace {

using namespace testing_support;

// A cell widget that counts its destruction.
class Cell : public ControlUI {
 public:
  explicit Cell(int* gone = nullptr, int width = 20, int height = 6) : gone_(gone) {
    SetFrame(0, 0, width, height);
  }
  ~Cell() override {
    if (gone_) ++*gone_;
  }

 private:
  int* gone_;
};

// The list of the Part's example: a frame 100 high, rows 12 high, spacing
// (0, 0, 4, 3), two columns 100 and 50 wide, the arrows at its right edge,
// in a box under the root.
class WidgetList : public WidgetTree {
 protected:
  void SetUp() override {
    WidgetTree::SetUp();
    list_.SetFrame(100, 100, 320, 200);
    list_.SetColumns(2, 12, {0, 0, 4, 3});
    list_.SetColumnWidth(0, 100);
    list_.SetColumnWidth(1, 50);
    list_.rcScrollUp = {300, 100, 320, 120};
    list_.rcScrollDown = {300, 180, 320, 200};
    box_.AddChild(&list_);
    Root().AddChild(&box_);
    box_.Show();
  }
  void TearDown() override {
    list_.Clear();
    WidgetTree::TearDown();
  }
  void AddRows(int n, bool follow = false) {
    for (int i = 0; i < n; ++i) {
      list_.AddRow(follow);
      list_.SetCell(0, new Cell(&gone_));
      list_.SetCell(1, new Cell(&gone_, 10, 4));
    }
  }
  // A click as the root classes it, a second after the last.
  void Click(int x, int y) {
    clock_->Advance(1000);
    Root().LeftMouseDown(x, y);
    Root().LeftMouseUp(x, y);
  }

  TestBox box_{{0, 0, 640, 480}};
  CountingAction action_;
  ListUI list_{&action_};
  int gone_ = 0;
};

TEST_F(WidgetList, RowsScrollByTheArrowsAndTheWheel) {
  EXPECT_EQ(list_.RowPitch(), 15);
  EXPECT_EQ(list_.VisibleRows(), 6);
  AddRows(10);
  EXPECT_EQ(list_.nLineCount, 4u);
  for (int i = 0; i < 6; ++i) Click(310, 190);
  EXPECT_EQ(list_.nFirstLine, 3u);
  list_.nFirstLine = 2;
  Root().WheelUp(150, 150);
  Root().WheelUp(150, 150);
  EXPECT_EQ(list_.nFirstLine, 3u);
  for (int i = 0; i < 5; ++i) Click(310, 110);
  EXPECT_EQ(list_.nFirstLine, 0u);
  Root().WheelDown(150, 150);
  EXPECT_EQ(list_.nFirstLine, 0u);
  EXPECT_EQ(action_.executes, 0);  // the arrows select nothing

  // At 3 the rows 3 to 9 are drawn 15 apart, each centred in its row.
  list_.nFirstLine = 3;
  list_.Draw(nullptr);
  for (int row = 3; row < 10; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(list_.CellAt(0, row)->GetFrame().top, 100 + 15 * (row - 3) + 6 - 3);
    EXPECT_EQ(list_.CellAt(1, row)->GetFrame().top, 100 + 15 * (row - 3) + 6 - 2);
  }
}

TEST_F(WidgetList, ANewRowFollowsOnlyAListShowingItsEnd) {
  struct Case {
    uint32_t first;
    bool follow;
    uint32_t after;
  };
  for (const Case& c : {Case{3, true, 4}, Case{2, true, 2}, Case{3, false, 3}}) {
    SCOPED_TRACE(std::to_string(c.first) + (c.follow ? " follow" : ""));
    list_.Clear();
    AddRows(10);
    list_.nFirstLine = c.first;
    AddRows(1, c.follow);
    EXPECT_EQ(list_.nLineCount, 5u);
    EXPECT_EQ(list_.nFirstLine, c.after);
  }
  // A short list is at its end only when it shows all of it: 2 rows of 6.
  list_.Clear();
  AddRows(2, true);
  EXPECT_EQ(list_.nFirstLine, 0u);
}

TEST_F(WidgetList, TheGapAfterAColumnCountsAsTheNext) {
  struct Case {
    int x, column;
  };
  for (const Case& c : {Case{100, 0}, Case{199, 0}, Case{200, 1}, Case{253, 1}, Case{254, -1}}) {
    EXPECT_EQ(list_.ColumnAt(c.x, 150), c.column) << c.x;
  }
}

TEST_F(WidgetList, AClickOnARowSelectsItAndTellsTheAction) {
  AddRows(10);
  list_.nFirstLine = 3;
  Click(210, 100 + 15 + 5);  // the second visible row, column 1
  EXPECT_EQ(list_.GetSelectedRow(), list_.CellAt(0, 4));
  EXPECT_EQ(list_.GetSelectedColumn(), 1);
  EXPECT_EQ(action_.executes, 1);

  // A press alone does nothing; a double click acts on its second press.
  clock_->Advance(1000);
  Root().LeftMouseDown(150, 100);
  EXPECT_EQ(action_.executes, 1);
  EXPECT_EQ(action_.doubleClicks, 0);
  Root().LeftMouseUp(150, 100);
  EXPECT_EQ(action_.executes, 2);
  Root().LeftMouseDown(150, 100);
  EXPECT_EQ(action_.doubleClicks, 1);
  EXPECT_EQ(list_.GetSelectedRow(), list_.CellAt(0, 3));

  // Below the last row: nothing selected, nothing told.
  list_.Clear();
  AddRows(3);
  list_.lpSelected = list_.CellAt(0, 0);
  Click(150, 100 + 15 * 3 + 1);
  EXPECT_EQ(list_.GetSelectedRow(), nullptr);
  EXPECT_EQ(action_.executes, 2);
}

TEST_F(WidgetList, ClearDeletesEveryCellAndResetsTheScroll) {
  list_.Clear();  // empty: nothing changes
  EXPECT_EQ(list_.RowCount(), 0);
  AddRows(10);
  list_.nFirstLine = 3;
  list_.lpSelected = list_.CellAt(0, 5);
  list_.Clear();
  EXPECT_EQ(gone_, 20);
  EXPECT_EQ(list_.RowCount(), 0);
  EXPECT_EQ(list_.GetSelectedRow(), nullptr);
  EXPECT_EQ(list_.nFirstLine, 0u);
  EXPECT_EQ(list_.nLineCount, 0u);
}

TEST_F(WidgetList, SetCellTakesTheWidgetOnlyWhereThereIsACell) {
  // The fixture counts: the last cell is deleted by TearDown, after this
  // frame has gone.
  Cell early(&gone_);
  EXPECT_FALSE(list_.SetCell(0, &early));  // no row yet
  list_.AddRow(false);
  EXPECT_FALSE(list_.SetCell(2, &early));  // no such column
  EXPECT_FALSE(list_.SetCell(-1, &early));
  auto* first = new Cell(&gone_);
  EXPECT_TRUE(list_.SetCell(0, first));
  EXPECT_TRUE(list_.SetCell(0, first));  // the same one: kept
  EXPECT_EQ(gone_, 0);
  EXPECT_TRUE(list_.SetCell(0, new Cell(&gone_)));  // replaced: deleted
  EXPECT_EQ(gone_, 1);
  list_.SetColumnWidth(5, 10);  // outside the count: nothing
  list_.CentreColumn(-1);
}

TEST_F(WidgetList, CellsSitInTheirColumnsAndTheHighlightBehindTheSelectedRow) {
  list_.CentreColumn(0);
  AddRows(3);
  TestControl highlight({0, 0, 220, 13});
  highlight.SetSpriteName("Light");
  highlight.Show();
  list_.lpHighlight = &highlight;
  for (int row = 0; row < 3; ++row) {
    list_.CellAt(0, row)->SetSpriteName("Knob");
    list_.CellAt(0, row)->Show();
  }
  list_.lpSelected = list_.CellAt(0, 1);
  BackSurface->ColorFill(nullptr, 0);
  list_.Draw(nullptr);
  // Centred column: (100 - 20) / 2 in; the other at its left edge 104 in.
  EXPECT_EQ(list_.CellAt(0, 0)->GetFrame().left, 100 + 40);
  EXPECT_EQ(list_.CellAt(1, 0)->GetFrame().left, 100 + 104);
  EXPECT_EQ(list_.CellAt(0, 1)->GetFrame().top, 100 + 15 + 3);
  EXPECT_EQ(list_.CellAt(1, 1)->GetFrame().top, 100 + 15 + 4);
  // The highlight at the row's top-left, the cell drawn over it.
  EXPECT_EQ(highlight.GetFrame().left, 100);
  EXPECT_EQ(highlight.GetFrame().top, 115);
  EXPECT_EQ(At(100, 115), 21);
  EXPECT_EQ(At(140, 118), 30);
  EXPECT_EQ(At(140, 103), 30);  // an unselected row: no highlight around it
  EXPECT_EQ(At(100, 103), 0);
}

// An edit field scrolled by 30 with its caret, and a two-column list
// scrolled to its third row with the selected row highlighted, cut at its
// frame.
TEST_F(WidgetList, AnEditFieldAndAListInAPicture) {
  SetTextFont(12, 10);
  UseGoldenPalette();

  EditUI edit("", 256);
  edit.SetFrame(100, 60, 200, 72);
  edit.SetCaretEnabled(true);
  for (int i = 0; i < 13; ++i) edit.KeyPress("Morvane chat!"[i], 0);
  ASSERT_EQ(edit.GetScroll(), 30);
  box_.AddChild(&edit);

  TestControl highlight({0, 0, 220, 13});
  highlight.SetSpriteName("Light");
  highlight.Show();
  list_.lpHighlight = &highlight;
  const char* names[] = {"Aldric", "Brenna",  "Corwin", "Dagny",  "Edric",
                         "Fenna",  "Garrick", "Hilde",  "Isolde", "Jorund"};
  for (int i = 0; i < 10; ++i) {
    list_.AddRow(false);
    auto* name = new StaticTextUI();
    name->bCentred = false;
    name->SetText(names[i], 0xFFFFFF, 0, 0, 0);
    name->SetFrame(0, 0, name->GetTextObject()->TextWidth(), 12);
    list_.SetCell(0, name);
    auto* level = new StaticTextUI();
    level->SetText(std::to_string(10 + i * 7), 0xFFFFFF, 0, 0, 0);
    level->SetFrame(0, 0, 50, 12);
    list_.SetCell(1, level);
  }
  list_.nFirstLine = 2;
  list_.lpSelected = list_.CellAt(0, 4);

  BackSurface->ColorFill(nullptr, 0);
  Root().Draw(nullptr);  // the first frame: the caret switches on
  Root().Draw(nullptr);
  EXPECT_TRUE(ScreenMatchesGolden("widget_edit_list.png"));
  box_.RemoveChild(&edit);
}

}  // namespace
