#include "client/MaintenanceThread.h"

#include <mutex>

#include "client/MainWindow.h"
#include "core/ThreadControl.h"
#include "platform/threads/Thread.h"

platform::SharedSlot<platform::Event> SocketEvent;

namespace {

platform::Thread g_thread;
// Set by the quit routine as it begins, so that the thread's wait ends.
platform::Event g_quitWake{platform::Event::Reset::Manual};

}  // namespace

unsigned MaintenanceThreadEntry(void*) {
  TheThreadControl.SetThreadRunning(ThreadControl::kMaintenanceThread);
  while (!QuitFlag.load()) g_quitWake.Wait();
  TheThreadControl.SetThreadStopped(ThreadControl::kMaintenanceThread);
  return 1;
}

bool StartMaintenanceThread() {
  static std::once_flag wakeOnQuit;
  std::call_once(wakeOnQuit, [] { TheThreadControl.AddQuitWake([] { g_quitWake.Set(); }); });
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::CloseSocketEvent, CloseSocketEvent);
  // Cleared before the thread looks at QuitFlag: a quit from now on wakes it.
  g_quitWake.ResetEvent();
  if (!g_thread.Start([] { (void)MaintenanceThreadEntry(nullptr); }, "Maintenance")) return false;
  MaintenanceThreadHandle = &g_thread;
  return true;
}

bool JoinMaintenanceThread(uint32_t realTimeoutMs) {
  if (!g_thread.Join(realTimeoutMs)) return false;
  MaintenanceThreadHandle = nullptr;
  return true;
}

void CloseSocketEvent() {
  SocketEvent = nullptr;
}
