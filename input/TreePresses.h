#pragma once

#include <atomic>
#include <cstdint>

#include "input/MouseButtons.h"

// The presses the widget tree took. The tree takes the mouse event queue's
// events while the box framework and the game view read the buttons'
// states, and the two reach a maintenance pass apart: a release posted just
// before a pass is recognised as a click just after it, and a button held
// on a box goes on being reported held after the tree took its press. A
// press whose button-down event the tree took is the tree's until its
// release has been reported: that button's states read as None meanwhile,
// so a click or a hold on a box never reaches the game view.
//
// The maintenance thread alone drives it; the fields are atomic so that a
// test may reset them from its own thread.
class TreePresses {
 public:
  // An event of the queue (MouseEvent::Kind) handed to the tree, and
  // whether the tree took it.
  void Delivered(int32_t kind, bool taken);
  // A pass's states of the left and right button, in the order
  // MouseDevice::GetButtonStates gives them (swapped when the system swaps
  // the buttons; the queue's events name the device's own), with those of
  // the tree's presses read as None.
  void Mask(MouseButtonState (&states)[MouseButtons::kButtons]);
  void Reset();

 private:
  enum Press : uint8_t {
    kFree,      // the states are the box framework's and the game view's
    kTaken,     // the tree took the press; its release is still to come
    kReleased,  // the release reached the tree; its state is still to be read
  };
  // Indexed by the device's button: 0 left, 1 right.
  std::atomic<uint8_t> presses_[2] = {};
};

// The maintenance pass's one.
extern TreePresses TheTreePresses;
