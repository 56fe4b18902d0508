/*
 * Shows a modal message box over the window's picture and returns the id of the chosen button. The
 * calling thread builds the dialog template and passes the loop to the video thread through Run;
 * the loop refers to the caller's locals, so Run must not return before it ends. There the dialog
 * is painted as a palette image, copied into a texture and drawn over the game's picture, while
 * the loop takes key and mouse events straight from SDL's queue. Mouse events are held from before
 * the loop until after it.
 */
#include "platform/window/sdl/SdlMessageBox.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/dialog/DialogLayout.h"
#include "platform/dialog/DialogPainter.h"
#include "platform/dialog/MessageBoxDialog.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/video/sdl/SdlVideoThread.h"
#include "platform/window/WindowMessages.h"

namespace platform {

namespace {

// The box looks at its events this often while nothing happens.
constexpr Uint32 kIdleMs = 10;
constexpr Uint32 kMouseEvents[] = {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP,
                                   SDL_MOUSEWHEEL};

// Video thread: the box over the window's last picture until it is answered.
class MessageBoxLoop {
 public:
  // Both arguments are kept by reference and must outlive the loop.
  MessageBoxLoop(SdlVideoThread& video, const DialogTemplate& source)
      : video_(video), source_(source), font_(DialogFont(source)) {
    for (const DialogControlTemplate& t : source.controls) {
      DialogControl c;
      c.source = t;
      c.text = t.text;
      controls_.push_back(std::move(c));
    }
    layout_ = LayOutDialog(source, *font_, controls_);
    // Holds indices into controls_, in template order. The first button is the default and starts
    // with the focus, so the template needs at least one.
    for (size_t i = 0; i < controls_.size(); ++i)
      if (controls_[i].source.kind == DialogControlKind::PushButton) buttons_.push_back(int32_t(i));
    focus_ = buttons_.front();
  }

  int Run(int escapeAnswer) {
    SDL_Texture* box =
        SDL_CreateTexture(video_.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                          layout_.window.Width(), layout_.window.Height());
    // Nothing has been changed yet, so there is nothing to restore.
    if (!box) return escapeAnswer;
    // The player answers with the mouse, whatever the game's mouse made of
    // its events, and sees the pointer to do it.
    std::array<Uint8, std::size(kMouseEvents)> mouseStates{};
    // SDL_EventState returns the earlier setting, kept at the same index for the restore below.
    for (size_t i = 0; i < std::size(kMouseEvents); ++i)
      mouseStates[i] = SDL_EventState(kMouseEvents[i], SDL_ENABLE);
    const int pointer = SDL_ShowCursor(SDL_ENABLE);

    // 0 means no answer yet, so no button may have the id 0.
    int answer = 0;
    bool due = true;
    while (answer == 0) {
      if (due || video_.TakeExposure()) Draw(box);
      due = false;
      // The queue calls below do not gather new events themselves.
      SDL_PumpEvents();
      if (SDL_HasEvent(SDL_QUIT) || WindowClosing()) {
        answer = escapeAnswer;  // the close stays queued for the window
        break;
      }
      SDL_Event events[32];
      int n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_KEYDOWN, SDL_TEXTINPUT);
      // The two calls share the array: after 20 key events, at most 12 mouse events are taken.
      n += SDL_PeepEvents(events + n, 32 - n, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
      // Events left in the batch after the answering one are dropped, as they are already out of
      // the queue.
      for (int i = 0; i < n && answer == 0; ++i) answer = Take(events[i], escapeAnswer, due);
      if (n == 0 && answer == 0) SDL_Delay(kIdleMs);
    }

    for (size_t i = 0; i < std::size(kMouseEvents); ++i)
      SDL_EventState(kMouseEvents[i], mouseStates[i]);
    SDL_ShowCursor(pointer);
    SDL_DestroyTexture(box);
    // Draws the picture once more without the box.
    video_.DrawScreen();
    SDL_RenderPresent(video_.Renderer());
    return answer;
  }

 private:
  static bool WindowClosing() {
    SDL_Event events[16];
    // Peeks, so the window events stay queued for their usual reader. At most 16 are looked at.
    const int n = SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
      if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    return false;
  }

