/*
 * Sends mouse, drag and key events through BoxManager and checks which box gets them, in what
 * coordinates, and how the stacking order and the active box change. What reaches the recording
 * boxes lands in the shared BoxLog, so tests clear it wherever earlier events would blur a count.
 * Boxes are opened back to front: the one opened last starts in front and active. The Escape tests
 * register an opener for the options box and check when it runs, what gets closed and that no box
 * lock stays behind.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/BoxManagerFixture.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "world/BagItem.h"

namespace {

using namespace testing_support;

// Box 1 at (10, 10, 200, 150) opened first, box 2 at (100, 50, 300, 250) in
// front of it and active.
struct RouteCase {
  const char* name;
  uint32_t type;
  BoxPoint point;
  int32_t answer1;  // what box 1 answers
  PixelRect hit1;   // box 1's hit offsets; all 0: the whole box
  // What HandleEvent returns. It tells whether a box was hit, not what the box answered: a box
  // that answers 0 still gives 1.
  int32_t result;
  int got;                 // the box that got the event, -1 none
  BoxPoint relative;       // the point it got
  std::vector<int> order;  // front to back afterwards
  int active;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const RouteCase& c, std::ostream* os) {
  *os << c.name;
}

// Points reach a box relative to its corner: (50, 30) on box 1 at (10, 10) arrives as (40, 20),
// and (150, 100) on box 2 at (100, 50) as (50, 50). A point on the left or top edge itself is
// outside. The hit rectangle is in offsets too: with {20, 20, 60, 60}, the point (25, 25) has the
// offset (15, 15) and misses, while (40, 40) has (30, 30) and hits. A miss keeps the order but
// leaves no box active.
const RouteCase kRoutes[] = {
    {"a click on the back box outside the front one",
     BoxEventLeftClick,
     {50, 30},
     1,
     {},
     1,
     1,
     {40, 20},
     {1, 2},
     1},
    {"answered 0, still a hit", BoxEventRightClick, {50, 30}, 0, {}, 1, 1, {40, 20}, {1, 2}, 1},
    {"the front box wins where both lie",
     BoxEventLeftClick,
     {150, 100},
     1,
     {},
     1,
     2,
     {50, 50},
     {2, 1},
     2},
    {"on the left edge", BoxEventLeftClick, {10, 30}, 1, {}, 0, -1, {}, {2, 1}, -1},
    {"on the top edge", BoxEventLeftClick, {50, 10}, 1, {}, 0, -1, {}, {2, 1}, -1},
    {"inside the box, outside its hit rectangle",
     BoxEventLeftClick,
     {25, 25},
     1,
     {20, 20, 60, 60},
     0,
     -1,
     {},
     {2, 1},
     -1},
    {"inside the hit rectangle",
     BoxEventDoubleClick,
     {40, 40},
     1,
     {20, 20, 60, 60},
     1,
     1,
     {30, 30},
     {1, 2},
     1},
    {"a press brings to the front, the active box stays",
     BoxEventPress,
     {50, 30},
     1,
     {},
     1,
     -1,
     {},
     {1, 2},
     2},
    {"a press on the empty view", BoxEventPress, {500, 400}, 1, {}, 0, -1, {}, {2, 1}, -1},
};

class BoxRouting : public BoxManagerTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(BoxRouting, HitsTheFrontBoxUnderThePoint) {
  const RouteCase& c = GetParam();
  RecordingBox* one = Open(1, {10, 10, 200, 150});
  Open(2, {100, 50, 300, 250});
  one->answer = c.answer1;
  BoxLayout* l = one->GetLayout();
  l->hitLeft = c.hit1.left;
  l->hitTop = c.hit1.top;
  l->hitRight = c.hit1.right;
  l->hitBottom = c.hit1.bottom;
  BoxLog().clear();

  // HandleEvent takes the address of a point that is not const, so it gets a copy, which is then
  // compared with the case to show that the translation to box coordinates was not written back.
  BoxPoint point = c.point;
  EXPECT_EQ(BoxManager::HandleEvent(c.type, 0, nullptr, &point), c.result);
  EXPECT_EQ(point.x, c.point.x);  // the caller's point is left as it was
  EXPECT_EQ(point.y, c.point.y);
  // Covers both a miss and a press: a press returns 1 and reorders the boxes, yet no box is sent
  // an event.
  if (c.got < 0) {
    EXPECT_TRUE(BoxLog().empty());
  } else {
    // Exactly one entry means the other box was not asked as well. The check has to stop the test,
    // since the next line reads entry 0.
    ASSERT_EQ(BoxLog().size(), 1u);
    const BoxEntry& e = BoxLog()[0];
    EXPECT_EQ(e.name, c.got);
    EXPECT_EQ(e.type, c.type);
    ASSERT_TRUE(e.hasPoint);
    EXPECT_EQ(e.point.x, c.relative.x);
    EXPECT_EQ(e.point.y, c.relative.y);
  }
  EXPECT_EQ(Order(), c.order);
  EXPECT_EQ(ActiveName(), c.active);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxRouting, ::testing::ValuesIn(kRoutes), [](const auto& info) {
  std::string n = info.param.name;
  // GoogleTest accepts only letters, digits and underscores here, so "on the left edge" becomes
  // "on_the_left_edge". The cast matters because isalnum is undefined for a negative char.
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// The first drag point fixes the grip: (150, 150) on a box at (100, 100) is 50 right and 50 down.
// After that the sprite's corner is the mouse less the grip, so (460, 350) gives (410, 300). The
// drop at (20, 460) puts the box at (-30, 410), with its size of 200 by 100 kept even though part
// of it is then off the screen.
TEST_F(BoxManagerTest, AWindowDragMovesAMovableBoxAndFollowsTheMouseWithItsSprite) {
  RecordingBox* other = Open(2, {400, 300, 500, 400});
  RecordingBox* box = Open(1, {100, 100, 300, 200});
  box->Style().sprite = &panel_;
  box->answer = 0;  // no control takes the drag
  // Brings box 2 to the front and makes it active, so that box 1 being first and active at the end
  // is the work of the drag.
  Send(BoxEventLeftClick, 450, 350);
  BoxLog().clear();

  EXPECT_EQ(Send(BoxEventDrag, 150, 150), 1);
  EXPECT_TRUE(box->IsHidden());
  EXPECT_TRUE(BoxManager::IsDragging());
  BoxManager::DrawAll();
  EXPECT_EQ(Bounds(1), (PixelRect{100, 100, 101, 101}));  // the sprite's first pixel
  // The sprite drawn at the first place would otherwise stay in the back buffer and widen the
  // bounds measured next.
  ClearBack();

  BoxLog().clear();
  EXPECT_EQ(Send(BoxEventDrag, 460, 350), 1);  // over the other box
  // A click in the middle of a window drag is answered with 1 but reaches no box, although the
  // point lies on box 2.
  EXPECT_EQ(Send(BoxEventLeftClick, 460, 350), 1);
  EXPECT_EQ(NamesOf(BoxEventDrag), std::vector<int>{});
  EXPECT_EQ(NamesOf(BoxEventLeftClick), std::vector<int>{});
  BoxManager::DrawAll();
  EXPECT_EQ(Bounds(1), (PixelRect{410, 300, 411, 301}));

  EXPECT_EQ(Send(BoxEventDrop, 20, 460), 1);
  const BoxLayout* l = box->GetLayout();
  EXPECT_EQ((PixelRect{l->left, l->top, l->right, l->bottom}), (PixelRect{-30, 410, 170, 510}));
  EXPECT_FALSE(box->IsHidden());
  EXPECT_FALSE(BoxManager::IsDragging());
  EXPECT_EQ(BoxManager::GetActive(), box);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
  EXPECT_EQ(NamesOf(BoxEventDrop), std::vector<int>{});  // the drop went to no box
  DragRecord after;
  BoxManager::GetDragState(after);
  EXPECT_EQ(after.kind, DragKindNone);
  (void)other;
}

// With the box not movable, an unanswered drag does not turn into a window drag. Each drag and the
// drop go to the box as events and return 1, and the box keeps its place.
TEST_F(BoxManagerTest, ABoxThatIsNotMovableGetsTheDragEvents) {
  RecordingBox* box = Open(1, {100, 100, 300, 200});
  box->answer = 0;
  box->SetMovable(0);
  EXPECT_EQ(Send(BoxEventDrag, 150, 150), 1);
  EXPECT_EQ(Send(BoxEventDrag, 160, 170), 1);
  EXPECT_EQ(Send(BoxEventDrop, 170, 180), 1);
  EXPECT_EQ(NamesOf(BoxEventDrag), (std::vector<int>{1, 1}));
  EXPECT_EQ(NamesOf(BoxEventDrop), std::vector<int>{1});
  EXPECT_FALSE(box->IsHidden());
  EXPECT_EQ(box->GetLayout()->left, 100);
}

TEST_F(BoxManagerTest, ACloseRequestDuringAClickClosesAfterItAndDuringAWindowDragIsDropped) {
  RecordingBox* keep = Open(1, {300, 300, 400, 400});
  RecordingBox* box = Open(2, {100, 100, 200, 200});
  box->closeOn = BoxEventLeftClick;
  EXPECT_EQ(Send(BoxEventLeftClick, 150, 150), 1);
  // The click first, then the closing event, then the deletion.
  ASSERT_EQ(BoxLog().size(), 3u);
  EXPECT_EQ(BoxLog()[0].type, uint32_t{BoxEventLeftClick});
  EXPECT_EQ(BoxLog()[1].type, uint32_t{BoxEventClosing});
  EXPECT_EQ(BoxLog()[2].type, BoxEntry::kDeleted);
  EXPECT_EQ(Order(), std::vector<int>{1});
  EXPECT_EQ(BoxManager::GetActive(), keep);

  // The box asks to be closed while it handles the drag that then starts moving it. The box must
  // outlive the drop, and the request must not come back later.
  keep->closeOn = BoxEventDrag;
  keep->answer = 0;
  EXPECT_EQ(Send(BoxEventDrag, 350, 350), 1);
  EXPECT_TRUE(BoxManager::IsDragging());
  EXPECT_EQ(Send(BoxEventDrop, 50, 50), 1);
  EXPECT_EQ(Order(), std::vector<int>{1});
  // The log is not cleared in this test, so this covers it from the start: box 2 is still the only
  // one deleted.
  EXPECT_EQ(NamesOf(BoxEntry::kDeleted), std::vector<int>{2});
  keep->closeOn = 0;
  // The drag gripped the box 50 right and 50 down from its corner, so the drop at (50, 50) left it
  // at (0, 0) to (100, 100), and this click lands on it.
  EXPECT_EQ(Send(BoxEventLeftClick, 60, 60), 1);  // no request left over
  EXPECT_EQ(Order(), std::vector<int>{1});
}

// The active box is asked first and its answer is what the key returns; listeners hear the key
// too, even when hidden, but their answer does not count. With the active box hidden, the listener
// alone gets the key and the result is 0.
TEST_F(BoxManagerTest, KeysGoToTheVisibleActiveBoxAndToEveryKeyListener) {
  RecordingBox* listener = Open(1, {0, 0, 50, 50});
  listener->SetKeyListener();
  listener->Hide();
  RecordingBox* active = Open(2, {100, 100, 200, 200});
  active->answer = 7;
  BoxLog().clear();

  EXPECT_EQ(Key(38), 7);
  EXPECT_EQ(NamesOf(BoxEventKeyDown), (std::vector<int>{2, 1}));
  active->Hide();
  BoxLog().clear();
  EXPECT_EQ(Key(40), 0);
  EXPECT_EQ(NamesOf(BoxEventKeyDown), std::vector<int>{1});
  EXPECT_EQ(BoxLog()[0].a, 40);
  EXPECT_FALSE(BoxLog()[0].hasPoint);

  // A close request from the active box's key handling removes it at once.
  active->Show();
  active->closeOn = BoxEventKeyDown;
  BoxLog().clear();
  EXPECT_EQ(Key(33), 7);
  ASSERT_GE(BoxLog().size(), 3u);
  EXPECT_EQ(BoxLog()[1].type, uint32_t{BoxEventClosing});
  EXPECT_EQ(BoxLog()[2].type, BoxEntry::kDeleted);
  EXPECT_EQ(Order(), std::vector<int>{1});
  EXPECT_EQ(NamesOf(BoxEventKeyDown), (std::vector<int>{2}));  // the listener is active now
}

// Box 2 is visible and active, yet while an item is dragged it gets no key. The listener does, and
// the result is 0 as no active box answered.
TEST_F(BoxManagerTest, DuringAnItemDragKeysReachOnlyKeyListeners) {
  RecordingBox* listener = Open(1, {0, 0, 50, 50});
  listener->SetKeyListener();
  Open(2, {100, 100, 200, 200});
  BagItem item;
  DragRecord record;
  record.kind = DragKindItem;
  record.data = &item;
  BoxManager::BeginDrag(nullptr, record);
  BoxLog().clear();
  EXPECT_EQ(Key(38), 0);
  EXPECT_EQ(NamesOf(BoxEventKeyDown), std::vector<int>{1});
}

// Names: 1 to 3 the boxes of the case, 5 what the options opener opened.
struct EscapeCase {
  const char* name;
  std::vector<bool> hidden;  // the boxes opened in order, the last in front
  int activeBefore;          // -1: leave the active box as the opening left it, 0: none
  bool dragging;
  std::vector<int> deleted;
  int openerRuns;
  int activeAfter;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << c.name;
}

const EscapeCase kEscapes[] = {
    {"the active box closes, the front visible one is next",
     {false, true, false},
     -1,
     false,
     {3},
     0,
     1},
    {"with no active box the front visible one closes", {false, false}, 0, false, {2}, 0, 1},
    {"no box open", {}, -1, false, {}, 1, 5},
    {"only hidden boxes", {true, true}, -1, false, {}, 1, 5},
    {"during a drag", {false}, -1, true, {}, 1, 5},
};

class EscapeKey : public BoxManagerTest, public ::testing::WithParamInterface<EscapeCase> {
 protected:
  // Kept in a static because the opener runs without a test object. It outlives a single case, so
  // the test sets it to 0 at its start.
  static int& Runs() {
    static int runs = 0;
    return runs;
  }
  static void OpenOptions() {
    ++Runs();
    Open(5, {200, 200, 300, 300}, BoxIdOptions);
  }
};

// Escape closes the active box, or the front visible one if none is active. If there is nothing
// visible to close, or an item is being dragged, it runs the opener instead, and the new box 5
// becomes active.
TEST_P(EscapeKey, ClosesTheActiveBoxOrOpensTheOptions) {
  const EscapeCase& c = GetParam();
  Runs() = 0;
  BoxManager::SetOptionsOpener(&OpenOptions);
  int name = 0;
  for (bool hidden : c.hidden) {
    ++name;
    RecordingBox* box = Open(name, {10 * name, 10 * name, 100 + 10 * name, 100 + 10 * name});
    if (hidden) box->Hide();
  }
  if (c.activeBefore == 0) BoxManager::SetActive(nullptr);
  BagItem item;
  if (c.dragging) {
    DragRecord record;
    record.kind = DragKindItem;
    record.data = &item;
    BoxManager::BeginDrag(nullptr, record);
  }
  BoxLog().clear();
  EXPECT_EQ(Key(BoxManager::kEscapeKey), 0);
  EXPECT_EQ(NamesOf(BoxEntry::kDeleted), c.deleted);
  EXPECT_EQ(Runs(), c.openerRuns);
  EXPECT_EQ(ActiveName(), c.activeAfter);
  if (c.openerRuns == 0) return;
  // Ends the item drag far outside the view. While it lasted, Escape would run the opener again
  // instead of closing box 5.
  if (c.dragging) Send(BoxEventDrop, -500, -500);
  // A second Escape closes what the first opened.
  BoxLog().clear();
  Key(BoxManager::kEscapeKey);
  EXPECT_EQ(NamesOf(BoxEntry::kDeleted), std::vector<int>{5});
  EXPECT_EQ(Runs(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, EscapeKey, ::testing::ValuesIn(kEscapes),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A hidden options box still counts as open, so Escape neither runs the opener nor closes the box.
// The lock taken on it while looking must be given back.
TEST_F(BoxManagerTest, EscapeWithAHiddenOptionsBoxOpenLeavesItUnlocked) {
  static int runs = 0;
  runs = 0;
  BoxManager::SetOptionsOpener([] { ++runs; });
  RecordingBox* options = Open(5, {10, 10, 100, 100}, BoxIdOptions);
  options->Hide();
  Key(BoxManager::kEscapeKey);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Order(), std::vector<int>{5});
  EXPECT_EQ(box_lock_order::LooseBoxLocks(), 0);
  bool locked = false;
  // Another thread does the locking, because it would be blocked by a lock the test thread still
  // held. The plain bool is enough: it is read only after the join.
  std::thread other([&] {
    options->Lock();
    locked = true;
    options->Unlock();
  });
  other.join();  // would wait forever if Escape had kept the lock
  EXPECT_TRUE(locked);
}

}  // namespace
