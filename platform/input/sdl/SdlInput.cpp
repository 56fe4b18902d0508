#include "platform/input/sdl/SdlInput.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/input/InputBackend.h"
#include "platform/input/SystemCursor.h"
#include "platform/video/sdl/SdlVideoThread.h"

namespace platform {

namespace {

struct KeyCode {
  SDL_Scancode scancode;
  uint8_t dik;
};

// SDL's scan codes (USB usages) to DirectInput's (PC set 1).
constexpr KeyCode kKeyCodes[] = {
    {SDL_SCANCODE_ESCAPE, dik::kEscape},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, dik::k0},
    {SDL_SCANCODE_MINUS, dik::kMinus},
    {SDL_SCANCODE_EQUALS, dik::kEquals},
    {SDL_SCANCODE_BACKSPACE, dik::kBack},
    {SDL_SCANCODE_TAB, dik::kTab},
    {SDL_SCANCODE_Q, dik::kQ},
    {SDL_SCANCODE_W, dik::kW},
    {SDL_SCANCODE_E, dik::kE},
    {SDL_SCANCODE_R, dik::kR},
    {SDL_SCANCODE_T, dik::kT},
    {SDL_SCANCODE_Y, dik::kY},
    {SDL_SCANCODE_U, dik::kU},
    {SDL_SCANCODE_I, dik::kI},
    {SDL_SCANCODE_O, dik::kO},
    {SDL_SCANCODE_P, dik::kP},
    {SDL_SCANCODE_LEFTBRACKET, dik::kLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, dik::kRightBracket},
    {SDL_SCANCODE_RETURN, dik::kReturn},
    {SDL_SCANCODE_LCTRL, dik::kLeftControl},
    {SDL_SCANCODE_A, dik::kA},
    {SDL_SCANCODE_S, dik::kS},
    {SDL_SCANCODE_D, dik::kD},
    {SDL_SCANCODE_F, dik::kF},
    {SDL_SCANCODE_G, dik::kG},
    {SDL_SCANCODE_H, dik::kH},
    {SDL_SCANCODE_J, dik::kJ},
    {SDL_SCANCODE_K, dik::kK},
    {SDL_SCANCODE_L, dik::kL},
    {SDL_SCANCODE_SEMICOLON, dik::kSemicolon},
    {SDL_SCANCODE_APOSTROPHE, dik::kApostrophe},
    {SDL_SCANCODE_GRAVE, dik::kGrave},
    {SDL_SCANCODE_LSHIFT, dik::kLeftShift},
    {SDL_SCANCODE_BACKSLASH, dik::kBackslash},
    {SDL_SCANCODE_Z, dik::kZ},
    {SDL_SCANCODE_X, dik::kX},
    {SDL_SCANCODE_C, dik::kC},
    {SDL_SCANCODE_V, dik::kV},
    {SDL_SCANCODE_B, dik::kB},
    {SDL_SCANCODE_N, dik::kN},
    {SDL_SCANCODE_M, dik::kM},
    {SDL_SCANCODE_COMMA, dik::kComma},
    {SDL_SCANCODE_PERIOD, dik::kPeriod},
    {SDL_SCANCODE_SLASH, dik::kSlash},
    {SDL_SCANCODE_RSHIFT, dik::kRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, dik::kMultiply},
    {SDL_SCANCODE_LALT, dik::kLeftMenu},
    {SDL_SCANCODE_SPACE, dik::kSpace},
    {SDL_SCANCODE_CAPSLOCK, dik::kCapital},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, dik::kNumLock},
    {SDL_SCANCODE_SCROLLLOCK, dik::kScroll},
    {SDL_SCANCODE_KP_7, dik::kNumpad7},
    {SDL_SCANCODE_KP_8, dik::kNumpad8},
    {SDL_SCANCODE_KP_9, dik::kNumpad9},
    {SDL_SCANCODE_KP_MINUS, dik::kSubtract},
    {SDL_SCANCODE_KP_4, dik::kNumpad4},
    {SDL_SCANCODE_KP_5, dik::kNumpad5},
    {SDL_SCANCODE_KP_6, dik::kNumpad6},
    {SDL_SCANCODE_KP_PLUS, dik::kAdd},
    {SDL_SCANCODE_KP_1, dik::kNumpad1},
    {SDL_SCANCODE_KP_2, dik::kNumpad2},
    {SDL_SCANCODE_KP_3, dik::kNumpad3},
    {SDL_SCANCODE_KP_0, dik::kNumpad0},
    {SDL_SCANCODE_KP_PERIOD, dik::kDecimal},
    {SDL_SCANCODE_NONUSBACKSLASH, dik::kOem102},
    {SDL_SCANCODE_F11, dik::kF11},
    {SDL_SCANCODE_F12, dik::kF12},
    {SDL_SCANCODE_KP_ENTER, dik::kNumpadEnter},
    {SDL_SCANCODE_RCTRL, dik::kRightControl},
    {SDL_SCANCODE_KP_DIVIDE, dik::kDivide},
    {SDL_SCANCODE_PRINTSCREEN, dik::kSysRq},
    {SDL_SCANCODE_RALT, dik::kRightMenu},
    {SDL_SCANCODE_PAUSE, dik::kPause},
    {SDL_SCANCODE_HOME, dik::kHome},
    {SDL_SCANCODE_UP, dik::kUp},
    {SDL_SCANCODE_PAGEUP, dik::kPrior},
    {SDL_SCANCODE_LEFT, dik::kLeft},
    {SDL_SCANCODE_RIGHT, dik::kRight},
    {SDL_SCANCODE_END, dik::kEnd},
    {SDL_SCANCODE_DOWN, dik::kDown},
    {SDL_SCANCODE_PAGEDOWN, dik::kNext},
    {SDL_SCANCODE_INSERT, dik::kInsert},
    {SDL_SCANCODE_DELETE, dik::kDelete},
    {SDL_SCANCODE_LGUI, dik::kLeftWindows},
    {SDL_SCANCODE_RGUI, dik::kRightWindows},
    {SDL_SCANCODE_APPLICATION, dik::kApps},
};

