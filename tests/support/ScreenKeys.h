#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "client/screens/LoginScreens.h"
#include "platform/window/Window.h"
#include "tests/support/Eventually.h"

namespace testing_support {

// A character typed into the main window once the login screens took the
// last key, at most once each `every`; `typed` is when one was typed last.
inline void TypeWhenTaken(std::chrono::steady_clock::time_point& typed, uint32_t character,
                          std::chrono::milliseconds every = std::chrono::milliseconds(50)) {
  const auto now = std::chrono::steady_clock::now();
  if (LastKey.load() == 0 && now - typed > every) {
    typed = now;
    platform::PostMessage(platform::MainWindow(), platform::WM_CHAR, character, 0);
  }
}
// Enter, so.
inline void TypeEnterWhenTaken(std::chrono::steady_clock::time_point& typed,
                               std::chrono::milliseconds every = std::chrono::milliseconds(50)) {
  TypeWhenTaken(typed, 13, every);
}

// The player at a whole start: Enter typed whenever the login screens took
// the last key (past the splash, the title and the menu, then the list's
// first character), until `done` holds or `ms` pass.
inline bool TypeEnterUntil(const std::function<bool()>& done, int ms = 30000,
                           std::chrono::milliseconds every = std::chrono::milliseconds(50)) {
  auto typed = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  return Eventually(
      [&] {
        if (done()) return true;
        TypeEnterWhenTaken(typed, every);
        return false;
      },
      ms);
}

}  // namespace testing_support
