// The SDL backend of the keyboard and mouse stand-in, on SDL's dummy video
// driver, with events pushed into SDL's queue as a desktop would send them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/input/DirectInput.h"
#include "tests/support/ScopedEnv.h"

namespace {

using namespace platform;
using testing_support::ScopedEnv;

SDL_Event Motion(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

SDL_Event Button(Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event Wheel(int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return e;
}

// Whether the queue holds an event of this type that `match` accepts.
template <class Match>
bool Queued(Uint32 type, Match match) {
  SDL_Event events[256];
  const int n = SDL_PeepEvents(events, 256, SDL_PEEKEVENT, type, type);
  for (int i = 0; i < n; ++i)
    if (match(events[i])) return true;
  return false;
}

// A device of the SDL backend set up and acquired as the game does it.
class SdlDevice : public ::testing::Test {
 protected:
  void Open(InputGuid guid, InputDataFormat format) {
    env_.Set("MRV_HEADLESS", "0");
    env_.Set("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(DirectInput::Create(kDirectInputVersion, input_), DI_OK);
    ASSERT_EQ(input_->CreateDevice(guid, device_), DI_OK);
    ASSERT_EQ(input_->GetDeviceStatus(guid), DI_OK);
    ASSERT_EQ(device_->SetCooperativeLevel(0, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    ASSERT_EQ(device_->SetDataFormat(format), DI_OK);
    ASSERT_EQ(device_->Acquire(), DI_OK);
  }

  ScopedEnv env_;
  std::shared_ptr<DirectInput> input_;
  std::shared_ptr<DirectInputDevice> device_;
};

TEST_F(SdlDevice, TheMouseTakesOnlyMouseEventsFromTheQueue) {
  Open(InputGuid::SysMouse, InputDataFormat::Mouse);
  DirectInputDevice* mouse = device_.get();

  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  window.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  window.window.data1 = 4242;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_F7;
  for (SDL_Event e : {Motion(5, -3), window, Button(SDL_BUTTON_RIGHT, true), Wheel(2), key,
                      Motion(1, 1), Button(SDL_BUTTON_RIGHT, false), Button(SDL_BUTTON_LEFT, true)})
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();

  // The right button went down and up between two reads: down in this read,
  // up in the next, so the click is not lost; what followed its release
  // waits for the next read too.
  DIMouseState state;
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.lX, 6);
  EXPECT_EQ(state.lY, -2);
  EXPECT_EQ(state.lZ, 240);
  EXPECT_EQ(state.rgbButtons[0], 0);
  EXPECT_EQ(state.rgbButtons[1], 0x80);
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.lX, 0);
  EXPECT_EQ(state.lZ, 0);
  EXPECT_EQ(state.rgbButtons[0], 0x80);
  EXPECT_EQ(state.rgbButtons[1], 0);

  EXPECT_TRUE(Queued(SDL_WINDOWEVENT, [](const SDL_Event& e) { return e.window.data1 == 4242; }));
  EXPECT_TRUE(Queued(SDL_KEYDOWN,
                     [](const SDL_Event& e) { return e.key.keysym.scancode == SDL_SCANCODE_F7; }));
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEWHEEL), 0);

  // Unacquired, the mouse reads nothing and its events are not kept.
  ASSERT_EQ(mouse->Unacquire(), DI_OK);
  SDL_Event late = Motion(9, 9);
  SDL_PushEvent(&late);
  EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.lX, 0);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(SdlDevice, TheKeyboardReadsSdlsKeyStateByDirectInputCodes) {
  Open(InputGuid::SysKeyboard, InputDataFormat::Keyboard);
  uint8_t keys[256];
  ASSERT_EQ(device_->GetDeviceState(256, keys), DI_OK);
  for (uint8_t k : keys) EXPECT_EQ(k, 0);  // nothing is pressed on the dummy driver
}

}  // namespace
