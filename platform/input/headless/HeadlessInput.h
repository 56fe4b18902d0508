#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/input/InputBackend.h"

namespace platform {

// The keyboard and mouse of the headless machine, which a script works:
// keys stay down until released; motion and wheel add up until the mouse is
// read; buttons stay as set. The system pointer is held by the game (as in
// full screen) unless a script frees it (as in a window); it then stands
// where the script puts it, and motion moves it too. Any call of the
// stand-in can be made to fail with a chosen result. One machine for the
// process (Instance); the devices of every headless DirectInput object read it.
class HeadlessInput final : public InputBackend {
 public:
  static HeadlessInput& Instance();
  // The machine as a backend for the devices, which share it without owning it.
  static std::shared_ptr<InputBackend> Shared();

  // Back to the start: no keys, no motion, buttons up, the pointer held at
  // (0, 0), devices attached, no failures, read counts 0.
  void Reset();

  void SetKey(uint8_t code, bool down);
  void MoveMouse(int32_t dx, int32_t dy);
  void TurnWheel(int32_t dz);
  // The pointer free or held, and its place in the game's picture (any
  // place: off the picture too).
  void SetPointerFree(bool free);
  void MovePointerTo(int32_t x, int32_t y);
  void SetButton(int button, bool down);  // 0 left, 1 right, 2 and 3
  void SetAttached(InputGuid device, bool attached);

  // The next call of `call` on `device` returns `result`; InputGuid{0} (the
  // default) matches any device. Failures are taken in the order asked.
  void FailNext(InputCall call, InputResult result, InputGuid device = InputGuid{0});

  // How often each device was read, and what the mouse devices did.
  uint32_t KeyboardReads() const;
  uint32_t MouseReads() const;
  bool MouseAcquired() const;
  int MouseDevices() const;

  // InputBackend.
  InputResult Fault(InputCall call, InputGuid device) override;
  bool IsAttached(InputGuid device) override;
  void ReadKeys(uint8_t* keys) override;
  bool PointerIsFree() override;
  void ReadMouse(DIMouseState& state, InputAxisMode mode) override;
  void MouseDeviceCreated() override;
  void MouseDeviceReleased() override;
  void MouseAcquired(bool acquired) override;

 private:
  HeadlessInput() = default;

  struct Failure {
    InputCall call;
    InputResult result;
    InputGuid device;
  };

  mutable std::mutex mutex_;
  std::array<uint8_t, kKeyboardStateSize> keys_{};
  DIMouseState mouse_;
  bool pointerFree_ = false;
  int32_t pointerX_ = 0;
  int32_t pointerY_ = 0;
  bool keyboardAttached_ = true;
  bool mouseAttached_ = true;
  std::deque<Failure> failures_;
  uint32_t keyboardReads_ = 0;
  uint32_t mouseReads_ = 0;
  bool mouseAcquired_ = false;
  int mouseDevices_ = 0;
};

}  // namespace platform
