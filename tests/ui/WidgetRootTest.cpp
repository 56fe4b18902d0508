// The root of the widget tree: click classing, routing, keys, the draw
// order, the UI lock and the root's place in the client (the mouse event
// queue, the quit routine).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/CAutoLock.h"
#include "core/ThreadControl.h"
#include "graphics/text/TextObject.h"
#include "input/MouseEventQueue.h"
#include "tests/support/Eventually.h"
#include "tests/ui/WidgetFixture.h"

namespace {

using namespace testing_support;
using platform::Rect;

// A box over the whole screen with one control over all of it, which sees
// the click state of every event.
TEST_F(WidgetTree, PressesAndReleasesOfBothButtonsAreClassedByTheirTiming) {
  enum Kind { kLeftDown, kLeftUp, kRightDown, kRightUp };
  struct Event {
    uint32_t ms;
    Kind kind;
    int32_t seen;
  };
  struct Timeline {
    const char* name;
    std::vector<Event> events;
  };
  const Timeline timelines[] = {
      {"click, double click, reset",
       {{0, kLeftDown, 0},
        {100, kLeftUp, 1},
        {200, kLeftDown, 2},
        {260, kLeftUp, 2},
        {600, kLeftDown, 0}}},
      {"held too long", {{0, kLeftDown, 0}, {300, kLeftUp, 0}}},
      {"the buttons share the state", {{0, kLeftDown, 0}, {50, kLeftUp, 1}, {150, kRightDown, 2}}},
      {"no press yet", {{100, kLeftUp, 0}}},
      {"no press yet, late", {{0xFFFFFF00u, kRightUp, 0}}},
      {"across the wrap", {{0xFFFFFFC0u, kLeftDown, 0}, {0x40, kLeftUp, 1}}},
  };
  for (const Timeline& t : timelines) {
    SCOPED_TRACE(t.name);
    ResetShared();
    TestBox box({0, 0, 640, 480});
    TestControl control({0, 0, 640, 480});
    box.AddChild(&control);
    Root().AddChild(&box);
    box.Show();
    platform::ScopedManualClock clock(t.events.front().ms);
    for (const Event& e : t.events) {
      clock->Set(e.ms);
      switch (e.kind) {
        case kLeftDown:
          Root().LeftMouseDown(10, 10);
          break;
        case kLeftUp:
          Root().LeftMouseUp(10, 10);
          break;
        case kRightDown:
          Root().RightMouseDown(10, 10);
          break;
        case kRightUp:
          Root().RightMouseUp(10, 10);
          break;
      }
      ASSERT_FALSE(control.calls.empty());
      EXPECT_EQ(control.calls.back().clickState, e.seen) << "at " << e.ms;
    }
  }
}

TEST_F(WidgetTree, EventsGoToTheVisibleChildUnderThePoint) {
  TestBox box({100, 100, 300, 200});
  TestControl front({100, 100, 150, 150});
  TestControl back({100, 100, 200, 200});
  TestControl hidden({0, 0, 640, 480});
  hidden.Hide();
  box.AddChild(&back);
  box.AddChild(&front);
  box.AddChild(&hidden);
  Root().AddChild(&box);
  box.Show();

  struct Case {
    int x, y;
    GameUI* child;
  };
  const Case cases[] = {
      {100, 100, &front},                     // left and top edges inside
      {149, 149, &front}, {150, 149, &back},  // right edge outside
      {149, 150, &back},  {199, 199, &back}, {200, 150, nullptr}, {99, 120, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(box.ChildAt(c.x, c.y), c.child);
  }

  // A press and a release make the child the focused one and are taken,
  // whatever the child answers; the root reports that a widget took them.
  front.answer = false;
  EXPECT_TRUE(Root().LeftMouseDown(120, 120));
  EXPECT_EQ(box.GetFocusedChild(), &front);
  EXPECT_TRUE(Root().LeftMouseUp(170, 170));
  EXPECT_EQ(box.GetFocusedChild(), &back);
  EXPECT_TRUE(Root().RightMouseDown(120, 120));
  EXPECT_EQ(box.GetFocusedChild(), &back);  // right buttons leave the focus
  EXPECT_TRUE(Root().WheelDown(120, 120));
  EXPECT_EQ(front.calls.back(), (WidgetCall{"WheelDown", 120, 120, GameUI::ClickState}));
  EXPECT_FALSE(Root().LeftMouseDown(5, 5));  // nothing there

  // A right click on an empty spot of the box asks for the box's tooltip:
  // the box answers false, the root true.
  clock_->Advance(1000);
  Root().RightMouseDown(250, 150);
  EXPECT_TRUE(Root().RightMouseUp(250, 150));
  EXPECT_TRUE(box.IsHelpShown());
  EXPECT_EQ(box.HelpX(), 250);
  EXPECT_EQ(box.HelpY(), 150);
  EXPECT_EQ(box.calls.back().what, "RightMouseUp");
}

TEST_F(WidgetTree, AModalPopupTakesEveryPressAndKey) {
  TestBox box({100, 100, 300, 200});
  TestBox popup({200, 200, 300, 300});
  TestControl button({200, 200, 250, 250});
  popup.AddChild(&button);
  Root().AddChild(&box);
  Root().AddChild(&popup);
  box.Show();
  popup.Show();
  GameUI::SetModal(&popup);

  EXPECT_TRUE(Root().LeftMouseDown(5, 5));  // outside every box
  ASSERT_EQ(popup.calls.size(), 1u);
  EXPECT_EQ(popup.calls[0].what, "LeftMouseDown");
  EXPECT_TRUE(box.calls.empty());
  EXPECT_TRUE(Root().LeftMouseDown(210, 210));
  EXPECT_EQ(button.calls.size(), 1u);

  // Only the modal box gets a key, even Escape.
  EXPECT_TRUE(Root().KeyPress(27, 0));
  EXPECT_EQ(popup.calls.back().what, "KeyPress");
  EXPECT_TRUE(box.calls.empty());
  EXPECT_TRUE(box.IsVisible());
  // A modal box that keeps the box handling of keys takes them itself.
  popup.keepBaseKeys = true;
  EXPECT_TRUE(Root().KeyPress('a', 0));
  EXPECT_EQ(button.calls.back().what, "KeyPress");
  EXPECT_TRUE(Root().KeyPress(27, 0));
  EXPECT_FALSE(popup.IsVisible());
  EXPECT_FALSE(GameUI::HasModal());
}

TEST_F(WidgetTree, OneEscapeHidesEveryVisibleBoxButNeverTheRoot) {
  TestBox a({0, 0, 10, 10}), b({0, 0, 10, 10}), c({0, 0, 10, 10});
  for (TestBox* box : {&a, &b, &c}) {
    box->keepBaseKeys = true;
    Root().AddChild(box);
  }
  a.Show();
  b.Show();
  EXPECT_TRUE(Root().KeyPress(0x11B, 0));  // the low byte is Escape
  EXPECT_FALSE(a.IsVisible());
  EXPECT_FALSE(b.IsVisible());
  EXPECT_TRUE(c.calls.empty());  // hidden: not offered the key
  EXPECT_TRUE(Root().IsVisible());
  EXPECT_FALSE(Root().KeyPress(27, 0));  // no visible box left
}

TEST_F(WidgetTree, TheRootDrawsTheMinimizedBoxesTheFrontOpenOneAndTheModalLast) {
  TestBox back({0, 0, 200, 150}), front({100, 100, 300, 250}), small({400, 0, 600, 150}),
      modal({150, 50, 350, 200});
  back.SetSpriteName("Box");
  front.SetSpriteName("Front");
  modal.SetSpriteName("Box");
  for (TestBox* box : {&small, &back, &front, &modal}) Root().AddChild(box);
  back.Show();
  small.Show();
  small.SetMinimized(true);
  front.Show();  // the box shown last is the front one
  const uint32_t boxEntry = back.GetSprite()->Handle() - 1;
  EXPECT_EQ(TheSpritePack.UseCount(boxEntry), 1u);

  BackSurface->ColorFill(nullptr, 0);
  Root().Draw(nullptr);
  EXPECT_FALSE(back.IsVisible());
  EXPECT_EQ(TheSpritePack.UseCount(boxEntry), 0u);  // released with the hide
  EXPECT_TRUE(front.IsVisible());
  EXPECT_EQ(At(150, 150), 22);
  EXPECT_EQ(At(50, 50), 0);
  EXPECT_EQ(small.calls.back().what, "DrawMinimized");

  modal.Show();
  front.Show();  // in front of the modal box, which is still drawn last
  GameUI::SetModal(&modal);
  Root().Draw(nullptr);
  EXPECT_TRUE(front.IsVisible());
  EXPECT_EQ(At(200, 150), 20);  // the modal box over the front one
  EXPECT_EQ(At(120, 240), 22);

  // Show and Hide while a box is modal.
  back.Show();
  EXPECT_FALSE(back.IsVisible());
  front.Hide();
  EXPECT_TRUE(front.IsVisible());
  modal.Hide();
  EXPECT_FALSE(GameUI::HasModal());
  EXPECT_FALSE(modal.IsVisible());

  // Show brings a box from behind two others to the front.
  back.Show();
  front.Show();
  modal.Show();
  back.Show();
  EXPECT_EQ(Root().GetChildren().front(), &back);
}

TEST_F(WidgetTree, AnActionMayCallTheRootAgain) {
  TestBox box({0, 0, 100, 100}), other({0, 0, 50, 50});
  TestControl button({0, 0, 100, 100});
  box.AddChild(&button);
  Root().AddChild(&box);
  box.Show();
  button.onCall = [&] {
    Root().AddChild(&other);
    other.Show();
  };
  EXPECT_TRUE(Root().LeftMouseUp(10, 10));
  EXPECT_EQ(Root().GetChildren().front(), &other);
  EXPECT_TRUE(other.IsVisible());
}

// The drawing thread draws the tree and its tooltips while the packet
// thread adds and removes boxes and replaces their tooltip texts.
TEST_F(WidgetTree, DrawingWhileAnotherThreadChangesTheTree) {
  constexpr int kRounds = 10000;
  TestBox box({0, 0, 640, 480});
  TestControl item({0, 0, 100, 100});
  box.AddChild(&item);
  Root().AddChild(&box);
  box.Show();
  MouseDevice::SetPosition(10, 10);
  std::atomic<bool> done{false};
  std::thread drawer([&] {
    while (!done) {
      Root().Draw(nullptr);
      Root().DrawOverlay(nullptr);
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    auto* popup = new TestBox({0, 0, 50, 50});
    Root().AddChild(popup);
    CAutoLock guard(Root().GetUILock());
    delete item.lpHelpText;
    item.lpHelpText = FontManager::GetInstance().CreateTextObject(i % 2 ? "Sword" : "Shield");
    item.SetHelpState(true, 10, 10);
    Root().DeleteChild(popup);
  }
  done = true;
  drawer.join();
  EXPECT_TRUE(item.IsHelpShown());
}

TEST_F(WidgetTree, TheQuitRoutineSavesEveryBoxOnceAfterTheLeavePacket) {
  TheThreadControl.ResetForTest();
  TheThreadControl.SetStarted(false);  // no thread waits
  Root().RegisterWithClient();
  std::vector<std::string> steps;
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::SendLeavePacket,
                               [&] { steps.push_back("leave"); });
  TestBox shown({0, 0, 10, 10}), hidden({0, 0, 10, 10});
  shown.onCall = [&] { steps.push_back("save"); };
  Root().AddChild(&shown);
  Root().AddChild(&hidden);
  shown.Show();
  TheThreadControl.Quit();
  TheThreadControl.Quit();
  EXPECT_EQ(steps, (std::vector<std::string>{"leave", "save"}));
  ASSERT_EQ(shown.calls.size(), 1u);
  EXPECT_EQ(shown.calls[0].what, "SaveState");
  ASSERT_EQ(hidden.calls.size(), 1u);
  TheThreadControl.ResetForTest();
}

TEST_F(WidgetTree, TheSaveGoesOnWithoutTheLockAfterASecond) {
  TheThreadControl.ResetForTest();
  TheThreadControl.SetStarted(false);
  Root().RegisterWithClient();
  TestBox box({0, 0, 10, 10});
  Root().AddChild(&box);
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    CAutoLock guard(Root().GetUILock());
    held = true;
    while (!release) std::this_thread::yield();
  });
  ASSERT_TRUE(Eventually([&] { return held.load(); }));
  std::atomic<bool> quitted{false};
  std::thread quitter([&] {
    TheThreadControl.Quit();
    quitted = true;
  });
  ASSERT_TRUE(clock_->WaitForSleepers(1));
  clock_->AdvanceInSteps(990, 10);
  EXPECT_FALSE(quitted.load());
  EXPECT_TRUE(Eventually([&] {
    clock_->Advance(10);
    return quitted.load();
  }));
  quitter.join();
  release = true;
  holder.join();
  EXPECT_EQ(box.calls.size(), 1u);
  TheThreadControl.ResetForTest();
}

TEST_F(WidgetTree, TheMouseEventQueueHandsEachKindToTheRoot) {
  TestBox box({0, 0, 640, 480});
  Root().AddChild(&box);
  box.Show();
  MouseEventQueue& queue = MouseEventQueue::GetInstance();
  queue.Clear();
  queue.PostLeftButtonDown(1, 2);
  queue.PostLeftButtonUp(3, 4);
  queue.PostRightButtonDown(5, 6);
  queue.PostRightButtonUp(7, 8);
  queue.PostWheelUp(9, 10);
  queue.PostWheelDown(11, 12);
  // The box is under every point: the root takes each event.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(queue.DispatchOne());
  EXPECT_FALSE(queue.DispatchOne());
  const std::vector<std::string> kinds = {"LeftMouseDown", "LeftMouseUp", "RightMouseDown",
                                          "RightMouseUp",  "WheelUp",     "WheelDown"};
  ASSERT_EQ(box.calls.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(box.calls[i].what, kinds[i]);
    EXPECT_EQ(box.calls[i].x, int(2 * i + 1));
    EXPECT_EQ(box.calls[i].y, int(2 * i + 2));
  }
  // With no box under the point the root answers false.
  box.Hide();
  queue.PostLeftButtonDown(1, 2);
  EXPECT_FALSE(queue.DispatchOne());
  EXPECT_EQ(box.calls.size(), 6u);
}

}  // namespace
