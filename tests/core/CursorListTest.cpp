/*
 * Runs one set of expectations against both CursorList and LockedCursorList, then checks on single
 * list types how a Stopped mode and a mixed-direction walk behave. A walk starts with First or
 * Last, which place the cursor, and then repeats Next or Prev until one returns false. The first
 * step out of Idle stays on the node where the cursor was placed, which is how a plain while loop
 * gets to see the end node too. Many elements here are addresses of locals or vector slots, so
 * removal and the end of the list must leave them alone; DeleteCurrent is the call that frees one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CursorList.h"
#include "core/LockedCursorList.h"

namespace {

template <class List>
class CursorListTest : public ::testing::Test {
 protected:
  // Keeps a second pointer to each element in items, so the destructor can free it even after the
  // list has dropped the node. AddTail moves the cursor, so a test calls First or Last before it
  // walks.
  void Fill(std::initializer_list<int> values) {
    for (int v : values) {
      items.push_back(new int(v));
      list.AddTail(items.back());
    }
  }
  // This body runs before the members are destroyed, so the list still holds the pointers freed
  // here. That works only while the list's own destructor does not touch its elements.
  ~CursorListTest() override {
    for (int* p : items) delete p;
  }
  List list;
  std::vector<int*> items;
};

using ListTypes = ::testing::Types<CursorList<int>, LockedCursorList<int>>;
TYPED_TEST_SUITE(CursorListTest, ListTypes);

// A walk script: which element values to remove as the walk visits them, and
// the values the walk must visit, in order.
struct WalkCase {
  const char* name;
  std::vector<int> contents;
  bool backward;
  std::vector<int> removeAt;
  std::vector<int> visited;
  std::vector<int> remaining;
};

// Each row reads: contents, backward, removeAt, visited, remaining. In "remove alternate forward"
// the walk over 1..5 drops 2 and 4 as it meets them, yet must still visit 3 and 5, which leaves
// {1, 3, 5}. A removal that lost its place would skip or repeat the neighbour.
const std::vector<WalkCase> kWalks = {
    {"remove head forward", {1, 2, 3}, false, {1}, {1, 2, 3}, {2, 3}},
    {"remove tail forward", {1, 2, 3}, false, {3}, {1, 2, 3}, {1, 2}},
    {"remove inside forward", {1, 2, 3}, false, {2}, {1, 2, 3}, {1, 3}},
    {"remove only forward", {7}, false, {7}, {7}, {}},
    {"remove all forward", {1, 2, 3, 4}, false, {1, 2, 3, 4}, {1, 2, 3, 4}, {}},
    {"remove head backward", {1, 2, 3}, true, {1}, {3, 2, 1}, {2, 3}},
    {"remove tail backward", {1, 2, 3}, true, {3}, {3, 2, 1}, {1, 2}},
    {"remove inside backward", {1, 2, 3}, true, {2}, {3, 2, 1}, {1, 3}},
    {"remove only backward", {7}, true, {7}, {7}, {}},
    {"remove all backward", {1, 2, 3, 4}, true, {4, 3, 2, 1}, {4, 3, 2, 1}, {}},
    {"remove alternate forward", {1, 2, 3, 4, 5}, false, {2, 4}, {1, 2, 3, 4, 5}, {1, 3, 5}},
};

// Walks the list itself, so it moves the cursor and leaves it past the tail. Checks of Status or
// Mode after a walk have to come before this call.
template <class List>
std::vector<int> Contents(List& list) {
  std::vector<int> out;
  list.First();
  while (list.Next()) out.push_back(*list.Current());
  return out;
}

TYPED_TEST(CursorListTest, RemovalDuringWalksVisitsEachNodeOnce) {
  for (const WalkCase& c : kWalks) {
    SCOPED_TRACE(c.name);
    TypeParam list;
    // The list stores addresses into this copy, so the vector must not grow or shrink while the
    // list is in use.
    std::vector<int> storage = c.contents;
    for (int& v : storage) list.AddTail(&v);
    std::vector<int> visited;
    if (c.backward)
      list.Last();
    else
      list.First();
    while (c.backward ? list.Prev() : list.Next()) {
      int v = *list.Current();
      visited.push_back(v);
      if (std::find(c.removeAt.begin(), c.removeAt.end(), v) != c.removeAt.end()) {
        EXPECT_TRUE(list.RemoveCurrent());
      }
    }
    EXPECT_EQ(visited, c.visited);
    EXPECT_EQ(list.Status(), c.backward ? ListStatus::PastHead : ListStatus::PastTail);
    EXPECT_EQ(list.Mode(), WalkMode::Idle);
    EXPECT_EQ(list.Count, static_cast<int32_t>(c.remaining.size()));
    EXPECT_EQ(Contents(list), c.remaining);
    // With no node left, placing the cursor from either end must give null rather than a node that
    // was removed.
    if (c.remaining.empty()) {
      list.First();
      EXPECT_EQ(list.Current(), nullptr);
      list.Last();
      EXPECT_EQ(list.Current(), nullptr);
    }
  }
}

TYPED_TEST(CursorListTest, EmptyListAndFirstSteps) {
  this->list.First();
  EXPECT_FALSE(this->list.Next());
  EXPECT_EQ(this->list.Status(), ListStatus::PastTail);
  EXPECT_EQ(this->list.Mode(), WalkMode::Idle);
  EXPECT_FALSE(this->list.RemoveCurrent());  // nothing under the cursor: a no-op
  EXPECT_EQ(this->list.Count, 0);

  this->Fill({10, 20});
  this->list.First();
  ASSERT_TRUE(this->list.Next());
  EXPECT_EQ(*this->list.Current(), 10);  // first Next stays on the head
  ASSERT_TRUE(this->list.Next());
  EXPECT_EQ(*this->list.Current(), 20);
  EXPECT_FALSE(this->list.Next());
  EXPECT_EQ(this->list.Status(), ListStatus::PastTail);
  EXPECT_FALSE(this->list.RemoveCurrent());
  EXPECT_EQ(this->list.Count, 2);
  // Last brings the cursor back from PastTail at once, before any step. The first Prev then stays
  // on 20 and the second reaches 10.
  this->list.Last();
  EXPECT_EQ(this->list.Status(), ListStatus::Positioned);
  ASSERT_TRUE(this->list.Prev());
  ASSERT_TRUE(this->list.Prev());
  EXPECT_EQ(*this->list.Current(), 10);
  EXPECT_FALSE(this->list.Prev());
  EXPECT_EQ(this->list.Status(), ListStatus::PastHead);
}

TYPED_TEST(CursorListTest, AddTailMidWalkMovesTheCursorToTheNewNode) {
  this->Fill({1, 2, 3});
  this->list.First();
  ASSERT_TRUE(this->list.Next());
  // A local, kept out of items because the fixture deletes what is in there.
  int extra = 9;
  this->list.AddTail(&extra);
  EXPECT_EQ(this->list.Mode(), WalkMode::Idle);
  // The append put the mode back to Idle, so this counts as a first step and stays on 9. The old
  // walk stood on 1; nodes 2 and 3 are not visited.
  ASSERT_TRUE(this->list.Next());
  EXPECT_EQ(*this->list.Current(), 9);
  EXPECT_FALSE(this->list.Next());
  EXPECT_EQ(this->list.Count, 4);
}

TYPED_TEST(CursorListTest, AddHeadMidWalkLeavesTheCursorAndTheWalk) {
  int front = 0, back = 9;
  this->list.AddHead(&back);  // into an empty list: head and tail
  this->list.First();
  ASSERT_TRUE(this->list.Next());
  this->list.AddHead(&front);
  EXPECT_EQ(*this->list.Current(), 9);
  EXPECT_EQ(this->list.Mode(), WalkMode::Forward);
  // The cursor is still on 9, which is the tail, so the walk ends here. The new head lies behind
  // it.
  EXPECT_FALSE(this->list.Next());
  this->Fill({10});
  EXPECT_EQ(Contents(this->list), (std::vector<int>{0, 9, 10}));
  this->list.Last();
  std::vector<int> backward;
  while (this->list.Prev()) backward.push_back(*this->list.Current());
  EXPECT_EQ(backward, (std::vector<int>{10, 9, 0}));
  EXPECT_EQ(this->list.Count, 3);
}

// Uses a list of its own: an element made by Fill would be deleted a second time by the fixture.
TYPED_TEST(CursorListTest, DeleteCurrentDeletesTheElement) {
  TypeParam list;
  list.AddTail(new int(5));
  list.First();
  ASSERT_TRUE(list.Next());
  EXPECT_TRUE(list.DeleteCurrent());  // leak-checked under valgrind / ASan
  EXPECT_EQ(list.Count, 0);
}

TEST(CursorListStopped, StoppedEndsTheWalkAndKeepsStatus) {
  CursorList<int> list;
  int a = 1, b = 2;
  list.AddTail(&a);
  list.AddTail(&b);
  list.First();
  ASSERT_TRUE(list.Next());
  list.SetMode(WalkMode::Stopped);
  EXPECT_FALSE(list.Next());
  // The cursor did not run off an end, so the status stays Positioned; only the false result tells
  // the caller that the walk is over.
  EXPECT_EQ(list.Status(), ListStatus::Positioned);
  EXPECT_EQ(list.Mode(), WalkMode::Stopped);
  EXPECT_FALSE(list.Prev());
  list.First();
  EXPECT_EQ(list.Mode(), WalkMode::Idle);
}

TEST(CursorListStopped, LockedListNextIgnoresStoppedButPrevHonoursIt) {
  LockedCursorList<int> list;
  int a = 1, b = 2;
  list.AddTail(&a);
  list.AddTail(&b);
  list.First();
  ASSERT_TRUE(list.Next());
  list.SetMode(WalkMode::Stopped);
  ASSERT_TRUE(list.Next());
  EXPECT_EQ(*list.Current(), 2);
  // The cursor is on 2 with 1 before it, so this false comes from the Stopped mode and not from
  // reaching the head.
  EXPECT_FALSE(list.Prev());
}

TEST(CursorListBackward, NextDuringABackwardWalkMovesForwardAndKeepsTheMode) {
  CursorList<int> list;
  int a = 1, b = 2, c = 3;
  list.AddTail(&a);
  list.AddTail(&b);
  list.AddTail(&c);
  list.First();
  ASSERT_TRUE(list.Prev());  // Idle -> Backward, stays on the head
  // The mode is no longer Idle, so this is a real step from 1 to 2 and not a first step that
  // stays.
  ASSERT_TRUE(list.Next());
  EXPECT_EQ(*list.Current(), 2);
  EXPECT_EQ(list.Mode(), WalkMode::Backward);
}

}  // namespace
