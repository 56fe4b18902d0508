/*
 * Paces the drawing thread: a periodic timer pulses a shared event, and quitting sets that event
 * before it is closed.
 */
#include "client/loop/DrawTimer.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "core/ThreadControl.h"
#include "platform/time/Clock.h"
#include "platform/time/PeriodicTimer.h"

platform::SharedSlot<platform::Event> DrawScreenEvent;

namespace {

std::atomic<uint32_t> g_lastPulse{0};

platform::PeriodicTimer& DrawTimer() {
  static platform::PeriodicTimer timer;
  return timer;
}

}  // namespace

void DrawTimerProc() {
  const uint32_t now = platform::NowMs();
  // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x30 is 64 ms, enough to
  // pulse.
  if (now - g_lastPulse.load() < kDrawPulseSpacingMs) return;
  g_lastPulse.store(now);
  // The local shared_ptr keeps the event alive if the slot is cleared meanwhile.
  if (const std::shared_ptr<platform::Event> event = DrawScreenEvent.load()) event->Pulse();
}

uint32_t LastDrawPulseMs() {
  return g_lastPulse.load();
}

bool StartDrawTimer() {
  static std::once_flag wakeOnQuit;
  // Registered once however often the timer starts; the wake looks up the slot when it runs, so it
  // finds the current event.
  std::call_once(wakeOnQuit, [] {
    TheThreadControl.AddQuitWake([] {
      if (const std::shared_ptr<platform::Event> event = DrawScreenEvent.load()) event->Set();
    });
  });
  DrawScreenEvent = std::make_shared<platform::Event>(platform::Event::Reset::Manual, false);
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::CloseDrawScreenEvent, CloseDrawScreenEvent);
  return DrawTimer().Start(kDrawTimerPeriodMs, DrawTimerProc);
}

bool DrawTimerRunning() {
  return DrawTimer().Running();
}

void CloseDrawScreenEvent() {
  DrawTimer().Stop();
  DrawScreenEvent = nullptr;
}
