/*
 * Checks how plain, text and timed controls take over their record, which events they pass to
 * their callback and what they draw. The event tests attach RecordCall, which appends to the one
 * list behind RecordedCalls(), so a test clears that list before the step it counts. The drawing
 * tests go from Attach through AddControl to Draw, then read the back surface with Drawn() or
 * Bounds(). Attach with id assignment resets the style, so styles are written through GetRecord()
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/ui/BoxFixture.h"
#include "ui/BoxControl.h"
#include "ui/TextControl.h"
#include "ui/TimedControl.h"

namespace {

using namespace testing_support;

std::unique_ptr<ControlRecord> RecordAt(PixelRect rect, uint8_t state = 0) {
  auto record = std::make_unique<ControlRecord>();
  SetRect(*record, rect);
  record->state = state;
  return record;
}

using Pixels = std::set<std::tuple<int, int, int>>;

// Imitates a held button with a drag every 20 ms. The wait restarts at the drag that last fired
// and follows no fixed grid: an interval of 50 fires at 60, the first tick past it, and then at
// 120, not at 100.
TEST_F(BoxTest, TimedControlRepeatsADragOncePerInterval) {
  struct Case {
    uint32_t start;
    uint16_t interval;  // 0: the default
    uint32_t span;
    std::vector<uint32_t> fired;  // ms after the start
  } cases[] = {
      {0, 0, 260, {0, 120, 240}},
      {0, 50, 130, {0, 60, 120}},
      {0xFFFFFFC0u, 0, 260, {0, 120, 240}},  // across the wrap
      {12345, 0, 100, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    TestBox box;
    TimedControl button;
    button.Attach(RecordCall, RecordAt({0, 0, 20, 20}), 1);
    box.AddControl(&button);
    if (c.interval) button.SetInterval(c.interval);
    RecordedCalls().clear();
    std::vector<uint32_t> fired;
    BoxPoint p{5, 5};
    for (uint32_t t = 0; t <= c.span; t += 20) {
      // The third case starts 64 ms before the 32-bit clock wraps, so 120 ms later the clock reads
      // 56. The elapsed time has to come from an unsigned difference; comparing the raw times
      // would break the repeat here.
      clock_->Set(c.start + t);
      const size_t before = RecordedCalls().size();
      // The answer is 1 even for a drag that does not fire, so only a longer call list shows that
      // the callback ran.
      EXPECT_EQ(button.HandleEvent(BoxEventDrag, 0, nullptr, &p, &box), 1);
      if (RecordedCalls().size() > before) fired.push_back(t);
    }
    EXPECT_EQ(fired, c.fired);
  }
}

// A right click is answered with 1 but never reaches the callback, while a left click calls it at
// once. The attach event only sets the owner and is answered with 0.
TEST_F(BoxTest, TimedControlAnswersClicksAndTheAttach) {
  TestBox box, other;
  TimedControl button;
  button.Attach(RecordCall, RecordAt({0, 0, 20, 20}), 1);
  BoxPoint p{5, 5};
  EXPECT_EQ(button.HandleEvent(BoxEventRightClick, 0, nullptr, &p, &box), 1);
  EXPECT_TRUE(RecordedCalls().empty());
  EXPECT_EQ(button.HandleEvent(BoxEventLeftClick, 0, nullptr, &p, &box), 1);
  ASSERT_EQ(RecordedCalls().size(), 1u);
  EXPECT_EQ(RecordedCalls()[0].type, BoxEventLeftClick);
  EXPECT_EQ(RecordedCalls()[0].control, &button);
  RecordedCalls().clear();
  EXPECT_EQ(button.HandleEvent(BoxEventAttached, 0, &other, nullptr, &other), 0);
  EXPECT_EQ(button.GetOwner(), &other);
  EXPECT_TRUE(RecordedCalls().empty());
  // Anything else goes to the callback.
  EXPECT_EQ(button.HandleEvent(BoxEventClosing, 0, nullptr, nullptr, &other), 1);
  EXPECT_EQ(RecordedCalls().size(), 1u);
}

// Each record starts with both state bits, an id, extras and a style set, so every value checked
// below shows that Attach replaced it and did not merely leave a default.
TEST_F(BoxTest, AttachWithIdAssignmentGivesFreshRecordsAndSetsEachKindsBits) {
  BoxControl plain;
  TextControl text;
  TimedControl timed;
  BoxControl* controls[] = {&plain, &text, &timed};
  const uint8_t bits[] = {0, 0, kEventBit};
  int32_t lastId = 0;
  for (int i = 0; i < 3; ++i) {
    auto record = RecordAt({1, 2, 3, 4}, kFocusBit | kEventBit);
    record->id = 999;
    record->extra = {5, 6, 7, 8};
    record->style.fillColor = 3;
    record->style.text = "old";
    EXPECT_EQ(controls[i]->Attach(RecordCall, std::move(record), 1), 1);
    const ControlRecord& r = *controls[i]->GetRecord();
    // Only the order of the ids is checked, not their values, so the test does not depend on where
    // the numbering starts.
    EXPECT_GT(r.id, lastId) << "ids run up";
    lastId = r.id;
    EXPECT_EQ(r.state, bits[i]);
    EXPECT_EQ(r.extra, (std::array<int32_t, 4>{}));
    EXPECT_EQ(r.style.fillColor, 194u);
    EXPECT_TRUE(r.style.text.empty());
    EXPECT_EQ(r.left, 1) << "the rectangle is the box's";
  }
  EXPECT_GE(lastId, 3);
}

// With 0 as the last argument the id, the caption and a plain control's state survive, but the
// extras are cleared all the same.
TEST_F(BoxTest, AttachWithoutIdAssignmentKeepsTheCallersRecord) {
  BoxControl plain;
  TimedControl timed;
  for (BoxControl* c : {static_cast<BoxControl*>(&plain), static_cast<BoxControl*>(&timed)}) {
    auto record = RecordAt({1, 2, 3, 4}, kFocusBit);
    record->id = 42;
    record->extra = {5, 6, 7, 8};
    record->style.text = "kept";
    c->Attach(RecordCall, std::move(record), 0);
    const ControlRecord& r = *c->GetRecord();
    EXPECT_EQ(r.id, 42);
    EXPECT_EQ(r.extra, (std::array<int32_t, 4>{}));
    EXPECT_EQ(r.style.text, "kept");
  }
  EXPECT_EQ(plain.GetRecord()->state, kFocusBit);
  // The state is overwritten, not combined: the focus bit (1) passed in is gone and only the event
  // bit (2) is left.
  EXPECT_EQ(timed.GetRecord()->state, kEventBit) << "the repeat button always takes events";
}

// Attaching with ids leaves the state of plain and text controls at 0, so clicks and keys pass
// them by. The attach and closing events reach them regardless, in the order they were added.
TEST_F(BoxTest, ControlsAttachedWithIdsSeeOnlyBroadcasts) {
  TestBox box;
  BoxControl plain;
  TextControl text;
  plain.Attach(RecordCall, RecordAt({0, 0, 50, 50}), 1);
  text.Attach(RecordCall, RecordAt({0, 0, 50, 50}), 1);
  SetRect(*plain.GetRecord(), {0, 0, 50, 50});
  SetRect(*text.GetRecord(), {0, 0, 50, 50});
  box.AddControl(&plain);
  box.AddControl(&text);
  ASSERT_EQ(RecordedCalls().size(), 2u);
  EXPECT_EQ(RecordedCalls()[0].type, BoxEventAttached);
  EXPECT_EQ(plain.GetOwner(), &box);
  EXPECT_EQ(text.GetOwner(), &box);
  RecordedCalls().clear();

  BoxPoint p{10, 10};
  for (uint32_t type : {BoxEventLeftClick, BoxEventDoubleClick, BoxEventRightClick}) {
    EXPECT_EQ(box.HandleEvent(type, 0, nullptr, &p), 0);
  }
  EXPECT_EQ(box.HandleEvent(BoxEventKeyDown, 'A', nullptr, nullptr), 0);
  EXPECT_TRUE(RecordedCalls().empty());
  EXPECT_EQ(box.HandleEvent(BoxEventClosing, 0, nullptr, nullptr), 1);
  ASSERT_EQ(RecordedCalls().size(), 2u);
  EXPECT_EQ(RecordedCalls()[0].control, &plain);
  EXPECT_EQ(RecordedCalls()[1].control, &text);

  // Enabled, the same click reaches them.
  plain.SetEnabled(1);
  RecordedCalls().clear();
  // Both controls cover the same rectangle, but only the plain one was enabled, so it alone gets
  // the click.
  EXPECT_EQ(box.HandleEvent(BoxEventLeftClick, 0, nullptr, &p), 1);
  ASSERT_EQ(RecordedCalls().size(), 1u);
  EXPECT_EQ(RecordedCalls()[0].control, &plain);
  plain.SetEnabled(0);
  EXPECT_EQ(plain.GetRecord()->state, 0);
}

class ControlDrawing : public BoxTest {
 protected:
  // Drawn() leaves out colour 0, so a box filled with it adds nothing to the pixels compared.
  ControlDrawing() { box_.Style().fillColor = 0; }
  // Attached to a record at (20, 30, 120, 62) of the box at (10, 10).
  template <class Control>
  void Add(Control& control, int32_t transparent, bool sprite, uint32_t fill = 0) {
    control.Attach(RecordCall, RecordAt({}), 1);
    ControlRecord& r = *control.GetRecord();
    SetRect(r, {20, 30, 120, 62});
    r.style.transparent = transparent;
    r.style.sprite = sprite ? &panel_ : nullptr;
    r.style.fillColor = fill;
    box_.AddControl(&control);
  }
  TestBox box_{{10, 10, 300, 200}};
};

TEST_F(ControlDrawing, PicturesFollowTheTransparentFlagExceptOnTheRepeatButton) {
  // A plain control shows its picture only when not transparent and never fills. The repeat button
  // shows a picture whatever the flag says, and uses the fill colour only when it has no picture
  // and is not transparent.
  struct Case {
    bool timed;
    int32_t transparent;
    bool sprite;
    uint32_t fill;
    const char* drawn;  // "picture", "fill" or "nothing"
  } cases[] = {
      {false, 1, true, 0, "nothing"},  {false, 0, true, 0, "picture"},
      {true, 1, true, 0, "picture"},   {true, 0, true, 9, "picture"},
      {true, 0, false, 9, "fill"},     {true, 1, false, 9, "nothing"},
      {false, 0, false, 9, "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timed << c.transparent << c.sprite << c.fill);
    ClearBack();
    TestBox box({10, 10, 300, 200});
    box.Style().fillColor = 0;
    BoxControl plain;
    TimedControl timed;
    BoxControl& control = c.timed ? timed : plain;
    control.Attach(nullptr, RecordAt({}), 1);
    ControlRecord& r = *control.GetRecord();
    SetRect(r, {20, 30, 120, 62});
    r.style.transparent = c.transparent;
    r.style.sprite = c.sprite ? &panel_ : nullptr;
    r.style.fillColor = c.fill;
    box.AddControl(&control);
    box.Draw();
    Pixels expected;
    if (std::string(c.drawn) == "picture") {
      // The picture starts at the box corner plus the record corner, (10 + 20, 10 + 30) = (30,
      // 40); the sprite's own offsets of 7 and 9 play no part. The set is compared whole, so a
      // fill of 9 around the picture would fail.
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) expected.insert({30 + x, 40 + y, 1 + y * 4 + x});
    } else if (std::string(c.drawn) == "fill") {
      // Right and bottom are exclusive: the record's 120 and 62 become 130 and 72 on the surface,
      // so the last pixel filled is (129, 71).
      for (int y = 40; y < 72; ++y)
        for (int x = 30; x < 130; ++x) expected.insert({x, y, 9});
    }
    EXPECT_EQ(Drawn(), expected);
  }
}

TEST_F(ControlDrawing, HiddenControlsAndControlsWithoutAnOwnerDrawNothing) {
  TimedControl hidden, loose;
  Add(hidden, 0, false, 9);
  hidden.SetHidden(1);
  EXPECT_EQ(hidden.IsHidden(), 1);
  box_.Draw();
  EXPECT_TRUE(Drawn().empty());
  // This button is never added to a box, so it has no owner. It gets a fill and a caption so that
  // there would be something to see if it drew.
  loose.Attach(nullptr, RecordAt({0, 0, 10, 10}), 1);
  loose.GetRecord()->style.transparent = 0;
  loose.GetRecord()->style.fillColor = 9;
  loose.GetRecord()->style.text = "x";
  loose.Draw();
  EXPECT_TRUE(Drawn().empty());
}

// The caption appears even though the control is transparent and has no picture. Its bounds end at
// 95, not 96, because a character fills only 7 of the 8 columns of its cell.
TEST_F(ControlDrawing, ACaptionIsCentredInItsRecord) {
  BoxControl control;
  Add(control, 1, false);
  control.GetRecord()->style.text = "abcd";
  box_.Draw();
  // Centre (80, 56); the 32 x 16 cell from (64, 48); boxes in rows 52 to 59.
  EXPECT_EQ(Bounds(kWhite), (PixelRect{64, 52, 95, 60}));
}

// The caption is placed against the record's left edge, not within its width. For the 16 pixels of
// "ab" and the edge at 30, alignment 3 ends there (14), 1 is centred on it (22), and 2 and 0 start
// there (30).
TEST_F(ControlDrawing, TextControlsPlaceTheCaptionByAlignment) {
  struct Case {
    uint8_t alignment;
    int32_t left;  // of the 16-pixel cell of "ab"; the record's left edge is at 30
  } cases[] = {{3, 14}, {1, 22}, {2, 30}, {0, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.alignment));
    ClearBack();
    TestBox box({10, 10, 300, 200});
    box.Style().fillColor = 0;
    TextControl text;
    text.Attach(nullptr, RecordAt({}), 1);
    SetRect(*text.GetRecord(), {20, 30, 120, 62});
    text.GetRecord()->style.text = "ab";
    text.GetRecord()->style.transparent = 0;
    text.GetRecord()->style.sprite = &panel_;
    text.SetAlignment(c.alignment);
    box.AddControl(&text);
    box.Draw();
    // The top of the cell at the record's top (40); no picture, no fill.
    EXPECT_EQ(Bounds(kWhite), (PixelRect{c.left, 44, c.left + 15, 52}));
    // Two characters of 7 x 8 pixels make 112. Any pixel of the panel would raise the count,
    // although the sprite is set and the control is not transparent.
    EXPECT_EQ(Drawn().size(), 2u * 7 * 8);
  }
}

}  // namespace
