/*
 * Checks the queue that carries mouse events from the thread posting them to the one dispatching
 * them. Events go in through the Post calls with a position, and each DispatchOne hands at most
 * one to the receiver and returns its answer. The queue is a single shared instance, so the
 * fixture empties it around each test and attaches its own recording receiver. The cases cover
 * order, a missing receiver, the age limit, the size limit and two threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "input/MouseEventQueue.h"
#include "tests/input/RecordingReceiver.h"
#include "tests/support/InstantClock.h"

namespace {

using testing_support::RecordingReceiver;
using Got = RecordingReceiver::Got;

class MouseQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    queue_.Clear();
    queue_.SetReceiver(&receiver_);
  }
  void TearDown() override {
    // The queue outlives the fixture, so it must let go of receiver_ before that member is
    // destroyed.
    queue_.SetReceiver(nullptr);
    queue_.Clear();
  }

  testing_support::InstantClock clock_;
  MouseEventQueue& queue_ = MouseEventQueue::GetInstance();
  RecordingReceiver receiver_;
};

TEST_F(MouseQueue, AnEmptyQueueAnswersFalseAndCallsNothing) {
  EXPECT_FALSE(queue_.DispatchOne());
  EXPECT_TRUE(receiver_.Events().empty());
}

TEST_F(MouseQueue, OneEventACallInTheOrderPostedWithTheReceiversAnswer) {
  queue_.PostLeftButtonDown(1, 2);
  queue_.PostLeftButtonUp(3, 4);
  queue_.PostRightButtonDown(5, 6);
  queue_.PostRightButtonUp(7, 8);
  queue_.PostWheelUp(9, 10);
  queue_.PostWheelDown(-1, 639);
  const std::vector<Got> expected = {
      {MouseEvent::kLeftButtonDown, 1, 2},  {MouseEvent::kLeftButtonUp, 3, 4},
      {MouseEvent::kRightButtonDown, 5, 6}, {MouseEvent::kRightButtonUp, 7, 8},
      {MouseEvent::kWheelUp, 9, 10},        {MouseEvent::kWheelDown, -1, 639}};
  for (size_t i = 0; i < expected.size(); ++i) {
    // The answer alternates, so a DispatchOne that returned a fixed value would fail. A false
    // result therefore means either an empty queue or a receiver that declined.
    receiver_.answer = i % 2 == 0;
    EXPECT_EQ(queue_.DispatchOne(), receiver_.answer);
    ASSERT_EQ(receiver_.Events().size(), i + 1);
    EXPECT_EQ(receiver_.Events().back(), expected[i]);
  }
  EXPECT_FALSE(queue_.DispatchOne());
}

TEST_F(MouseQueue, WithoutAReceiverTheEventIsDropped) {
  queue_.SetReceiver(nullptr);
  queue_.PostLeftButtonDown(1, 2);
  EXPECT_FALSE(queue_.DispatchOne());
  EXPECT_EQ(queue_.Size(), 0u);
}

// Events of screens that never drain the queue are not replayed later.
TEST_F(MouseQueue, EventsOlderThanASecondAreDropped) {
  queue_.PostLeftButtonDown(1, 1);
  clock_.Advance(500);
  queue_.PostLeftButtonUp(2, 2);
  clock_.Advance(500);  // the first is 1000 ms old: still fresh
  EXPECT_TRUE(queue_.DispatchOne());
  clock_.Advance(501);  // the second is 1001 ms old
  queue_.PostWheelUp(3, 3);
  // One call skips the stale button-up and still delivers the wheel event behind it.
  EXPECT_TRUE(queue_.DispatchOne());
  EXPECT_EQ(receiver_.Events(),
            (std::vector<Got>{{MouseEvent::kLeftButtonDown, 1, 1}, {MouseEvent::kWheelUp, 3, 3}}));
  EXPECT_FALSE(queue_.DispatchOne());
}

TEST_F(MouseQueue, TheQueueKeepsTheNewest256) {
  // 300 posts into 256 places push out the oldest 44, x = 0 to 43, so 44 to 299 remain.
  for (int i = 0; i < 300; ++i) queue_.PostWheelDown(i, 0);
  EXPECT_EQ(queue_.Size(), MouseEventQueue::kMaxEvents);
  while (queue_.DispatchOne()) {
  }
  const auto got = receiver_.Events();
  ASSERT_EQ(got.size(), 256u);
  EXPECT_EQ(got.front().x, 44);
  EXPECT_EQ(got.back().x, 299);
}

TEST_F(MouseQueue, PostingAndDispatchingOnTwoThreadsLoseAndRepeatNothing) {
  constexpr int kEvents = 20000;
  std::atomic<bool> done{false};
  std::thread poster([&] {
    for (int i = 0; i < kEvents; ++i) {
      // The wait after each post holds the queue below its limit; otherwise the oldest events
      // would be pushed out and the count would fall short.
      queue_.PostLeftButtonDown(i, 0);
      while (queue_.Size() >= MouseEventQueue::kMaxEvents - 1) std::this_thread::yield();
    }
    // Set after the last post, so a dispatcher that sees it and then finds the queue empty has
    // missed nothing.
    done = true;
  });
  while (!done || queue_.Size() > 0) queue_.DispatchOne();
  poster.join();
  const auto got = receiver_.Events();
  ASSERT_EQ(got.size(), size_t(kEvents));
  for (int i = 0; i < kEvents; ++i) ASSERT_EQ(got[i].x, i);
}

}  // namespace
