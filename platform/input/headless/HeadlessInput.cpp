/*
 * Simulates a keyboard and mouse in memory: script calls set keys, motion, buttons, attachment and
 * failures, and the InputBackend calls made by devices read them back. One shared instance holds
 * the state, so devices on this backend see the same input, and a mutex guards it. Reset clears
 * the scripted input and failures between uses.
 */
#include "platform/input/headless/HeadlessInput.h"

#include <algorithm>
#include <memory>

namespace platform {

HeadlessInput& HeadlessInput::Instance() {
  // The instance is never deleted, so no static destructor can run ahead of a device still alive
  // at exit.
  static HeadlessInput* machine = new HeadlessInput();  // lives as long as any device
  return *machine;
}

// The empty deleter keeps the last shared_ptr from deleting the instance; these pointers do not
// manage its lifetime.
std::shared_ptr<InputBackend> HeadlessInput::Shared() {
  // The machine outlives every device.
  return std::shared_ptr<InputBackend>(&Instance(), [](InputBackend*) {});
}

// Leaves mouseAcquired_ and mouseDevices_ alone, since they follow devices that may still exist.
void HeadlessInput::Reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  keys_.fill(0);
  mouse_ = DIMouseState{};
  pointerFree_ = false;
  pointerX_ = pointerY_ = 0;
  keyboardAttached_ = mouseAttached_ = true;
  failures_.clear();
  keyboardReads_ = mouseReads_ = 0;
}

void HeadlessInput::SetKey(uint8_t code, bool down) {
  std::lock_guard<std::mutex> guard(mutex_);
  keys_[code] = down ? kKeyDown : 0;
}

void HeadlessInput::MoveMouse(int32_t dx, int32_t dy) {
  std::lock_guard<std::mutex> guard(mutex_);
  mouse_.lX += dx;
  mouse_.lY += dy;
  pointerX_ += dx;
  pointerY_ += dy;
}

void HeadlessInput::SetPointerFree(bool free) {
  std::lock_guard<std::mutex> guard(mutex_);
  pointerFree_ = free;
}

void HeadlessInput::MovePointerTo(int32_t x, int32_t y) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Turns the jump into motion for relative reads: going from x 100 to 130 adds 30 to lX. This
  // must happen before pointerX_ is overwritten.
  mouse_.lX += x - pointerX_;
  mouse_.lY += y - pointerY_;
  pointerX_ = x;
  pointerY_ = y;
}

void HeadlessInput::TurnWheel(int32_t dz) {
  std::lock_guard<std::mutex> guard(mutex_);
  mouse_.lZ += dz;
}

void HeadlessInput::SetButton(int button, bool down) {
  if (button < 0 || button > 3) return;
  std::lock_guard<std::mutex> guard(mutex_);
  mouse_.rgbButtons[button] = down ? kKeyDown : 0;
}

void HeadlessInput::SetAttached(InputGuid device, bool attached) {
  std::lock_guard<std::mutex> guard(mutex_);
  (device == InputGuid::SysKeyboard ? keyboardAttached_ : mouseAttached_) = attached;
}

void HeadlessInput::FailNext(InputCall call, InputResult result, InputGuid device) {
  std::lock_guard<std::mutex> guard(mutex_);
  failures_.push_back({call, result, device});
}

uint32_t HeadlessInput::KeyboardReads() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return keyboardReads_;
}

uint32_t HeadlessInput::MouseReads() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return mouseReads_;
}

bool HeadlessInput::MouseAcquired() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return mouseAcquired_;
}

int HeadlessInput::MouseDevices() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return mouseDevices_;
}

InputResult HeadlessInput::Fault(InputCall call, InputGuid device) {
  std::lock_guard<std::mutex> guard(mutex_);
  // The oldest matching entry wins and is used up, and an entry for InputGuid{0} matches any
  // device. Two queued Acquire failures thus fail the next two matching calls, in order.
  auto it = std::find_if(failures_.begin(), failures_.end(), [&](const Failure& f) {
    return f.call == call && (f.device == InputGuid{0} || f.device == device);
  });
  if (it == failures_.end()) return DI_OK;
  // Copied out first because erase invalidates the iterator.
  const InputResult result = it->result;
  failures_.erase(it);
  return result;
}

bool HeadlessInput::IsAttached(InputGuid device) {
  std::lock_guard<std::mutex> guard(mutex_);
  return device == InputGuid::SysKeyboard ? keyboardAttached_ : mouseAttached_;
}

void HeadlessInput::ReadKeys(uint8_t* keys) {
  std::lock_guard<std::mutex> guard(mutex_);
  std::copy(keys_.begin(), keys_.end(), keys);
  ++keyboardReads_;
}

bool HeadlessInput::PointerIsFree() {
  std::lock_guard<std::mutex> guard(mutex_);
  return pointerFree_;
}

void HeadlessInput::ReadMouse(DIMouseState& state, InputAxisMode mode) {
  std::lock_guard<std::mutex> guard(mutex_);
  state = mouse_;
  if (mode == InputAxisMode::Absolute) {
    state.lX = pointerX_;
    state.lY = pointerY_;
  }
  // Motion and wheel restart from zero after a read in either mode, whichever device made it,
  // while buttons keep their state. Two wheel turns of 120 before one read give 240, and the next
  // read gives 0.
  mouse_.lX = mouse_.lY = mouse_.lZ = 0;
  ++mouseReads_;
}

void HeadlessInput::MouseDeviceCreated() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++mouseDevices_;
}

void HeadlessInput::MouseDeviceReleased() {
  std::lock_guard<std::mutex> guard(mutex_);
  --mouseDevices_;
}

void HeadlessInput::MouseAcquired(bool acquired) {
  std::lock_guard<std::mutex> guard(mutex_);
  // This is a flag, not a count: the latest notice from any mouse device decides it.
  mouseAcquired_ = acquired;
}

}  // namespace platform
