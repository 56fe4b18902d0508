// The leaf widgets: buttons, pictures, labels and edit fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/DrawOptions.h"
#include "graphics/text/TextObject.h"
#include "tests/ui/WidgetFixture.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/EditUI.h"
#include "ui/widgets/GraphUI.h"
#include "ui/widgets/StaticTextUI.h"

namespace {

using namespace testing_support;

// Sends events straight to the button first, then through the root, so both the button's own
// answers and the routing to it are covered.
TEST_F(WidgetTree, AButtonRunsItsActionOnTheReleaseAlone) {
  CountingAction action;
  TestBox box({0, 0, 200, 200});
  ButtonUI button(&action, "Close");
  button.SetFrame(10, 10, 60, 30);
  box.AddChild(&button);
  Root().AddChild(&box);
  box.Show();
  EXPECT_TRUE(button.IsVisible());
  EXPECT_TRUE(button.LeftMouseDown(20, 20));
  EXPECT_EQ(action.executes, 0);
  EXPECT_TRUE(button.LeftMouseUp(20, 20));
  EXPECT_EQ(action.executes, 1);
  // Pressed elsewhere, released on the button: it runs.
  Root().LeftMouseDown(150, 150);
  // The press at (150, 150) was inside the box but outside the button's frame of 10 to 60 by 10 to
  // 30, so the count reaches 2 without a press on the button.
  Root().LeftMouseUp(20, 20);
  EXPECT_EQ(action.executes, 2);
  EXPECT_EQ(button.GetName(), "Close");
}

TEST_F(WidgetTree, APictureWidgetDrawsOnlyItsPicture) {
  // Declared before the widget that will point at it, so it is destroyed after that widget.
  SpriteHandle knob;
  knob.Load("Knob");
  GraphUI item;
  item.SetFrame(50, 60, 90, 90);
  item.SetSpriteName("Box");
  item.Show();
  TestControl child({70, 70, 74, 73});
  child.SetSpriteName("Knob");
  child.Show();
  item.AddChild(&child);

  BackSurface->ColorFill(nullptr, 0);
  item.Draw(nullptr);  // no picture: a widget's drawing
  EXPECT_EQ(At(50, 60), 21);
  EXPECT_EQ(At(70, 70), 30);

  item.lpPicture = &knob;
  EXPECT_EQ(item.GetSprite(), &knob);
  BackSurface->ColorFill(nullptr, 0);
  item.Draw(nullptr);
  EXPECT_EQ(At(50, 60), 30);
  // Offset (3, 2) from the frame's corner still lies in the picture; offset 4 on the next line is
  // just past its right edge.
  EXPECT_EQ(At(53, 62), 41);
  EXPECT_EQ(At(54, 60), 0);  // no background
  EXPECT_EQ(At(70, 70), 0);  // no children
  // Its parent tests the hidden flag, the picture itself does not.
  item.Hide();
  BackSurface->ColorFill(nullptr, 0);
  item.Draw(nullptr);
  EXPECT_EQ(At(50, 60), 30);
}

TEST_F(WidgetTree, ALabelIsCentredInItsFrameOrAtItsTopLeftAndClipped) {
  SetTextFont(13, 41);  // "X": 41 wide, 13 high
  StaticTextUI label;
  label.SetFrame(100, 100, 200, 120);
  label.SetText("X", 0xFFFFFF, 0, 0, 0);
  TextObject* text = label.GetTextObject();
  ASSERT_EQ(text->TextWidth(), 41);
  ASSERT_EQ(text->FontHeight(), 13);
  // Gives the reference picture: the text object drawn directly at a known position on a cleared
  // surface, without the label's own placement.
  auto drawnAt = [&](int x, int y, const platform::Rect* clip) {
    DrawOptions o;
    o.clip = clip;
    BackSurface->ColorFill(nullptr, 0);
    text->Draw(x, y, clip ? &o : nullptr);
    return Screen();
  };
  BackSurface->ColorFill(nullptr, 0);
  label.Draw(nullptr);
  // Frame and text are halved separately in whole numbers: 100 + 100/2 - 41/2 = 130 across and 100
  // + 20/2 - 13/2 = 104 down. Halving the difference instead would give 129 and 103.
  EXPECT_EQ(Screen(), drawnAt(130, 104, nullptr));
  label.bCentred = false;
  BackSurface->ColorFill(nullptr, 0);
  label.Draw(nullptr);
  EXPECT_EQ(Screen(), drawnAt(100, 100, nullptr));
  const platform::Rect clip{100, 100, 120, 106};
  DrawOptions options;
  options.clip = &clip;
  BackSurface->ColorFill(nullptr, 0);
  label.Draw(&options);
  // Copied because each drawnAt call clears the surface and draws over it, and this picture is
  // compared twice.
  const std::vector<uint8_t> clipped = Screen();
  EXPECT_EQ(clipped, drawnAt(100, 100, &clip));
  // Shows that the clip really cuts something; otherwise the check above would also pass if both
  // drawings ignored it.
  EXPECT_NE(clipped, drawnAt(100, 100, nullptr));
}

// Typing, as keys reach a focused field.
struct KeyCase {
  const char* name;
  int maxLength;
  std::string start;
  std::vector<std::pair<int, int>> keys;  // key, flag
  std::string text;
  // The expected index after the last key; in each case here it equals the length of the expected
  // text.
  int caret;
};

TEST_F(WidgetTree, EditKeysChangeTheTextAndTheCaret) {
  // One key more than the maximum of 256, so the last must be dropped; the 17 keys below do the
  // same for a maximum of 16.
  std::vector<std::pair<int, int>> many(257, {'a', 0});
  std::vector<std::pair<int, int>> seventeen(17, {'b', 0});
  // In the last row 0x141 keeps only 0x41, which is 'A', and a flag of 0x100 does not suppress the
  // 'b' although a flag of 1 suppresses keys in the row before.
  const KeyCase cases[] = {
      {"the 256th character in, the 257th out", 256, "", many, std::string(256, 'a'), 256},
      {"a maximum of 16", 16, "", seventeen, std::string(16, 'b'), 16},
      {"Backspace on one character", 256, "a", {{8, 0}}, "", 0},
      {"Backspace on none", 256, "", {{8, 0}}, "", 0},
      {"Backspace on more", 256, "abc", {{8, 0}}, "ab", 2},
      {"Return and 0 change nothing", 256, "ab", {{13, 0}, {0, 0}, {0x100, 0}}, "ab", 2},
      {"a flag ignores the key", 256, "ab", {{'c', 1}, {8, 1}}, "ab", 2},
      {"the low byte is typed", 256, "", {{0x141, 0}, {'b', 0x100}}, "Ab", 2},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditUI edit("", 256);
    edit.SetFrame(0, 0, 100, 20);
    edit.SetMaxLength(c.maxLength);
    edit.SetText(c.start);
    // A key is reported as taken even when it changes nothing, such as Backspace on empty text or
    // a character beyond the maximum.
    for (const auto& [key, flag] : c.keys) EXPECT_TRUE(edit.KeyPress(key, flag));
    EXPECT_EQ(edit.GetText(), c.text);
    EXPECT_EQ(edit.GetCaretIndex(), c.caret);
  }
}

TEST_F(WidgetTree, AnEditFieldScrollsToShowTheEndOfItsText) {
  SetTextFont(12, 10);  // 10 pixels a character
  EditUI edit("", 256);
  edit.SetFrame(100, 200, 200, 220);
  for (int i = 0; i < 13; ++i) edit.KeyPress('w', 0);
  // 13 characters of 10 pixels make 130, which is 30 more than the field's width of 100.
  EXPECT_EQ(edit.GetScroll(), 30);
  EXPECT_EQ(edit.GetCaret()->GetFrame().left, 100 + 130 - 30);

  // Drawn from left - 30, clipped to the field.
  BackSurface->ColorFill(nullptr, 0);
  edit.Draw(nullptr);
  const std::vector<uint8_t> field = Screen();
  const platform::Rect frame{100, 200, 200, 220};
  DrawOptions o;
  o.clip = &frame;
  BackSurface->ColorFill(nullptr, 0);
  // The text starts at 100 - 30 = 70, left of the field, so only the clip keeps the pixel at x =
  // 99 dark.
  edit.GetTextObject()->Draw(70, 200, &o);
  EXPECT_EQ(field, Screen());
  EXPECT_EQ(At(99, 205), 0);

  for (int i = 0; i < 3; ++i) edit.KeyPress(8, 0);
  EXPECT_EQ(edit.GetScroll(), 0);  // 100 pixels: it fits
  edit.KeyPress('w', 0);
  // 11 characters make 110 pixels, 10 too many; the scroll follows the text both ways as it grows
  // and shrinks.
  EXPECT_EQ(edit.GetScroll(), 10);
  edit.SetText("hi");
  EXPECT_EQ(edit.GetScroll(), 0);
  EXPECT_EQ(edit.GetCaretIndex(), 2);
  EXPECT_EQ(edit.GetCaret()->GetFrame().left, 120);
  edit.SetFrame(300, 310, 400, 330);
  // Setting the frame puts the caret at the new top-left corner; the 20 pixels of "hi" are not
  // added.
  EXPECT_EQ(edit.GetCaret()->GetFrame().left, 300);
  EXPECT_EQ(edit.GetCaret()->GetFrame().top, 310);
}

// Whether a frame drawn at each time shows the caret.
std::vector<bool> CaretFrames(EditUI& edit, platform::ManualClock& clock,
                              const std::vector<uint32_t>& times,
                              const std::function<void(uint32_t)>& before = {}) {
  std::vector<bool> shown;
  // Read once for all frames, so the callback must not move the caret.
  const platform::Rect caret = edit.GetCaret()->GetFrame();
  for (uint32_t t : times) {
    clock.Set(t);
    // Runs after the clock is set and before the drawing, so a click made here carries time t and
    // can affect this very frame.
    if (before) before(t);
    BackSurface->ColorFill(nullptr, 0);
    edit.Draw(nullptr);
    const std::vector<uint8_t> screen = BackSurface.Get()->CopyPixels();
    bool any = false;
    // The surface was cleared to 0 and the fields passed in are empty, so a nonzero pixel in this
    // rectangle is the caret. A screen row is 640 bytes.
    for (int y = caret.top; y < caret.bottom; ++y)
      for (int x = caret.left; x < caret.right; ++x) any = any || screen[y * 640 + x] != 0;
    shown.push_back(any);
  }
  return shown;
}

TEST_F(WidgetTree, TheCaretBlinksWhileItsFieldIsFocused) {
  TestBox box({0, 0, 640, 480});
  EditUI edit("", 256);
  edit.SetFrame(300, 300, 400, 320);  // empty: the caret at the frame's left
  edit.SetOwner(&box);
  edit.SetCaretEnabled(true);
  box.AddChild(&edit);
  Root().AddChild(&box);
  box.Show();
  // The expected values fit a state that flips after a frame is drawn, once 300 ms have passed: on
  // after the frame at 0, off after 300, on after 600. Hence the frames at 0 and 600 are still
  // dark and the one at 300 is still lit.
  const std::vector<uint32_t> times = {0, 100, 300, 400, 600, 700};
  {
    platform::ScopedManualClock clock(0);
    Root().LeftMouseDown(310, 305);  // focuses the field
    EXPECT_EQ(CaretFrames(edit, clock.clock(), times),
              (std::vector<bool>{false, true, true, false, false, true}));
  }
  {
    // Not focused: never drawn; focused at 400, it follows the same phases.
    EditUI other("", 256);
    other.SetFrame(300, 300, 400, 320);
    other.SetOwner(&box);
    other.SetCaretEnabled(true);
    platform::ScopedManualClock clock(0);
    EXPECT_EQ(CaretFrames(other, clock.clock(), times,
                          [&](uint32_t t) {
                            if (t != 400) return;
                            // Both fields have the same frame, and the child added last is the one
                            // hit, so the click focuses this field and not the first.
                            box.AddChild(&other);
                            Root().LeftMouseDown(310, 305);
                          }),
              (std::vector<bool>{false, false, false, false, false, true}));
    // The box outlives this field, so it must let go of it before the block ends.
    box.RemoveChild(&other);
  }
  {
    // The clock wraps during this run: 0x10, 0x30 and 0x40 come 272, 304 and 320 ms after the
    // first frame, so elapsed time has to be an unsigned 32-bit difference.
    platform::ScopedManualClock clock(0xFFFFFF00u);
    EditUI late("", 256);
    late.SetFrame(300, 300, 400, 320);
    late.SetCaretEnabled(true);  // no owner: always focused
    EXPECT_EQ(CaretFrames(late, clock.clock(), {0xFFFFFF00u, 0x10, 0x30, 0x40}),
              (std::vector<bool>{false, true, true, false}));
  }
}

}  // namespace
