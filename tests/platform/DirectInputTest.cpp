/*
 * Takes DirectInput devices through their setup and reads them back, with the HeadlessInput
 * singleton playing the machine. A test moves the pointer, wheel or buttons on the singleton and
 * then sees the result through GetDeviceState. Setup has an order: cooperative level, data format
 * and axis mode come before Acquire and are refused after it, and reading works only once
 * acquired. The singleton is shared by the whole process, so each test resets it at both ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/input/DirectInput.h"
#include "platform/input/headless/HeadlessInput.h"

namespace {

using namespace platform;

// What a device takes and refuses, as DirectInput does.
TEST(DirectInput, ADeviceNeedsALevelAndItsFormatAndReadsOnlyWhenAcquired) {
  HeadlessInput::Instance().Reset();
  std::shared_ptr<DirectInput> input;
  EXPECT_EQ(DirectInput::Create(0x0500, input), DIERR_OLDDIRECTINPUTVERSION);
  ASSERT_EQ(DirectInput::Create(kDirectInputVersion, input), DI_OK);
  std::shared_ptr<DirectInputDevice> none, mouse;
  EXPECT_EQ(input->CreateDevice(InputGuid{7}, none), DIERR_DEVICENOTREG);
  EXPECT_EQ(input->GetDeviceStatus(InputGuid{7}), DIERR_DEVICENOTREG);
  ASSERT_EQ(input->CreateDevice(InputGuid::SysMouse, mouse), DI_OK);

  EXPECT_EQ(mouse->SetCooperativeLevel(1, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE),
            DIERR_INVALIDPARAM);
  // The level needs exactly one of exclusive and nonexclusive: both together fail above, and
  // neither fails here.
  EXPECT_EQ(mouse->SetCooperativeLevel(1, DISCL_FOREGROUND), DIERR_INVALIDPARAM);
  EXPECT_EQ(mouse->Acquire(), DIERR_INVALIDPARAM);  // no format yet
  EXPECT_EQ(mouse->SetDataFormat(InputDataFormat::Keyboard), DIERR_INVALIDPARAM);
  ASSERT_EQ(mouse->SetCooperativeLevel(1, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
  ASSERT_EQ(mouse->SetDataFormat(InputDataFormat::Mouse), DI_OK);

  DIMouseState state;
  // A marker value: the refused read must leave the caller's buffer as it was.
  state.lX = 77;
  EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
  EXPECT_EQ(state.lX, 77);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  EXPECT_EQ(mouse->SetDataFormat(InputDataFormat::Mouse), DIERR_ACQUIRED);
  EXPECT_EQ(mouse->SetCooperativeLevel(1, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DIERR_ACQUIRED);
  // Twelve bytes would hold the three axes but not the buttons, so the size is refused.
  EXPECT_EQ(mouse->GetDeviceState(12, &state), DIERR_INVALIDPARAM);

  HeadlessInput::Instance().MoveMouse(3, 4);
  HeadlessInput::Instance().TurnWheel(-120);
  HeadlessInput::Instance().SetButton(2, true);
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.lX, 3);
  EXPECT_EQ(state.lY, 4);
  EXPECT_EQ(state.lZ, -120);
  EXPECT_EQ(state.rgbButtons[2], 0x80);
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.lX, 0);  // motion is since the last read
  // Buttons report their present state, so this one still reads as down (0x80) although nothing
  // changed since the last read.
  EXPECT_EQ(state.rgbButtons[2], 0x80);
  HeadlessInput::Instance().Reset();
}

// The axis mode: absolute only while the pointer is the user's (a window),
// set before the device is acquired, and only on the mouse.
TEST(DirectInput, TheMouseReadsTheFreePointersPlaceInItsAbsoluteMode) {
  HeadlessInput& machine = HeadlessInput::Instance();
  machine.Reset();
  std::shared_ptr<DirectInput> input;
  ASSERT_EQ(DirectInput::Create(kDirectInputVersion, input), DI_OK);
  std::shared_ptr<DirectInputDevice> mouse, keyboard;
  ASSERT_EQ(input->CreateDevice(InputGuid::SysMouse, mouse), DI_OK);
  ASSERT_EQ(input->CreateDevice(InputGuid::SysKeyboard, keyboard), DI_OK);
  ASSERT_EQ(mouse->SetCooperativeLevel(1, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
  ASSERT_EQ(mouse->SetDataFormat(InputDataFormat::Mouse), DI_OK);
  EXPECT_EQ(mouse->AxisMode(), InputAxisMode::Relative);
  EXPECT_EQ(mouse->SetAxisMode(InputAxisMode::Absolute), DIERR_UNSUPPORTED);  // held
  EXPECT_EQ(keyboard->SetAxisMode(InputAxisMode::Relative), DIERR_INVALIDPARAM);
  machine.SetPointerFree(true);
  // Fails just the next call. The mode must stay relative after it, and the same request then
  // succeeds.
  machine.FailNext(InputCall::SetAxisMode, DIERR_GENERIC);
  EXPECT_EQ(mouse->SetAxisMode(InputAxisMode::Absolute), DIERR_GENERIC);
  EXPECT_EQ(mouse->AxisMode(), InputAxisMode::Relative);
  ASSERT_EQ(mouse->SetAxisMode(InputAxisMode::Absolute), DI_OK);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  EXPECT_EQ(mouse->SetAxisMode(InputAxisMode::Relative), DIERR_ACQUIRED);

  // Only X and Y become a place in absolute mode. The wheel still counts since the last read: 120
  // at first, then 0.
  machine.MovePointerTo(240, 340);
  machine.TurnWheel(120);
  DIMouseState state;
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.lX, 240);
  EXPECT_EQ(state.lY, 340);
  EXPECT_EQ(state.lZ, 120);
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.lX, 240);  // the place, not the motion since the last read
  EXPECT_EQ(state.lZ, 0);
  machine.Reset();
}

}  // namespace
