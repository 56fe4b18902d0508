#include "platform/window/InterruptClose.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/window/Window.h"

namespace platform {

namespace {
constexpr std::chrono::seconds kInterruptRepeatWindow{2};
}  // namespace

void CloseMainWindowOnInterrupt() {
  static sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Threads started later inherit the mask, so only the watcher sees them.
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
  std::thread([] {
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> closing;
    for (;;) {
      int received = 0;
      if (sigwait(&signals, &received) != 0) continue;
      const WindowHandle window = MainWindow();
      if (closing) {
        // One interrupt often comes twice (to the program and from its
        // parent); only a later one means the close is stuck.
        if (Clock::now() - *closing < kInterruptRepeatWindow) continue;
        std::_Exit(128 + received);
      }
      if (window == 0) std::_Exit(128 + received);
      closing = Clock::now();
      PostMessage(window, WM_CLOSE, 0, 0);
    }
  }).detach();
}

}  // namespace platform
