#pragma once

#include <atomic>
#include <thread>

#include "client/cases/DrawingThreadControl.h"
#include "client/cases/PacketDispatcher.h"
#include "client/loop/DrawingGate.h"
#include "client/loop/DrawingThread.h"
#include "client/state/GameLoopState.h"
#include "net/ClientPackets.h"
#include "net/PacketCodec.h"
#include "net/ServerConnection.h"
#include "platform/threads/Thread.h"
#include "world/GameViewState.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace testing_support {

// The drawing thread's part in a step, without the drawing: made suspended
// behind a gate of its own, it takes each confirmed step the packet thread
// leaves in PendingStep as the scroll's start would, allows the next step
// and, when the position must be confirmed, sends 9 and 16 with the view's
// facing and the player's position. Given a drawing thread's body (never
// run), the hand-over is that body's own, the view's surfaces swapped as
// a real one's, and each scroll ends at once.
class ScrollStandIn : public DrawingThreadControl {
 public:
  explicit ScrollStandIn(DrawingThread* body = nullptr) : body_(body) {}
  ~ScrollStandIn() override { Stop(); }

  bool IsCreated() override { return created_; }
  bool DrawsFrames() override { return created_ && !suspension_.IsPaused(); }
  void CreateSuspended() override {
    if (created_) return;
    created_ = true;
    suspension_.Pause();
    thread_.Start([this] { Run(); }, "Drawing Thread");
  }
  void Resume() override { suspension_.Resume(); }
  // Counted only: no frame can be half drawn here.
  void HoldAtEntry() override { ++holds_; }

  void Stop() {
    stop_ = true;
    suspension_.Resume();
    thread_.Join();
  }
  // The steps taken over and the sum of their moves.
  int Steps() const { return steps_.load(); }
  int SumDx() const { return sumDx_.load(); }
  int SumDy() const { return sumDy_.load(); }
  bool Suspended() const { return suspension_.IsPaused(); }
  // While late, the stand-in takes no step: a frame is yet to come.
  void SetLate(bool late) { late_ = late; }
  int Holds() const { return holds_.load(); }

 private:
  void Run() {
    suspension_.Pass();
    while (!stop_.load()) {
      if (PendingStep.active.load() == 0 || late_.load()) {
        std::this_thread::yield();
        continue;
      }
      HandOver();
    }
  }
  void HandOver() {
    if (body_ != nullptr) {
      const int dx = PendingStep.dx.load(), dy = PendingStep.dy.load();
      body_->ApplyConfirmedStep(false);
      // Its scroll counted, unless a teleport dropped the step first.
      if (TheGameFlow().scroll.ScrollFramesLeft() != 0) {
        sumDx_ += dx;
        sumDy_ += dy;
        ++steps_;
      }
      // Both at once: the next step may start.
      TheGameFlow().scroll.Stop();
      return;
    }
    TheGameFlow().step.SetMayMoveFlag(1);
    sumDx_ += PendingStep.dx.load();
    sumDy_ += PendingStep.dy.load();
    if (TheGameFlow().PositionReportPending.exchange(0) != 0) {
      TheGameFlow().step.SetMayMoveFlag(0);
      TheVisualObjectList.Lock(0);
      const client_packets::PositionReport report{TheVisualObjectList.Own.playerWalkFacing.load(),
                                                  static_cast<uint16_t>(ThePlayer.x),
                                                  static_cast<uint16_t>(ThePlayer.y)};
      TheVisualObjectList.Unlock(0);
      MVNPacket request = BuildPacket(client_packets::PositionRequest{});
      TheServerConnection.SendPacket(request);
      MVNPacket confirm = BuildPacket(report);
      TheServerConnection.SendPacket(confirm);
    }
    ++steps_;
    PendingStep.active = 0;  // last: the packet thread may leave the next step
  }

  DrawingThread* const body_;
  std::atomic<bool> created_{false};
  DrawingGate suspension_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> late_{false};
  std::atomic<int> steps_{0};
  std::atomic<int> holds_{0};
  std::atomic<int> sumDx_{0};
  std::atomic<int> sumDy_{0};
  platform::Thread thread_;
};

}  // namespace testing_support
