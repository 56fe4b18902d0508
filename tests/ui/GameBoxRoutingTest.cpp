/*
 * Sends events to a GameBox filled with recording controls and checks which controls are called,
 * in which order, with what result and where the focus ends up. The table-driven cases cover
 * events that carry a point, and the tests after them cover attaching, hotkeys, the focused
 * control, Tab and the remaining event types. The controls write to one shared list of recorded
 * calls, and adding a control already writes to it, so setups clear the list before the event
 * under test. The last two tests use a plain GameBox and check how a layout's far edges and its
 * style are filled in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "tests/ui/BoxFixture.h"
#include "ui/BoxControl.h"
#include "ui/GameBox.h"

namespace {

using namespace testing_support;

// The state holds the focus and event bits, and the result is what the control answers when
// called, so a case can tell from the returned value whose answer the box passed on.
struct Probe {
  PixelRect rect;
  uint8_t state;
  int32_t result;
  bool hidden = false;
};

// A box holding probes added in order, with a floating text that shows in
// white while it is kept.
struct ProbeBox {
  // The box is filled with colour 0 because the routing test later looks for white pixels to see
  // whether the floating text is still there. The recorded calls are cleared last, since every
  // AddControl above has left an attach call in the list.
  explicit ProbeBox(const std::vector<Probe>& probes) {
    box.Style().fillColor = 0;
    for (const Probe& p : probes) {
      controls.push_back(std::make_unique<ProbeControl>(p.rect, p.state, p.result));
      controls.back()->SetHidden(p.hidden);
      box.AddControl(controls.back().get());
    }
    box.AddFloatingText(kText, 150, 100, 1000);
    RecordedCalls().clear();
  }
  // Gives -1 for a null pointer as well as for a foreign control, so a box without focus compares
  // equal to the -1 in the case table.
  int IndexOf(const BoxControl* c) const {
    for (size_t i = 0; i < controls.size(); ++i)
      if (controls[i].get() == c) return static_cast<int>(i);
    return -1;
  }
  // Keeps the call order, so one vector comparison checks both which probes were called and in
  // what sequence.
  std::vector<int> CalledIndices() const {
    std::vector<int> out;
    for (const Call& c : RecordedCalls()) out.push_back(IndexOf(c.control));
    return out;
  }
  static constexpr const char* kText = "F";
  TestBox box;
  // Each probe has its own allocation because the box and the recorded calls keep raw pointers to
  // it, and the vector may move its elements while it grows.
  std::vector<std::unique_ptr<ProbeControl>> controls;
};

struct RouteCase {
  const char* name;
  std::vector<Probe> controls;
  uint32_t type;
  BoxPoint point;
  std::vector<int> called;  // indices of the probes, in call order
  int32_t result;
  int focus;  // index of the focused probe afterwards, -1 none
  // Defaults to true so that only the case in which the text disappears has to name it.
  bool textKept = true;
};

// GoogleTest finds this overload through the argument's type and prints the case name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const RouteCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr uint8_t F = kFocusBit, E = kEventBit;
// All four edges lie outside the hit area: in the cases below x or y of 10 and 40 miss, while 11
// and 39 hit.
const PixelRect kCell{10, 10, 40, 40};

class PointRouting : public BoxTest, public ::testing::WithParamInterface<RouteCase> {};

// The result is that of the last control called. In the first case (30, 30) lies in both
// rectangles, so probes 0 and 1 are called in the order they were added and the 5 of probe 1 is
// returned, not the 3 of probe 0.
TEST_P(PointRouting, CallsEveryHitControlWithItsEventBit) {
  const RouteCase& c = GetParam();
  ProbeBox probes(c.controls);
  // HandleEvent takes a pointer to a mutable point, so it gets a copy and the recorded points are
  // compared with the untouched one of the case.
  BoxPoint point = c.point;
  EXPECT_EQ(probes.box.HandleEvent(c.type, 0, nullptr, &point), c.result);
  EXPECT_EQ(probes.CalledIndices(), c.called);
  for (const Call& call : RecordedCalls()) {
    EXPECT_EQ(call.type, c.type);
    EXPECT_TRUE(call.hasPoint);
    EXPECT_EQ(call.point.x, c.point.x);
    EXPECT_EQ(call.box, &probes.box);
  }
  EXPECT_EQ(probes.IndexOf(probes.box.GetFocus()), c.focus);
  // The event itself paints nothing that is checked here; the text shows only in the next drawing.
  // A right edge of 0 means that no white pixel was found.
  probes.box.Draw();
  EXPECT_EQ(Bounds(kWhite).right > 0, c.textKept) << "floating text kept";
}

// The values after the point are the called probes, the result, the focused probe and, where
// needed, whether the text stays. The drag cases differ in one thing each: an answer of 1 removes
// the text, an answer of 0 keeps it, and a point outside the control keeps it too. The names
// become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    GameBox, PointRouting,
    ::testing::Values(
        RouteCase{"OverlappingBothCalledLaterResult",
                  {{{0, 0, 50, 50}, E, 3}, {{20, 20, 80, 80}, E, 5}},
                  BoxEventLeftClick,
                  {30, 30},
                  {0, 1},
                  5,
                  -1},
        RouteCase{"OnlyTheControlUnderThePoint",
                  {{{0, 0, 50, 50}, E, 3}, {{20, 20, 80, 80}, E, 5}},
                  BoxEventDoubleClick,
                  {10, 10},
                  {0},
                  3,
                  -1},
        RouteCase{"LeftEdgeMisses", {{kCell, E, 4}}, BoxEventLeftClick, {10, 20}, {}, 0, -1},
        RouteCase{"TopEdgeMisses", {{kCell, E, 4}}, BoxEventLeftClick, {20, 10}, {}, 0, -1},
        RouteCase{"RightEdgeMisses", {{kCell, E, 4}}, BoxEventRightClick, {40, 20}, {}, 0, -1},
        RouteCase{"BottomEdgeMisses", {{kCell, E, 4}}, BoxEventDrop, {20, 40}, {}, 0, -1},
        RouteCase{"JustInsideHits", {{kCell, E, 4}}, BoxEventLeftClick, {11, 11}, {0}, 4, -1},
        RouteCase{"InsideTheFarCornerHits", {{kCell, E, 4}}, BoxEventDrop, {39, 39}, {0}, 4, -1},
        RouteCase{"FocusableWithoutEventBitTakesFocusOnly",
                  {{kCell, F, 4}, {{100, 10, 140, 40}, F | E, 6}},
                  BoxEventLeftClick,
                  {20, 20},
                  {},
                  0,
                  0},
        RouteCase{"FocusableWithEventBitTakesBoth",
                  {{kCell, F | E, 4}, {{100, 10, 140, 40}, F, 6}},
                  BoxEventLeftClick,
                  {20, 20},
                  {0},
                  4,
                  0},
        RouteCase{"NeitherBitNothing", {{kCell, 0, 4}}, BoxEventLeftClick, {20, 20}, {}, 0, -1},
        RouteCase{"HiddenEnabledStillTakesClicks",
                  {{kCell, E, 4, true}},
                  BoxEventLeftClick,
                  {20, 20},
                  {0},
                  4,
                  -1},
        RouteCase{"AnsweredDragRemovesFloatingTexts",
                  {{kCell, E, 1}},
                  BoxEventDrag,
                  {20, 20},
                  {0},
                  1,
                  -1,
                  false},
        RouteCase{"UnansweredDragKeepsThem", {{kCell, E, 0}}, BoxEventDrag, {20, 20}, {0}, 0, -1},
        RouteCase{
            "AnsweredClickKeepsThem", {{kCell, E, 1}}, BoxEventLeftClick, {20, 20}, {0}, 1, -1},
        RouteCase{"ADragOnNoControlKeepsThem", {{kCell, E, 1}}, BoxEventDrag, {90, 90}, {}, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The focus moves to each added control that has the focus bit: first to a, then to b, and it
// stays there because c has only the event bit. The count of three relies on the recorded list
// being empty when the test starts.
TEST_F(BoxTest, AddingControlsMakesTheBoxTheirOwnerAndTheLastFocusableTheFocus) {
  TestBox box;
  ProbeControl a(kCell, F, 1), b(kCell, F | E, 1), c(kCell, E, 1);
  for (ProbeControl* control : {&a, &b, &c}) box.AddControl(control);
  EXPECT_EQ(box.GetFocus(), &b);
  for (ProbeControl* control : {&a, &b, &c}) EXPECT_EQ(control->GetOwner(), &box);
  ASSERT_EQ(RecordedCalls().size(), 3u);
  for (const Call& call : RecordedCalls()) {
    EXPECT_EQ(call.type, BoxEventAttached);
    EXPECT_FALSE(call.hasPoint);
  }
}

// The hotkey's control has neither bit set and still gets the key, so hotkeys do not depend on the
// control's state. The distinct results 9 and 7 show which control answered.
TEST_F(BoxTest, KeysGoToMatchingHotkeysElseToTheFocusedControl) {
  TestBox box;
  ProbeControl focused(kCell, F, 7), hot(kCell, 0, 9), other(kCell, 0, 2);
  box.AddControl(&focused);
  box.AddControl(&hot);
  box.AddControl(&other);
  box.AddHotkey('K', &hot);
  RecordedCalls().clear();

  // An upper-case hotkey answers both cases, ahead of the focus.
  for (int32_t key : {'k', 'K'}) {
    for (uint32_t type : {BoxEventKeyDown, BoxEventCharacter}) {
      // Cleared for each of the four pairs of key and type, so the size check proves that one
      // event makes exactly one call and that the focused control is not asked as well.
      RecordedCalls().clear();
      EXPECT_EQ(box.HandleEvent(type, key, nullptr, nullptr), 9);
      ASSERT_EQ(RecordedCalls().size(), 1u);
      EXPECT_EQ(RecordedCalls()[0].control, &hot);
      EXPECT_EQ(RecordedCalls()[0].a, key);
    }
  }
  // Any other key: the focused control while it keeps its focus bit.
  RecordedCalls().clear();
  EXPECT_EQ(box.HandleEvent(BoxEventKeyDown, 0x26, nullptr, nullptr), 7);
  ASSERT_EQ(RecordedCalls().size(), 1u);
  EXPECT_EQ(RecordedCalls()[0].control, &focused);

  // The bit is taken away after the control got the focus, which shows that the box looks at the
  // state again when a key arrives instead of relying on the check made at adding.
  focused.GetRecord()->state = 0;
  RecordedCalls().clear();
  EXPECT_EQ(box.HandleEvent(BoxEventKeyDown, 0x26, nullptr, nullptr), 0);
  EXPECT_TRUE(RecordedCalls().empty());
}

// A control with only the event bit never becomes the focus by being added, so the key finds no
// receiver and the result is 0.
TEST_F(BoxTest, KeysWithoutFocusOrHotkeyReachNothing) {
  TestBox box;
  ProbeControl plain(kCell, E, 5);
  box.AddControl(&plain);
  RecordedCalls().clear();
  EXPECT_EQ(box.HandleEvent(BoxEventKeyDown, 'A', nullptr, nullptr), 0);
  EXPECT_TRUE(RecordedCalls().empty());
}

TEST_F(BoxTest, TabMovesTheFocusToTheNextFocusableControlAndWraps) {
  TestBox box;
  ProbeControl first(kCell, F, 1), plain(kCell, E, 1), second(kCell, F | E, 1), last(kCell, F, 1);
  for (ProbeControl* c : {&first, &plain, &second, &last}) box.AddControl(c);
  RecordedCalls().clear();
  ASSERT_EQ(box.GetFocus(), &last);

  // The focus starts on the last control, so the first Tab wraps to the first one. The second Tab
  // passes over the plain control, which lacks the focus bit, and the fourth wraps again.
  struct Step {
    const BoxControl* focus;
  } steps[] = {{&first}, {&second}, {&last}, {&first}};
  for (const Step& s : steps) {
    EXPECT_EQ(box.HandleEvent(BoxEventKeyDown, kBoxKeyTab, nullptr, nullptr), 0);
    EXPECT_EQ(box.GetFocus(), s.focus);
  }
  EXPECT_TRUE(RecordedCalls().empty()) << "Tab reaches no control";

  // With no focusable control left the focus becomes null.
  for (ProbeControl* c : {&first, &second, &last}) c->GetRecord()->state = E;
  EXPECT_EQ(box.HandleEvent(BoxEventKeyDown, kBoxKeyTab, nullptr, nullptr), 0);
  EXPECT_EQ(box.GetFocus(), nullptr);
}

// The result is 1 although all three probes answer 0, so it does not come from the controls here.
// A box without controls returns 0 for such an event.
TEST_F(BoxTest, OtherTypesReachEveryControlWhateverItsBits) {
  TestBox box;
  ProbeControl none(kCell, 0, 0), hidden(kCell, E, 0), both(kCell, F | E, 0);
  hidden.SetHidden(1);
  for (ProbeControl* c : {&none, &hidden, &both}) box.AddControl(c);
  for (uint32_t type : {7u, 9u, 99u, 3u, 11u}) {
    SCOPED_TRACE(type);
    RecordedCalls().clear();
    EXPECT_EQ(box.HandleEvent(type, 4, nullptr, nullptr), 1);
    ASSERT_EQ(RecordedCalls().size(), 3u);
    EXPECT_EQ(RecordedCalls()[0].control, &none);
    EXPECT_EQ(RecordedCalls()[1].control, &hidden);
    EXPECT_EQ(RecordedCalls()[2].control, &both);
    for (const Call& call : RecordedCalls()) EXPECT_EQ(call.a, 4);
  }
  TestBox empty;
  EXPECT_EQ(empty.HandleEvent(BoxEventClosing, 0, nullptr, nullptr), 0);
  BoxPoint p{20, 20};
  EXPECT_EQ(empty.HandleEvent(BoxEventLeftClick, 0, nullptr, &p), 0);
}

// A far edge of 0 becomes 320 or 240 minus half the near edge, as in 320 - 100 / 2 = 270 and 240 -
// 50 / 2 = 215. An edge of 640 or 480 is reduced by the same half, giving 590 and 455. With a left
// edge of -7 the half is -3, so the right edge is 323. Values such as 639 or -5 stay as given.
TEST(GameBoxLayout, SetLayoutPlacesAZeroOrOffScreenFarEdge) {
  struct Case {
    PixelRect given;
    int32_t right, bottom;
  } cases[] = {
      {{}, 320, 240},  // a fresh layout
      {{100, 50, 0, 0}, 270, 215},
      {{100, 50, 640, 480}, 590, 455},
      {{-7, -9, 0, 0}, 323, 244},  // halves truncated toward zero
      {{10, 20, 639, 479}, 639, 479},
      {{10, 20, -5, -6}, -5, -6},
  };
  for (const Case& c : cases) {
    GameBox box;
    auto layout = std::make_unique<BoxLayout>();
    layout->left = c.given.left;
    layout->top = c.given.top;
    layout->right = c.given.right;
    layout->bottom = c.given.bottom;
    // Set to a nonzero value first, so that the sum of 0 checked below shows that SetLayout clears
    // the hit edges itself.
    layout->hitLeft = layout->hitTop = layout->hitRight = layout->hitBottom = 3;
    // Taken before the move, which leaves the local pointer null. The layout object itself stays
    // where it is, so the address still identifies the style afterwards.
    BoxStyle* embedded = &layout->style;
    EXPECT_EQ(box.SetLayout(std::move(layout), embedded), 1);
    const BoxLayout& l = *box.GetLayout();
    EXPECT_EQ(l.left, c.given.left);
    EXPECT_EQ(l.top, c.given.top);
    EXPECT_EQ(l.right, c.right) << c.given.left << ", " << c.given.right;
    EXPECT_EQ(l.bottom, c.bottom) << c.given.top << ", " << c.given.bottom;
    EXPECT_EQ(l.hitLeft + l.hitTop + l.hitRight + l.hitBottom, 0);
    EXPECT_EQ(box.GetStyle(), embedded);
  }
}

// A null style gives the box a separate style whose values differ from those embedded in the
// layout, for example alignment 1 against 2 and fill colour 0 against 194. Both sets are checked
// so that a change to one does not slip into the other.
TEST(GameBoxLayout, WithoutAStyleTheBoxMakesItsOwn) {
  GameBox box;
  box.SetLayout(std::make_unique<BoxLayout>(), nullptr);
  const BoxStyle* s = box.GetStyle();
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s, &box.GetLayout()->style);
  EXPECT_EQ(s->sprite, nullptr);
  EXPECT_TRUE(s->text.empty());
  EXPECT_EQ(s->fillColor, 0u);
  EXPECT_EQ(s->transparent, 1);
  EXPECT_EQ(s->textColor, 0xFFFFFFu);
  EXPECT_EQ(s->alignment, 1);
  EXPECT_EQ(s->frameColor, 190u);
  EXPECT_EQ(s->frameSprite, nullptr);
  // The embedded style keeps the defaults of a new style.
  const BoxStyle& d = box.GetLayout()->style;
  EXPECT_EQ(d.fillColor, 194u);
  EXPECT_EQ(d.rowHeight, 10u);
  EXPECT_EQ(d.alignment, 2);
  EXPECT_EQ(d.alternateColor, 0xFFFFFFu);
}

}  // namespace