  // What an event answers (0: nothing yet); `due` when the box changed.
  int Take(const SDL_Event& e, int escapeAnswer, bool& due) {
    switch (e.type) {
      case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
          case SDLK_RETURN:
          case SDLK_KP_ENTER:
          case SDLK_SPACE:
            return controls_[size_t(focus_)].source.id;
          case SDLK_ESCAPE:
            return escapeAnswer;
          case SDLK_TAB:
          case SDLK_LEFT:
          case SDLK_RIGHT: {
            const bool back = e.key.keysym.sym == SDLK_LEFT ||
                              (e.key.keysym.sym == SDLK_TAB && (e.key.keysym.mod & KMOD_SHIFT));
            const size_t count = buttons_.size();
            const size_t at =
                size_t(std::find(buttons_.begin(), buttons_.end(), focus_) - buttons_.begin());
            // Steps with wrap-around. With three buttons, back from position 0 gives (0 + 2) % 3 =
            // 2, and forward from 2 gives (2 + 1) % 3 = 0. Adding count - 1 avoids going below
            // zero in an unsigned type.
            focus_ = buttons_[(at + (back ? count - 1 : 1)) % count];
            due = true;
            return 0;
          }
          default:
            return 0;
        }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) return 0;
        // A press only moves the focus; the answer waits for the release.
        pressed_ = ButtonAt(e.button.x, e.button.y);
        if (pressed_ >= 0) {
          focus_ = pressed_;
          due = true;
        }
        return 0;
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) return 0;
        const int32_t released = ButtonAt(e.button.x, e.button.y);
        // Releasing on another button or outside cancels the click.
        const bool clicked = released >= 0 && released == pressed_;
        pressed_ = -1;
        return clicked ? controls_[size_t(released)].source.id : 0;
      }
      // Key releases and typed text end here: taken from the queue and ignored.
      default:
        return 0;
    }
  }

  // The button under a place of the picture, -1 for none.
  int32_t ButtonAt(int32_t x, int32_t y) const {
    for (int32_t i : buttons_)
      if (controls_[size_t(i)].rect.Contains(x, y)) return i;
    return -1;
  }

  void Draw(SDL_Texture* box) {
    DialogPaint paint;
    paint.source = &source_;
    paint.caption = source_.caption;
    paint.layout = &layout_;
    paint.controls = &controls_;
    paint.focus = focus_;
    paint.defaultButton = buttons_.front();
    paint.font = font_;
    const PngImage frame = PaintDialog(paint);
    std::array<uint32_t, kPaletteSize> lookup;
    for (uint32_t i = 0; i < kPaletteSize; ++i) {
      const PaletteEntry& p = frame.palette[i];
      // Packs an opaque ARGB pixel: red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
      lookup[i] = 0xFF000000u | (uint32_t(p.red) << 16) | (uint32_t(p.green) << 8) | p.blue;
    }
    const PixelRect& w = layout_.window;
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(box, nullptr, &target, &pitch) == 0) {
      for (int32_t y = 0; y < w.Height(); ++y) {
        // The painted frame is larger than the box, so each row starts at the box's corner: with
        // left 100, top 50 and a frame 640 wide, row 0 starts at 50 * 640 + 100 = 32100.
        const uint8_t* in = frame.pixels.data() + size_t(w.top + y) * frame.width + size_t(w.left);
        // The pitch counts bytes and may exceed four times the width, so the row is found before
        // the cast to pixels.
        auto* out =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + ptrdiff_t(y) * pitch);
        for (int32_t x = 0; x < w.Width(); ++x) out[x] = lookup[in[x]];
      }
      SDL_UnlockTexture(box);
    }
    // The game's picture goes first, as the box covers only its own rectangle.
    video_.DrawScreen();
    const SDL_Rect at{w.left, w.top, w.Width(), w.Height()};
    SDL_RenderCopy(video_.Renderer(), box, nullptr, &at);
    SDL_RenderPresent(video_.Renderer());
  }

  SdlVideoThread& video_;
  const DialogTemplate& source_;
  FontPtr font_;
  std::vector<DialogControl> controls_;
  DialogLayout layout_;
  std::vector<int32_t> buttons_;
  int32_t focus_ = -1;
  // The button the left mouse button went down on, as an index into controls_; -1 for none.
  int32_t pressed_ = -1;
};

}  // namespace

int ShowSdlMessageBox(SdlVideoThread& video, std::string_view text, std::string_view caption,
                      uint32_t type) {
  const DialogTemplate source = MessageBoxTemplate(text, caption, type);
  // The low four bits choose the buttons and the icon lies above them: 0x11 gives 1, so Escape
  // answers IDCANCEL, while 0x30 gives 0 and IDOK.
  const int escapeAnswer = (type & 0xF) == MB_OKCANCEL ? IDCANCEL : IDOK;
  int answer = escapeAnswer;
  SdlInput::HoldMouseEvents(true);
  video.Run([&] {
    // Without a window to show it in, the box counts as answered.
    if (!video.Window() || !video.Renderer()) return;
    answer = MessageBoxLoop(video, source).Run(escapeAnswer);
  });
  SdlInput::HoldMouseEvents(false);
  return answer;
}

}  // namespace platform
