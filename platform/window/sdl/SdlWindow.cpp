/*
 * Turns SDL's events into window messages for the main window, and passes title changes and
 * message boxes on to the video thread. While a main window exists, a hook on the video thread
 * drains SDL's queue, and the events with a counterpart among the messages are translated and
 * posted to the window's handle. The hook points at the backend object itself, so it is taken out
 * and waited for before the handle is cleared or the object goes away.
 */
#include "platform/window/sdl/SdlWindow.h"

#include <SDL.h>

#include <atomic>
#include <string>
#include <utility>

#include "platform/input/sdl/SdlInput.h"
#include "platform/text/Windows1252.h"
#include "platform/video/VideoDevice.h"
#include "platform/video/sdl/SdlVideoThread.h"
#include "platform/window/Window.h"
#include "platform/window/sdl/SdlMessageBox.h"

namespace platform {

namespace {

// One row of the table VirtualKey searches last, after the letters, digits, function keys and
// keypad digits it can compute.
struct ScanKey {
  SDL_Scancode scancode;
  uint32_t vk;
};

// Keys whose code does not follow the keyboard layout.
constexpr ScanKey kScanKeys[] = {
    {SDL_SCANCODE_RETURN, vk::kReturn},
    {SDL_SCANCODE_ESCAPE, vk::kEscape},
    {SDL_SCANCODE_BACKSPACE, vk::kBack},
    {SDL_SCANCODE_TAB, vk::kTab},
    {SDL_SCANCODE_SPACE, vk::kSpace},
    {SDL_SCANCODE_MINUS, vk::kOemMinus},
    {SDL_SCANCODE_EQUALS, vk::kOemPlus},
    {SDL_SCANCODE_LEFTBRACKET, vk::kOem4},
    {SDL_SCANCODE_RIGHTBRACKET, vk::kOem6},
    {SDL_SCANCODE_BACKSLASH, vk::kOem5},
    {SDL_SCANCODE_SEMICOLON, vk::kOem1},
    {SDL_SCANCODE_APOSTROPHE, vk::kOem7},
    {SDL_SCANCODE_GRAVE, vk::kOem3},
    {SDL_SCANCODE_COMMA, vk::kOemComma},
    {SDL_SCANCODE_PERIOD, vk::kOemPeriod},
    {SDL_SCANCODE_SLASH, vk::kOem2},
    {SDL_SCANCODE_NONUSBACKSLASH, vk::kOem102},
    {SDL_SCANCODE_CAPSLOCK, vk::kCapital},
    {SDL_SCANCODE_PRINTSCREEN, vk::kSnapshot},
    {SDL_SCANCODE_SCROLLLOCK, vk::kScroll},
    {SDL_SCANCODE_PAUSE, vk::kPause},
    {SDL_SCANCODE_INSERT, vk::kInsert},
    {SDL_SCANCODE_HOME, vk::kHome},
    {SDL_SCANCODE_PAGEUP, vk::kPrior},
    {SDL_SCANCODE_DELETE, vk::kDelete},
    {SDL_SCANCODE_END, vk::kEnd},
    {SDL_SCANCODE_PAGEDOWN, vk::kNext},
    {SDL_SCANCODE_RIGHT, vk::kRight},
    {SDL_SCANCODE_LEFT, vk::kLeft},
    {SDL_SCANCODE_DOWN, vk::kDown},
    {SDL_SCANCODE_UP, vk::kUp},
    {SDL_SCANCODE_NUMLOCKCLEAR, vk::kNumLock},
    {SDL_SCANCODE_KP_DIVIDE, vk::kDivide},
    {SDL_SCANCODE_KP_MULTIPLY, vk::kMultiply},
    {SDL_SCANCODE_KP_MINUS, vk::kSubtract},
    {SDL_SCANCODE_KP_PLUS, vk::kAdd},
    {SDL_SCANCODE_KP_ENTER, vk::kReturn},
    {SDL_SCANCODE_KP_PERIOD, vk::kDecimal},
    {SDL_SCANCODE_KP_0, vk::kNumpad0},
    {SDL_SCANCODE_LCTRL, vk::kControl},
    {SDL_SCANCODE_RCTRL, vk::kControl},
    {SDL_SCANCODE_LSHIFT, vk::kShift},
    {SDL_SCANCODE_RSHIFT, vk::kShift},
    {SDL_SCANCODE_LALT, vk::kMenu},
    {SDL_SCANCODE_RALT, vk::kMenu},
};

// The virtual-key code of a key event, 0 for a key the game has no code for.
uint32_t VirtualKey(const SDL_Keysym& key) {
  // Letters follow the layout, as virtual-key codes do.
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return 'A' + uint32_t(key.sym - SDLK_a);
  // From here on the key's place counts and not what it types, so the digit row gives digits even
  // on a layout that puts other characters there.
  const SDL_Scancode sc = key.scancode;
  // SDL numbers this row 1 to 9 and then 0, so 0 has a test of its own below. SDL_SCANCODE_3 gives
  // '1' + 2 = '3'.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + uint32_t(sc - SDL_SCANCODE_1);
  if (sc == SDL_SCANCODE_0) return '0';
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return vk::kF1 + uint32_t(sc - SDL_SCANCODE_F1);
  // The keypad too runs 1 to 9 and then 0: keypad 5 gives kNumpad0 + 1 + 4, and keypad 0 is in the
  // table.
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
    return vk::kNumpad0 + 1 + uint32_t(sc - SDL_SCANCODE_KP_1);
  for (const ScanKey& k : kScanKeys)
    if (k.scancode == sc) return k.vk;
  // Translate posts nothing for a 0.
  return 0;
}

// The lParam of a key message: repeat count 1, the scan code, and for a key
// release or a repeat the previous-state bit.
LParam KeyLParam(const SDL_KeyboardEvent& e) {
  // The scan code goes into bits 16 to 23 and is SDL's own number, not the PC keyboard's: Return
  // is 40 (0x28), so its first press gives 0x00280001.
  uint32_t bits = 1 | ((uint32_t(e.keysym.scancode) & 0xFF) << 16);
  if (e.repeat || e.type == SDL_KEYUP) bits |= 1u << 30;
  // Bit 31 marks a release, which has bit 30 set as well: letting go of Return gives 0xC0280001.
  if (e.type == SDL_KEYUP) bits |= 1u << 31;
  // Going through int32_t carries bit 31 up as the sign where LParam is wider than 32 bits, so a
  // release is negative there too.
  return static_cast<LParam>(static_cast<int32_t>(bits));
}

class SdlWindow final : public WindowBackend {
 public:
  explicit SdlWindow(std::shared_ptr<SdlVideoThread> video) : video_(std::move(video)) {}
  ~SdlWindow() override { StopTakingEvents(); }