// The mouse events, a contiguous range of SDL's event types.
constexpr Uint32 kFirstMouseEvent = SDL_MOUSEMOTION;
constexpr Uint32 kLastMouseEvent = SDL_MOUSEWHEEL;
constexpr Uint32 kMouseEvents[] = {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP,
                                   SDL_MOUSEWHEEL};

// SDL's buttons in DirectInput's order: left, right, middle, first extra.
int ButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    default:
      return -1;
  }
}

// Mouse devices that exist, of every backend object: while there is one, its
// events are the mouse's, not the window's.
std::atomic<int> g_mouseDevices{0};
std::atomic<bool> g_mouseHeld{false};

class SdlInputBackend final : public InputBackend {
 public:
  explicit SdlInputBackend(std::shared_ptr<SdlVideoThread> video) : video_(std::move(video)) {}

  InputResult Fault(InputCall, InputGuid) override { return DI_OK; }
  bool IsAttached(InputGuid) override { return true; }

  void ReadKeys(uint8_t* keys) override {
    std::memset(keys, 0, kKeyboardStateSize);
    // The state follows the events the video thread pumps; read it there.
    video_->Run([keys] {
      int count = 0;
      const Uint8* state = SDL_GetKeyboardState(&count);
      for (const KeyCode& k : kKeyCodes) {
        if (k.scancode < count && state[k.scancode]) keys[k.dik] = kKeyDown;
      }
    });
  }

  // The game reads the pointer's place, in a window and in full screen: a
  // tablet, a remote desktop or a program moving the pointer gives places,
  // not motion, and a mouse's motion moves the pointer all the same.
  bool PointerIsFree() override { return true; }

