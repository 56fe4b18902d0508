#pragma once

#include <chrono>
#include <functional>

#include "client/LoginScreens.h"
#include "platform/window/Window.h"
#include "tests/support/Eventually.h"

namespace testing_support {

// The player at a whole start: Enter typed into the main window whenever the
// login screens took the last key (past the splash, the title and the menu,
// then the list's first character), until `done` holds or `ms` pass.
inline bool TypeEnterUntil(const std::function<bool()>& done, int ms = 30000) {
  auto typed = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  return Eventually(
      [&] {
        const auto now = std::chrono::steady_clock::now();
        if (LastKey.load() == 0 && now - typed > std::chrono::milliseconds(50)) {
          typed = now;
          platform::PostMessage(platform::MainWindow(), platform::WM_CHAR, 13, 0);
        }
        return done();
      },
      ms);
}

}  // namespace testing_support
