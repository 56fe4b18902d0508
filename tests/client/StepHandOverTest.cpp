// The one-slot hand-over of confirmed steps between the packet thread and the
// drawing thread's scroll (the thread sanitizer build checks it for races).
#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "client/cases/DrawingThreadControl.h"
#include "client/state/GameLoopState.h"
#include "tests/client/GameResets.h"
#include "tests/client/LoginFixture.h"
#include "tests/client/ScrollStandIn.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::ResetGameForTest;
using testing_support::ScrollStandIn;

class StepHandOver : public testing_support::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    ResetGameForTest();
    ThePlayer.x = 1600;
    ThePlayer.y = 1600;
    SetDrawingThreadControl(&drawing_);
  }
  void TearDown() override {
    drawing_.Stop();
    SetDrawingThreadControl(nullptr);
    ResetGameForTest();
    LoginFixture::TearDown();
  }

  ScrollStandIn drawing_;
};

TEST_F(StepHandOver, TenThousandStepsPassFromThePacketThreadToTheScroll) {
  constexpr int kSteps = 10000, kReportEvery = 100;
  // As the entry handler does: made suspended once, then resumed.
  DrawingThreadControl& control = TheDrawingThreadControl();
  ASSERT_FALSE(control.IsCreated());
  control.CreateSuspended();
  control.CreateSuspended();
  EXPECT_TRUE(control.IsCreated());
  EXPECT_TRUE(drawing_.Suspended());
  control.Resume();
  EXPECT_FALSE(drawing_.Suspended());

  TheGameFlow().step.SetMayMoveFlag(1);
  int sumDx = 0, sumDy = 0;
  std::vector<std::pair<int16_t, int16_t>> reported;
  std::thread packetThread([&] {
    for (int i = 0; i < kSteps; ++i) {
      // A step goes out only once the last one was taken over...
      while (!TheGameFlow().step.TakeMayMoveFlag()) std::this_thread::yield();
      // ...and its answer waits until the last scroll has started.
      while (PendingStep.active.load() != 0) std::this_thread::yield();
      const int dx = i % 3 - 1, dy = (i / 3) % 3 - 1;
      TheVisualObjectList.Lock(0);
      ThePlayer.x = static_cast<int16_t>(ThePlayer.x + dx);
      ThePlayer.y = static_cast<int16_t>(ThePlayer.y + dy);
      const std::pair<int16_t, int16_t> at{ThePlayer.x, ThePlayer.y};
      TheVisualObjectList.Unlock(0);
      sumDx += dx;
      sumDy += dy;
      PendingStep.dx = dx;
      PendingStep.dy = dy;
      const bool report = i % kReportEvery == kReportEvery - 1;
      if (report) {
        reported.push_back(at);
        TheGameFlow().PositionReportPending = 1;
      }
      PendingStep.active = 1;
      if (report) {
        // The server answers the request 9 with the same position.
        while (PendingStep.active.load() != 0) std::this_thread::yield();
        TheGameFlow().step.SetMayMoveFlag(1);
      }
    }
  });
  packetThread.join();
  ASSERT_TRUE(testing_support::Eventually([&] { return drawing_.Steps() == kSteps; }));
  EXPECT_EQ(drawing_.SumDx(), sumDx);
  EXPECT_EQ(drawing_.SumDy(), sumDy);
  EXPECT_EQ(TheGameFlow().step.MayMoveFlag(), 1);
  EXPECT_EQ(TheGameFlow().PositionReportPending.load(), 0);

  const auto sent = SentPackets();
  ASSERT_EQ(sent.size(), 2 * reported.size());
  for (size_t k = 0; k < reported.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(sent[2 * k].Type(), 9);
    MVNPacket confirm;
    ASSERT_TRUE(confirm.SetBuffer(sent[2 * k + 1].bytes.data(),
                                  static_cast<int32_t>(sent[2 * k + 1].bytes.size())));
    const auto report = ReadPacket<client_packets::PositionReport>(confirm);
    EXPECT_EQ(report.direction, 2);  // the view's facing: down
    EXPECT_EQ(report.x, static_cast<uint16_t>(reported[k].first));
    EXPECT_EQ(report.y, static_cast<uint16_t>(reported[k].second));
  }
}

}  // namespace