  void ReadMouse(DIMouseState& state, InputAxisMode mode) override {
    std::lock_guard<std::mutex> guard(mutex_);
    TakeMouseEvents();
    state = DIMouseState{};
    // A button that goes down and up again between two reads is reported
    // down in this read and up in the next, so no click is lost.
    bool changed[4] = {false, false, false, false};
    // The renderer's logical size has put every event's place in the
    // picture's 640 x 480 already, bars and scale taken off.
    while (!backlog_.empty()) {
      const SDL_Event& e = backlog_.front();
      if (e.type == SDL_MOUSEMOTION) {
        state.lX += e.motion.xrel;
        state.lY += e.motion.yrel;
        pointerX_ = e.motion.x;
        pointerY_ = e.motion.y;
      } else if (e.type == SDL_MOUSEWHEEL) {
        const int32_t notches =
            e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        state.lZ += notches * kWheelDelta;
      } else {
        const int b = ButtonIndex(e.button.button);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (b >= 0 && down != down_[b]) {
          if (changed[b]) break;
          changed[b] = true;
          down_[b] = down;
        }
        pointerX_ = e.button.x;
        pointerY_ = e.button.y;
      }
      backlog_.pop_front();
    }
    if (mode == InputAxisMode::Absolute) {
      state.lX = pointerX_;
      state.lY = pointerY_;
    }
    for (int b = 0; b < 4; ++b) state.rgbButtons[b] = down_[b] ? kKeyDown : 0;
  }

  void MouseDeviceCreated() override {
    ++g_mouseDevices;
    // The game draws its own cursor.
    while (ShowCursor(false) >= 0) {
    }
  }

  void MouseDeviceReleased() override {
    if (--g_mouseDevices == 0) video_->Run([] { SetMouseEventState(SDL_ENABLE); });
  }

  void MouseAcquired(bool acquired) override {
    std::lock_guard<std::mutex> guard(mutex_);
    backlog_.clear();
    for (bool& d : down_) d = false;
    // Full screen the pointer stays on the game's screen.
    const bool confined = acquired && !video_->WindowedByRequest();
    SdlVideoThread& video = *video_;
    bool pointed = false;
    float logicalX = 0, logicalY = 0;
    video.Run([&] {
      // Unacquired, the mouse reads nothing, so its events are not even
      // queued: they would only crowd the window's events out of SDL's queue.
      SDL_FlushEvents(kFirstMouseEvent, kLastMouseEvent);
      SetMouseEventState(acquired ? SDL_ENABLE : SDL_IGNORE);
      if (video.Window()) SDL_SetWindowGrab(video.Window(), confined ? SDL_TRUE : SDL_FALSE);
      // Where the pointer stands now, for the reads before it moves.
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      pointed = acquired && SDL_GetMouseFocus() == video.Window();
      if (pointed) SDL_RenderWindowToLogical(video.Renderer(), x, y, &logicalX, &logicalY);
    });
    if (pointed) {
      pointerX_ = static_cast<int32_t>(logicalX);
      pointerY_ = static_cast<int32_t>(logicalY);
    }
  }

 private:
  static void SetMouseEventState(int state) {
    for (Uint32 type : kMouseEvents) SDL_EventState(type, state);
  }

  // Moves the mouse events out of SDL's queue (which the video thread fills)
  // into the backlog; every other event stays there for the window.
  void TakeMouseEvents() {
    if (g_mouseHeld.load()) return;
    SDL_Event events[64];
    int n = 0;
    while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, kFirstMouseEvent, kLastMouseEvent)) > 0) {
      backlog_.insert(backlog_.end(), events, events + n);
      if (n < 64) break;
    }
  }

  const std::shared_ptr<SdlVideoThread> video_;
  std::mutex mutex_;
  std::deque<SDL_Event> backlog_;
  bool down_[4] = {false, false, false, false};
  // The pointer's last place in the picture.
  int32_t pointerX_ = 0;
  int32_t pointerY_ = 0;
};

}  // namespace

InputResult SdlInput::Open(std::shared_ptr<InputBackend>& out) {
  std::shared_ptr<SdlVideoThread> video = SdlVideoThread::Acquire();
  if (!video) return DIERR_GENERIC;
  out = std::make_shared<SdlInputBackend>(std::move(video));
  return DI_OK;
}

bool SdlInput::MouseDeviceExists() {
  return g_mouseDevices.load() > 0;
}

void SdlInput::HoldMouseEvents(bool held) {
  g_mouseHeld = held;
}

void SdlInput::ShowPointer(bool shown) {
  if (auto video = SdlVideoThread::IfRunning()) {
    video->Post([shown] { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); });
  }
}

}  // namespace platform
