#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/input/DirectInput.h"
#include "platform/input/InputTypes.h"

// The DirectInput object and one device of it. The client has one,
// TheKeyboardDevice: the login screens make its keyboard device, the main
// window acquires it while it has the focus, and the maintenance thread reads
// the whole keyboard with it on every pass. The mouse thread makes the mouse
// device on the same DirectInput object.
//
// Every failed step goes to ReportDirectInputError, which raises.
class InputDevice {
 public:
  // The kind of device made (0 until CreateDevice).
  enum DeviceType : uint32_t { kNoDevice = 0, kOtherDevice = 1, kMouse = 2, kKeyboard = 3 };

  InputDevice() = default;
  virtual ~InputDevice() = default;
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;

  // The DirectInput object exists.
  bool IsCreated() const;
  // Makes the DirectInput object unless it exists. The login screens and the
  // mouse thread may ask together: it is made once, and it lives until exit
  // (the mouse thread keeps a reference of its own and drops only that).
  void CreateDirectInput();
  // A reference to the DirectInput object; null until CreateDirectInput.
  std::shared_ptr<platform::DirectInput> DirectInputObject() const;

  // Makes the device and sets it up: status, cooperative level on the main
  // window and data format by the device, then (unless windowed) acquires it.
  void CreateDevice(platform::InputGuid guid);
  // Acquires the device when it exists, unless the client runs windowed.
  void Acquire();
  void Unacquire();
  // For a keyboard: clears the 256 bytes and fills them with the keyboard
  // state (a device that is not acquired leaves them clear, no key down).
  // Any other device leaves the buffer untouched.
  void ReadKeyboard(uint8_t* buffer);

  // The client configuration's windowed flag (as the display has it).
  void SetWindowed(bool windowed) { windowed_ = windowed; }
  bool IsWindowed() const { return windowed_; }

  uint32_t GetDeviceType() const { return deviceType_; }
  std::shared_ptr<platform::DirectInputDevice> Device() const;

  // Tests: lets go of the DirectInput object and the device, so that the
  // next one is made on the backend the test asks for.
  void ResetForTest();

 private:
  mutable std::mutex mutex_;  // guards the two references
  std::shared_ptr<platform::DirectInput> directInput_;
  std::shared_ptr<platform::DirectInputDevice> device_;
  std::atomic<uint32_t> deviceType_{kNoDevice};
  std::atomic<bool> windowed_{false};
};

extern InputDevice TheKeyboardDevice;
