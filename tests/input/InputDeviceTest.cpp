// The keyboard device on the headless machine's input.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <thread>

#include "core/TraceLog.h"
#include "input/DirectInputError.h"
#include "input/InputDevice.h"
#include "platform/input/headless/HeadlessInput.h"

namespace {

using namespace platform;

class KeyboardDevice : public ::testing::Test {
 protected:
  // The machine is one shared instance, so it is reset on both sides of a test: a key held down, a
  // detached device or a pending failure would otherwise carry over into the next test.
  void SetUp() override { machine_.Reset(); }
  void TearDown() override { machine_.Reset(); }

  HeadlessInput& machine_ = HeadlessInput::Instance();
  InputDevice keyboard_;
};

TEST_F(KeyboardDevice, TheKeyboardIsNonExclusiveForegroundAndReadsTheScriptedKeys) {
  EXPECT_FALSE(keyboard_.IsCreated());
  keyboard_.CreateDirectInput();
  ASSERT_TRUE(keyboard_.IsCreated());
  keyboard_.CreateDevice(InputGuid::SysKeyboard);
  auto device = keyboard_.Device();
  ASSERT_NE(device, nullptr);
  // 6 is DirectInput's non-exclusive flag (2) plus its foreground flag (4).
  EXPECT_EQ(device->CooperativeLevel(), 6u);
  EXPECT_EQ(device->DataFormat(), InputDataFormat::Keyboard);
  EXPECT_TRUE(device->IsAcquired());
  EXPECT_EQ(keyboard_.GetDeviceType(), InputDevice::kKeyboard);

  machine_.SetKey(dik::kUp, true);
  machine_.SetKey(dik::kRightControl, true);
  std::array<uint8_t, 256> keys;
  // The filler is neither 0 nor 0x80, so a byte the read fails to write shows up in the
  // comparison.
  keys.fill(0x55);
  keyboard_.ReadKeyboard(keys.data());
  std::array<uint8_t, 256> expected{};
  // The indices are written as numbers, not as the dik names, so the test also pins the scan
  // codes: up arrow 0xC8, right control 0x9D. The high bit, 0x80, marks a key as down.
  expected[0xC8] = 0x80;
  expected[0x9D] = 0x80;
  EXPECT_EQ(keys, expected);

  // Not acquired (the window lost the focus): no key down, every byte cleared.
  keyboard_.Unacquire();
  // Filled again because the last read left mostly zeros, which would hide a read that writes
  // nothing.
  keys.fill(0x55);
  keyboard_.ReadKeyboard(keys.data());
  EXPECT_EQ(keys, (std::array<uint8_t, 256>{}));
  // The two keys are still down on the machine, so acquiring again is enough to bring them back.
  keyboard_.Acquire();
  keyboard_.ReadKeyboard(keys.data());
  EXPECT_EQ(keys, expected);
}

TEST_F(KeyboardDevice, ReadingAnotherKindOfDeviceLeavesTheBuffer) {
  keyboard_.CreateDirectInput();
  keyboard_.CreateDevice(InputGuid::SysMouse);
  EXPECT_EQ(keyboard_.GetDeviceType(), InputDevice::kMouse);
  // Exclusive (1) plus foreground (4), unlike the keyboard's 6.
  EXPECT_EQ(keyboard_.Device()->CooperativeLevel(), 5u);
  machine_.SetKey(dik::kA, true);
  std::array<uint8_t, 256> keys;
  keys.fill(0x55);
  keyboard_.ReadKeyboard(keys.data());
  for (uint8_t k : keys) ASSERT_EQ(k, 0x55);
  // The count shows that the device type is checked before the keyboard is read, not that a read
  // result was discarded.
  EXPECT_EQ(machine_.KeyboardReads(), 0u);
}

TEST_F(KeyboardDevice, WindowedAcquiresNothing) {
  // Has to come before CreateDevice, which acquires the device itself as its last step.
  keyboard_.SetWindowed(true);
  keyboard_.CreateDirectInput();
  keyboard_.CreateDevice(InputGuid::SysKeyboard);
  EXPECT_FALSE(keyboard_.Device()->IsAcquired());
  keyboard_.Acquire();
  EXPECT_FALSE(keyboard_.Device()->IsAcquired());
  EXPECT_EQ(keyboard_.GetDeviceType(), InputDevice::kKeyboard);
}

// Each failing step throws, and nothing after it runs.
TEST_F(KeyboardDevice, AFailingStepThrowsAndStopsTheSetUp) {
  struct Case {
    InputCall call;
    InputResult result;
    bool deviceMade, levelSet, formatSet;
  };
  // The rows follow the order of the set-up calls, and the flags tell how far it got: a failing
  // SetDataFormat leaves a device with its level set but no format. DI_NOTATTACHED is 1, not a
  // negative error code, and still has to count as a failure.
  const Case cases[] = {
      {InputCall::Create, DIERR_OUTOFMEMORY, false, false, false},
      {InputCall::CreateDevice, DIERR_DEVICENOTREG, false, false, false},
      {InputCall::GetDeviceStatus, DI_NOTATTACHED, true, false, false},
      {InputCall::SetCooperativeLevel, DIERR_INVALIDPARAM, true, false, false},
      {InputCall::SetDataFormat, DIERR_ACQUIRED, true, true, false},
      {InputCall::Acquire, DIERR_INPUTLOST, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    machine_.Reset();
    machine_.FailNext(c.call, c.result);
    // A new device for each case, so nothing made in an earlier row can satisfy the checks.
    InputDevice keyboard;
    EXPECT_THROW(
        {
          keyboard.CreateDirectInput();
          keyboard.CreateDevice(InputGuid::SysKeyboard);
        },
        DirectInputException);
    EXPECT_EQ(keyboard.IsCreated(), c.call != InputCall::Create);
    // The type stays unset even when only Acquire failed, so it is recorded after the whole set-up
    // has succeeded.
    EXPECT_EQ(keyboard.GetDeviceType(), InputDevice::kNoDevice);
    auto device = keyboard.Device();
    ASSERT_EQ(device != nullptr, c.deviceMade);
    if (!device) continue;
    EXPECT_EQ(device->CooperativeLevel() != 0, c.levelSet);
    EXPECT_EQ(device->DataFormat() != InputDataFormat::None, c.formatSet);
    EXPECT_FALSE(device->IsAcquired());
  }
}

TEST_F(KeyboardDevice, ADetachedKeyboardWritesTheNotAttachedReport) {
  machine_.SetAttached(InputGuid::SysKeyboard, false);
  TraceCapture trace;
  keyboard_.CreateDirectInput();
  EXPECT_THROW(keyboard_.CreateDevice(InputGuid::SysKeyboard), DirectInputException);
  EXPECT_EQ(trace.Text(),
            "*** DirectXInput Error Report:\r\n    Device is not attached.\r\n\n"
            "    VuridEvezi Information:\r\n   CreateDevice -> GetDeviceStatus\r\n");
}

TEST(DirectInputError, TheReportNamesTheResultAndTheStep) {
  struct Case {
    InputResult result;
    const char* text;
  };
  // The last code matches no known result and takes the fallback text; the out-of-memory text is
  // the one that leaves out the step.
  const Case cases[] = {
      {DIERR_GENERIC, "Undetermined error in DirectInput.\r\n   step\r\n"},
      {DIERR_INVALIDPARAM, "Invalid Parameters.\r\nVuridEvezi Information: \r\nstep\r\n"},
      {DIERR_OUTOFMEMORY, "Out of memory!"},
      {0x80001234u, "An Unknow Error as occured...: \r\nVuridEvezi Information: \r\nstep"},
  };
  for (const Case& c : cases) {
    TraceCapture trace;
    EXPECT_THROW(ReportDirectInputError(c.result, "step", 0), DirectInputException);
    EXPECT_EQ(trace.Text(), c.text);
  }
}

// The login screens and the mouse thread may ask for the input object at
// once: there is one, and the mouse thread letting go of its reference does
// not take it from the keyboard.
TEST_F(KeyboardDevice, TheInputObjectIsMadeOnceAndOutlivesAnotherHoldersRelease) {
  for (int round = 0; round < 20; ++round) {
    InputDevice keyboard;
    std::shared_ptr<DirectInput> seen[2];
    std::thread other([&] {
      keyboard.CreateDirectInput();
      seen[1] = keyboard.DirectInputObject();
    });
    keyboard.CreateDirectInput();
    seen[0] = keyboard.DirectInputObject();
    other.join();
    ASSERT_NE(seen[0], nullptr);
    ASSERT_EQ(seen[0], seen[1]);
    // Once both shared references are reset, only the device's own reference can keep the object
    // alive, which the weak pointer reveals without adding one.
    std::weak_ptr<DirectInput> object = seen[0];
    seen[0].reset();
    seen[1].reset();
    EXPECT_FALSE(object.expired());
    EXPECT_TRUE(keyboard.IsCreated());
  }
}

}  // namespace
