/*
 * Keeps one atomic phase per button: Delivered moves it from free to taken to released as queue
 * events reach the tree, and Mask blanks that button's state until it frees the phase again.
 */
#include "input/TreePresses.h"

#include "input/MouseEventQueue.h"
#include "platform/process/SystemInfo.h"

TreePresses TheTreePresses;

void TreePresses::Delivered(int32_t kind, bool taken) {
  switch (kind) {
    case MouseEvent::kLeftButtonDown:
    case MouseEvent::kRightButtonDown:
      presses_[kind == MouseEvent::kRightButtonDown].store(taken ? kTaken : kFree);
      break;
    case MouseEvent::kLeftButtonUp:
    case MouseEvent::kRightButtonUp: {
      // A release ends the tree's press wherever it lands.
      uint8_t tree = kTaken;
      // Only a taken press moves on; a release after an untaken press leaves kFree, so Mask hides
      // nothing.
      presses_[kind == MouseEvent::kRightButtonUp].compare_exchange_strong(tree, kReleased);
      break;
    }
    default:
      break;
  }
}

void TreePresses::Mask(MouseButtonState (&states)[MouseButtons::kButtons]) {
  const bool swapped = platform::MouseButtonsSwapped();
  for (int button = 0; button < 2; ++button) {
    // When swapped, device button 0 is found at states[1].
    MouseButtonState& state = states[swapped ? 1 - button : button];
    std::atomic<uint8_t>& press = presses_[button];
    const uint8_t now = press.load();
    if (now == kFree) continue;
    // Until the release is recognised the button still reads pressed or held.
    if (now == kReleased && state != MouseButtonState::Pressed && state != MouseButtonState::Held)
      press.store(kFree);
    // Also reached in the pass that frees the press, so the state reporting the release is hidden
    // too.
    state = MouseButtonState::None;
  }
}

void TreePresses::Reset() {
  for (std::atomic<uint8_t>& press : presses_) press.store(kFree);
}