  void MainWindowCreated(WindowHandle window, std::string_view title) override {
    // Stored before the hook is set, so that the first events drained already have a window to go
    // to.
    window_ = window;
    MainWindowTitleChanged(title);
    video_->SetEventHook([this] { TakeEvents(); });
  }

  void MainWindowDestroyed() override {
    // The hook has to be gone before the handle is cleared, or late events would be posted to
    // window 0.
    StopTakingEvents();
    window_ = 0;
  }

  void MainWindowTitleChanged(std::string_view title) override {
    const std::string utf8 = Windows1252ToUtf8(title);
    // The task owns the converted text and a share of the video thread, and does not use this
    // object, so it may still run after the caller's title or the backend is gone.
    video_->Post([video = video_, utf8] {
      if (video->Window()) SDL_SetWindowTitle(video->Window(), utf8.c_str());
    });
  }

  int ShowMessageBox(std::string_view text, std::string_view caption, uint32_t type) override {
    return ShowSdlMessageBox(*video_, text, caption, type);
  }

  DisplayMode Screen() const override { return video_->DesktopMode(); }

 private:
  // Returns once no hook runs any more: a task queued behind a running hook
  // runs after it.
  void StopTakingEvents() {
    video_->SetEventHook(nullptr);
    video_->Run([] {});
  }

