// The widget base: drawing, the tooltip, children and the drag state.
#include <gtest/gtest.h>

#include "graphics/text/FontManager.h"
#include "graphics/text/TextObject.h"
#include "tests/ui/WidgetFixture.h"

namespace {

using namespace testing_support;

// These tests build small widget trees under the shared root and check them mostly by reading
// pixels back from the back surface, where each test sprite has its own colour indices. Recording
// widgets add what pixels cannot show: which calls arrived and whether a widget was destroyed. The
// root, the cursor, the drag state and the back surface are shared, so a test clears the surface
// before a draw whose blank pixels matter. Ordinary drawing and the overlay with the tooltips are
// separate passes.
TEST_F(WidgetTree, AWidgetDrawsItsSpriteAndItsVisibleChildrenFrontLast) {
  TestBox box({100, 100, 300, 250});
  TestControl low({110, 110, 114, 113}), high({112, 111, 116, 114}), hidden({120, 120, 124, 123});
  for (TestControl* c : {&low, &high, &hidden}) {
    c->SetSpriteName("Knob");
    c->Show();
    box.AddChild(c);
  }
  box.BringToFront(&high);
  hidden.Hide();
  Root().AddChild(&box);
  box.Show();  // no sprite name: no background
  BackSurface->ColorFill(nullptr, 0);
  Root().Draw(nullptr);
  EXPECT_EQ(At(100, 100), 0);
  EXPECT_EQ(At(110, 110), 30);
  // Both knobs cover this pixel. The low one would show its third column of the second row, 30 + 4
  // + 2 = 36, so 30 proves that the high one was drawn last.
  EXPECT_EQ(At(112, 111), 30);  // the front child over the other
  EXPECT_EQ(At(120, 120), 0);   // hidden

  box.SetSpriteName("Box");
  box.Show();
  Root().Draw(nullptr);
  EXPECT_EQ(At(100, 100), 21);
  // The box sprite has a 2-pixel frame of 21 around a fill of 20, so the corner and this inner
  // point tell the two apart.
  EXPECT_EQ(At(150, 150), 20);
  EXPECT_EQ(At(112, 111), 30);
}

TEST_F(WidgetTree, AMinimizedWidgetDrawsOnlyItsMinimizedForm) {
  TestBox box({0, 0, 200, 150});
  box.SetSpriteName("Box");
  box.Show();
  box.SetMinimized(true);
  box.Draw(nullptr);
  ASSERT_EQ(box.calls.size(), 1u);
  EXPECT_EQ(box.calls[0].what, "DrawMinimized");
  EXPECT_EQ(At(10, 10), 20);
  box.Hide();
  box.Draw(nullptr);
  EXPECT_EQ(box.calls.size(), 1u);
  // Cleared, the normal form is drawn again; the minimize event sets it.
  box.Show();
  box.SetMinimized(false);
  // The normal draw is not recorded, so the surface is cleared to make the frame colour at (0, 0)
  // the evidence for it.
  BackSurface->ColorFill(nullptr, 0);
  box.Draw(nullptr);
  EXPECT_EQ(box.calls.size(), 1u);
  EXPECT_EQ(At(0, 0), 21);
  box.GetMinimizeEvent()->Execute();
  EXPECT_TRUE(box.IsMinimized());
}

TEST_F(WidgetTree, DeleteChildDestroysTheChildAndRemoveChildDoesNot) {
  TestBox box({0, 0, 10, 10});
  bool removedGone = false, deletedGone = false;
  // The children are on the heap because DeleteChild destroys its argument; the flags outlive them
  // and are set by their destructors.
  auto* removed = new TestControl({}, &removedGone);
  auto* deleted = new TestControl({}, &deletedGone);
  box.AddChild(removed);
  box.AddChild(deleted);
  box.AddChild(removed);
  box.RemoveChild(removed);  // the first from the front
  // Three entries went in, since a repeated AddChild keeps both, and one call takes out a single
  // entry.
  EXPECT_EQ(box.GetChildren().size(), 2u);
  box.RemoveChild(removed);
  box.RemoveChild(removed);  // absent: nothing
  EXPECT_FALSE(removedGone);
  box.DeleteChild(deleted);
  EXPECT_TRUE(deletedGone);
  EXPECT_TRUE(box.GetChildren().empty());
  delete removed;
}

TEST_F(WidgetTree, TheTooltipStaysUntilTheMouseMoves50PixelsOrLeaves) {
  TestBox box({0, 0, 200, 200});
  Root().AddChild(&box);
  box.Show();
  box.lpHelpText = FontManager::GetInstance().CreateTextObject("Help");
  const int top = 100 - box.lpHelpText->FontHeight() - 2;

  BackSurface->ColorFill(nullptr, 0);
  box.lpHelpText->Draw(100, top, nullptr);
  const std::vector<uint8_t> expected = Screen();
  // A blank reference would let the comparisons below pass without any tooltip text.
  ASSERT_NE(expected, std::vector<uint8_t>(640 * 480, 0));

  struct Case {
    int x, y;
    bool shown;
  };
  // The offsets on the two axes are added: 24 + 25 = 49 keeps the tooltip, 25 + 25 = 50 ends it,
  // though the straight distance there is only about 35. The point (210, 100) is also outside the
  // box, whose right edge is 200.
  for (const Case& c : {Case{124, 125, true}, Case{100, 100, true}, Case{125, 125, false},
                        Case{210, 100, false}, Case{76, 100, true}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // Asked for again in each pass, because a case that ends the tooltip would leave none for the
    // next.
    box.SetHelpState(true, 100, 100);
    MouseDevice::SetPosition(c.x, c.y);
    BackSurface->ColorFill(nullptr, 0);
    Root().DrawOverlay(nullptr);
    EXPECT_EQ(box.IsHelpShown(), c.shown);
    EXPECT_EQ(Screen() == expected, c.shown);
  }
}

TEST_F(WidgetTree, OneDragAtATimeAndTheItemOnTheCursor) {
  TestControl item({100, 100, 131, 121}), other({0, 0, 5, 5});
  TestBox source({0, 0, 10, 10});
  item.SetSpriteName("Knob");
  item.Show();
  EXPECT_TRUE(GameUI::BeginDragState(&item, source.GetHideEvent(), &source));
  EXPECT_FALSE(GameUI::BeginDragState(&other, nullptr, nullptr));
  // The refused second drag must leave the item, event and source of the first untouched.
  EXPECT_EQ(GameUI::GetDragItem(), &item);
  EXPECT_EQ(GameUI::GetDragSourceEvent(), source.GetHideEvent());
  EXPECT_EQ(GameUI::GetDragSource(), &source);

  GameUI::BeginDrag(&item, 2, 2);
  int32_t x = 0, y = 0;
  MouseDevice::GetPosition(x, y);
  // The mouse is put at the middle of the item's frame plus the given offset: 100 + 31 / 2 + 2 =
  // 117 across and 100 + 21 / 2 + 2 = 112 down, halves rounded down.
  EXPECT_EQ(x, 117);
  EXPECT_EQ(y, 112);
  // The cursor shows the item's sprite with the hot spot (-15, -10).
  BackSurface->ColorFill(nullptr, 0);
  Cursor::GetInstance().Draw(x, y);
  // The picture starts at 117 - 15 = 102 and 112 - 10 = 102; being 4 x 3, it ends at (105, 104)
  // with its last colour, 41.
  EXPECT_EQ(At(102, 102), 30);
  EXPECT_EQ(At(105, 104), 41);
  EXPECT_EQ(At(101, 102), 0);

  GameUI::EndDragState();
  EXPECT_EQ(GameUI::GetDragItem(), nullptr);
  EXPECT_TRUE(GameUI::BeginDragState(&other, nullptr, nullptr));
}

TEST_F(WidgetTree, TheHideEventHidesItsOwnerAndTheEmptyEventDoesNothing) {
  TestBox box({0, 0, 10, 10});
  Root().AddChild(&box);
  box.Show();
  box.GetHideEvent()->Execute();
  EXPECT_FALSE(box.IsVisible());
  EmptyEvent* empty = EmptyEvent::GetInstance();
  EXPECT_EQ(empty, EmptyEvent::GetInstance());
  EXPECT_EQ(empty->GetOwner(), nullptr);
  EXPECT_FALSE(empty->OnDrop());
  empty->Execute();
}

// A label for the picture: a control that shows one text object.
class Label : public ControlUI {
 public:
  Label(platform::Rect frame, const char* text)
      : text_(FontManager::GetInstance().CreateTextObject(text)) {
    SetFrame(frame.left, frame.top, frame.right, frame.bottom);
  }
  // The label owns its text object and frees it here.
  ~Label() override { delete text_; }
  void Draw(DrawOptions* options) override {
    if (IsVisible()) text_->Draw(frame_.left, frame_.top, options);
  }

 private:
  TextObject* text_;
};

TEST_F(WidgetTree, ABoxWithAButtonALabelAndItsTooltip) {
  UseGoldenPalette();

  TestBox box({200, 150, 400, 300});
  box.SetSpriteName("Box");
  TestControl button({220, 260, 280, 280});
  button.SetSpriteName("Button");
  button.Show();
  Label label({220, 170, 380, 190}, "Inventory");
  box.AddChild(&button);
  box.AddChild(&label);
  Root().AddChild(&box);
  box.Show();
  button.lpHelpText = FontManager::GetInstance().CreateTextObject("Close the box");
  // The clock stands still between the press and the release that follow, so they count as a click
  // and bring up the help.
  clock_->Advance(1000);
  Root().RightMouseDown(240, 270);
  Root().RightMouseUp(240, 270);
  ASSERT_TRUE(button.IsHelpShown());
  // The overlay looks at the mouse device, which the button calls above do not set. The move of 5
  // + 2 = 7 pixels stays under the limit of 50, so the tooltip is still drawn.
  MouseDevice::SetPosition(245, 272);

  BackSurface->ColorFill(nullptr, 0);
  Root().Draw(nullptr);
  Root().DrawOverlay(nullptr);
  EXPECT_TRUE(ScreenMatchesGolden("widget_box.png"));
}

}  // namespace
