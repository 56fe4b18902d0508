/*
 * Takes the place of a real mouse event receiver in tests: each handler passes its event kind and
 * position to one function, which appends them to a list under a mutex and returns the configured
 * answer. The list is read as a copy made under the same mutex, so another thread may be
 * delivering meanwhile.
 */
#pragma once

#include <mutex>
#include <vector>

#include "input/MouseEventQueue.h"

namespace testing_support {

// A receiver of the mouse events that keeps what it got (kind, x, y) and
// answers `answer`.
class RecordingReceiver : public MouseEventReceiver {
 public:
  struct Got {
    int32_t kind, x, y;
    bool operator==(const Got&) const = default;
  };

  bool LeftMouseUp(int x, int y) override { return Take(MouseEvent::kLeftButtonUp, x, y); }
  bool LeftMouseDown(int x, int y) override { return Take(MouseEvent::kLeftButtonDown, x, y); }
  bool RightMouseUp(int x, int y) override { return Take(MouseEvent::kRightButtonUp, x, y); }
  bool RightMouseDown(int x, int y) override { return Take(MouseEvent::kRightButtonDown, x, y); }
  bool WheelUp(int x, int y) override { return Take(MouseEvent::kWheelUp, x, y); }
  bool WheelDown(int x, int y) override { return Take(MouseEvent::kWheelDown, x, y); }

  std::vector<Got> Events() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return got_;
  }
  // Written without the mutex, so set it before another thread starts delivering.
  bool answer = true;

 private:
  bool Take(int32_t kind, int x, int y) {
    std::lock_guard<std::mutex> guard(mutex_);
    got_.push_back({kind, x, y});
    return answer;
  }
  mutable std::mutex mutex_;
  std::vector<Got> got_;
};

}  // namespace testing_support