  // Video thread: every event that is not the DirectInput mouse's.
  void TakeEvents() {
    // Asked once for each drain, so one pass treats all mouse events alike. When a mouse device
    // exists they stay in SDL's queue.
    const bool takeMouse = !SdlInput::MouseDeviceExists();
    SDL_Event events[64];
    // The three ranges together cover all event types, with the mouse's own in the middle so that
    // they can be left out. Events keep their order within a range, not across ranges.
    for (auto [first, last] : {std::pair<Uint32, Uint32>{SDL_FIRSTEVENT, SDL_MOUSEMOTION - 1},
                               std::pair<Uint32, Uint32>{SDL_MOUSEMOTION, SDL_MOUSEWHEEL},
                               std::pair<Uint32, Uint32>{SDL_MOUSEWHEEL + 1, SDL_LASTEVENT}}) {
      if (first == SDL_MOUSEMOTION && !takeMouse) continue;
      int n = 0;
      // SDL_GETEVENT takes the events off the queue. An error gives a negative count and ends the
      // loop as an empty queue does.
      while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, first, last)) > 0) {
        for (int i = 0; i < n; ++i) Translate(events[i]);
        // A batch that is not full has emptied the range. With 100 events waiting, the first read
        // takes 64, the second 36, and the loop stops.
        if (n < 64) break;
      }
    }
  }

  void Post(uint32_t message, WParam wParam, LParam lParam) {
    PostMessage(window_, message, wParam, lParam);
  }

  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        Post(WM_CLOSE, 0, 0);
        break;
      case SDL_WINDOWEVENT:
        TranslateWindowEvent(e.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (const uint32_t key = VirtualKey(e.key.keysym))
          Post(e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, key, KeyLParam(e.key));
        break;
      case SDL_TEXTINPUT:
        // Windows-1252 has one byte for each character, so each byte is one WM_CHAR. The cast
        // keeps bytes above 0x7F positive: é is sent as 233, not as -23 where char is signed.
        for (char c : Utf8ToWindows1252(e.text.text)) Post(WM_CHAR, static_cast<uint8_t>(c), 1);
        break;
      case SDL_MOUSEMOTION:
        Post(WM_MOUSEMOVE, 0, MakePointLParam(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          Post(e.type == SDL_MOUSEBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0,
               MakePointLParam(e.button.x, e.button.y));
        break;
      default:
        break;
    }
  }

  void TranslateWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        Post(WM_ACTIVATE, WA_ACTIVE, 0);
        Post(WM_SETFOCUS, 0, 0);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // A full-screen display does not survive another program's window.
        VideoDevice::LoseFullScreenSurfaces();
        Post(WM_ACTIVATE, WA_INACTIVE, 0);
        Post(WM_KILLFOCUS, 0, 0);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        // The 1 in the high word tells the window that it is inactive because it was minimized.
        Post(WM_ACTIVATE, MakeWParam(WA_INACTIVE, 1), 0);
        break;
      case SDL_WINDOWEVENT_CLOSE:
        Post(WM_CLOSE, 0, 0);
        break;
      default:
        break;
    }
  }

  const std::shared_ptr<SdlVideoThread> video_;
  // Atomic because Post reads it on the video thread, whichever thread sets or clears it.
  std::atomic<WindowHandle> window_{0};
};

}  // namespace

std::unique_ptr<WindowBackend> OpenSdlWindow() {
  std::shared_ptr<SdlVideoThread> video = SdlVideoThread::Acquire();
  // SdlWindow uses its video thread without a test for null, so none is made without one.
  if (!video) return nullptr;
  return std::make_unique<SdlWindow>(std::move(video));
}

}  // namespace platform
