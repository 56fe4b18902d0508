/*
 * Drives a two-column ListControl with clicks, keys and held buttons and checks the selection, the
 * top row, the events given to its callback and the drawn pixels. Most events go straight to the
 * list, with the box passed along as the context for the callback. The callback appends to one
 * shared list of events, which tests clear after their preparing steps. Two heights are used: one
 * that text rows divide evenly and one that leaves a remainder.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/PngImage.h"
#include "platform/video/VideoPalette.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"
#include "tests/ui/BoxFixture.h"
#include "ui/ListControl.h"

namespace {

using namespace testing_support;

// An event the list gave its callback: type, a, the picked column (-1: b null).
struct ListEvent {
  uint32_t type;
  int32_t a;
  int32_t column;
  uint32_t at = 0;  // clock time
  // Leaves out the time, so the expected events in the table need not state one. The test of the
  // held button compares the times on their own.
  bool operator==(const ListEvent& o) const {
    return type == o.type && a == o.a && column == o.column;
  }
};

std::vector<ListEvent>& Events() {
  static std::vector<ListEvent> events;
  return events;
}

// The attach event is dropped because it comes from adding the list to its box and not from a
// user's action. A null b becomes -1, which marks moves by key or arrow, where no column was
// picked.
void RecordListEvent(uint32_t type, int32_t a, void* b, BoxPoint*, GameBox*, BoxControl*) {
  if (type == BoxEventAttached) return;
  Events().push_back({type, a, b ? *static_cast<int32_t*>(b) : -1, platform::NowMs()});
}

// A two-column list (widths 60 and 60) in a box at (100, 100); its record
// (10, 10, 210, 150) with text rows 14 high, so 10 rows are visible, at a
// pitch of 16. Scroll column 194 < x < 210, arrows 10 < y < 26 and 134 < y < 150.
class ListTest : public BoxTest {
 protected:
  explicit ListTest(int32_t bottom = 150) : box_({100, 100, 400, 400}) {
    auto record = std::make_unique<ControlRecord>();
    SetRect(*record, {10, 10, 210, bottom});
    // The list takes over the record here, so the style is changed through GetRecord afterwards
    // and no longer through the local pointer.
    list_.Attach(&RecordListEvent, std::move(record), 0);
    list_.GetRecord()->style.textHeight = 14;
    list_.SetColumnWidth(0, 60);
    list_.SetColumnWidth(1, 60);
    box_.AddControl(&list_);
    Events().clear();
  }
  // The data of a row is its index plus one, so that 0 can only mean that no row was found. The
  // second column carries no data of its own.
  void Fill(int rows, uint32_t colour = 0xFFFFFF) {
    for (int i = 0; i < rows; ++i) {
      const std::string text = std::string("r").append(std::to_string(i));
      list_.AddItem(text.c_str(), nullptr, uintptr_t(i + 1), 0, colour, colour);
      list_.AddItem("c", nullptr, 0, 1, colour, colour);
    }
  }
  int32_t Send(uint32_t type, int32_t a, BoxPoint p) {
    return list_.HandleEvent(type, a, nullptr, &p, &box_);
  }
  int32_t Key(int32_t key) {
    return list_.HandleEvent(BoxEventKeyDown, key, nullptr, nullptr, &box_);
  }

  TestBox box_;
  ListControl list_{2};
};

struct ListCase {
  const char* name;
  int rows;
  int downsFirst;  // Down keys before the event
  bool barOff;
  uint32_t type;
  int32_t key;
  BoxPoint point;
  int32_t result;
  uint32_t selected;
  uint32_t top;
  std::vector<ListEvent> events;
};

// The row comes from the distance to the record's top at 10, divided by the pitch of 16. A y of 31
// gives 21 / 16 = 1, and 79 gives 69 / 16 = 4, which is past the last of 3 rows. The columns end
// at 10 + 60 + 60 = 130, so a click at x 150 counts for the last one. After nine Downs row 9 is
// the last visible, and the tenth selects row 10 and moves the top row to 1.
const ListCase kListCases[] = {
    {"a click on the 5th visible row of 3 rows",
     3,
     0,
     false,
     BoxEventLeftClick,
     0,
     {20, 79},
     0,
     0,
     0,
     {}},
    {"a row click", 3, 0, false, BoxEventLeftClick, 0, {20, 31}, 1, 1, 0, {{100, 1, 0}}},
    {"right of the last column's span",
     3,
     0,
     false,
     BoxEventLeftClick,
     0,
     {150, 31},
     1,
     1,
     0,
     {{100, 1, 1}}},
    {"Down on the last visible row scrolls",
     15,
     9,
     false,
     BoxEventKeyDown,
     0x28,
     {},
     1,
     10,
     1,
     {{100, 10, -1}}},
    {"Up on row 0", 3, 0, false, BoxEventKeyDown, 0x26, {}, 1, 0, 0, {}},
    {"Down on the last row", 3, 2, false, BoxEventKeyDown, 0x28, {}, 1, 2, 0, {}},
    {"the scroll column between the arrows",
     15,
     0,
     false,
     BoxEventLeftClick,
     0,
     {200, 80},
     1,
     0,
     0,
     {}},
    {"the scroll column without the bar",
     15,
     0,
     true,
     BoxEventLeftClick,
     0,
     {200, 80},
     1,
     0,
     0,
     {}},
    {"the down arrow", 15, 0, true, BoxEventLeftClick, 0, {200, 140}, 1, 1, 0, {{100, 1, -1}}},
    {"another key", 3, 0, false, BoxEventKeyDown, 0x41, {}, 1, 0, 0, {{10, 0x41, -1}}},
    {"a right click", 3, 0, false, BoxEventRightClick, 0, {20, 31}, 0, 0, 0, {}},
};

class ListCases : public ListTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListCases, MovesTheSelectionAndTellsTheCallback) {
  const ListCase& c = GetParam();
  Fill(c.rows);
  for (int i = 0; i < c.downsFirst; ++i) Key(ListControl::kDownKey);
  if (c.barOff) list_.ClearOptions(ListControl::kOptionScrollBar);
  // The Down keys above have produced events of their own, which must not count towards the case.
  Events().clear();
  const int32_t result = c.type == BoxEventKeyDown ? Key(c.key) : Send(c.type, 0, c.point);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(list_.SelectedIndex(), c.selected);
  EXPECT_EQ(list_.TopRow(), c.top);
  EXPECT_EQ(Events(), c.events);
}

// Numbers the tests, since the names in the table contain spaces, which GoogleTest does not accept
// in a test name.
INSTANTIATE_TEST_SUITE_P(Cases, ListCases, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Fourteen drags arrive 20 ms apart, but only those at 0, 120 and 240 move the selection, which
// therefore ends at row 3.
TEST_F(ListTest, AHeldButtonOnAnArrowMovesOnceEvery120ms) {
  Fill(15);
  for (uint32_t t = 0; t <= 260; t += 20) {
    clock_->Set(t);
    EXPECT_EQ(Send(BoxEventDrag, 0, {200, 140}), 1);
  }
  std::vector<uint32_t> times;
  for (const ListEvent& e : Events()) times.push_back(e.at);
  EXPECT_EQ(times, (std::vector<uint32_t>{0, 120, 240}));
  EXPECT_EQ(list_.SelectedIndex(), 3u);
}

// With 10 visible rows, 13 Downs select row 13 and leave the top row at 4. After the refill the
// click at y 31 hits the second visible row, which is row 4 + 1 = 5, while the 5 new rows end at
// 4.
TEST_F(ListTest, AClickBelowTheRowsOfAShortRefillPicksNothing) {
  Fill(15);
  for (int i = 0; i < 13; ++i) Key(ListControl::kDownKey);
  ASSERT_EQ(list_.TopRow(), 4u);
  list_.Clear();  // keeps the top row
  Fill(5);
  Events().clear();
  EXPECT_EQ(Send(BoxEventLeftClick, 0, {20, 31}), 0);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(list_.GetItemData(-1, 0), 0u);  // the selection points past the rows
}

TEST_F(ListTest, APictureTallerThanThePictureRowRaisesItToItsHeightPlusTwo) {
  SpriteHandle twenty;
  twenty.Load("Picture 20");
  list_.GetRecord()->style.rowHeight = 10;
  // Without a text height the list uses the picture row height, which is the one that grows with
  // the picture.
  list_.GetRecord()->style.textHeight = 0;
  EXPECT_EQ(list_.AddItem(nullptr, &twenty, 0, 0, 0, 0), 1);
  EXPECT_EQ(list_.GetRecord()->style.rowHeight, 22u);
  EXPECT_EQ(list_.RowHeight(), 22u);
  EXPECT_EQ(list_.VisibleRows(), 6u);                     // 140 / 22
  EXPECT_EQ(list_.AddItem("t", nullptr, 0, 5, 0, 0), 0);  // no such column
  twenty.Release();
}

class TallListTest : public ListTest {
 protected:
  TallListTest() : ListTest(135) {}  // 125 high
};

// The number of visible rows is counted with the text height, 125 / 14 = 8, while rows are placed
// at the pitch of 16, so the eighth starts at 7 * 16 = 112 and ends at 126. Only that row is
// white, so the white bounds show where it was drawn.
TEST_F(TallListTest, EightRowsOf14CountAsVisibleAndTheEighthReachesPastTheBottom) {
  for (int i = 0; i < 9; ++i) list_.AddItem("x", nullptr, 0, 0, i == 7 ? 0xFFFFFF : 0, 0);
  EXPECT_EQ(list_.VisibleRows(), 8u);
  list_.ClearOptions(ListControl::kOptionScrollBar);
  list_.Draw();
  const PixelRect white = Bounds(kWhite);
  // 112 below the record's top, 14 high: past its bottom at 125. Glyphs
  // start 4 below their cell's top.
  EXPECT_EQ(white.top, 100 + 10 + 112 + 4);
}

// The thumb moves evenly from 16 for the first row to 93 for the last of 10 rows. Row 4 lies at 16
// + 77 * 4 / 9, which truncates to 50.
TEST_F(TallListTest, TheThumbFollowsTheSelection) {
  Fill(10);
  const struct {
    int downs;
    int32_t below;  // the thumb's top below the record's top
  } cases[] = {{0, 16}, {4, 50}, {9, 93}};
  // Moves without a box change the selection but call nobody, which lets the loop return to row 0
  // without filling the event list.
  for (const auto& c : cases) {
    while (list_.SelectedIndex() > 0) list_.SelectPrevious(nullptr);
    for (int i = 0; i < c.downs; ++i) list_.SelectNext(nullptr);
    EXPECT_EQ(list_.ThumbTop() - 10, c.below) << c.downs;
  }
  EXPECT_TRUE(Events().empty());  // no box given
  // The last case has left the selection on row 9, the end of the list, so this changes nothing,
  // and the step back reports row 8.
  list_.SelectNext(&box_);
  EXPECT_TRUE(Events().empty());  // at the end already
  list_.SelectPrevious(&box_);
  EXPECT_EQ(Events(), (std::vector<ListEvent>{{100, 8, -1}}));
}

TEST_F(TallListTest, MatchesItsGoldenImageWithItsBar) {
  // The entries are kept because the drawn image holds palette indices and needs the same colours
  // again when it is compared.
  const auto entries = SetShadePalette();
  list_.GetRecord()->style.fillColor = 120;
  list_.GetRecord()->style.transparent = 0;
  for (int i = 0; i < 12; ++i) {
    const std::string text = "Row " + std::to_string(i);
    list_.AddItem(text.c_str(), nullptr, 0, 0, 0x808080, 0xFFFFFF);
    list_.AddItem(i % 2 ? "odd" : "even", nullptr, 0, 1, 0x808080, 0xFFFFFF);
  }
  // Row 3 is still within the 8 visible rows, so the image shows the selection and the bar without
  // any scrolling.
  for (int i = 0; i < 3; ++i) list_.SelectNext(nullptr);
  box_.Draw();

  EXPECT_TRUE(MatchesGolden((SourceFolderOf(__FILE__) / "golden" / "list_with_bar.png").string(),
                            BackImage(entries)));
}

}  // namespace
