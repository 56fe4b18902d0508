#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/video/VideoTypes.h"

namespace platform {

// The one thread that does SDL video work: it starts SDL's video, owns the
// client's screen window and its renderer, and pumps SDL's events (they are
// then read elsewhere with SDL_PeepEvents, which does not pump). Other SDL
// code of platform/ that touches the window or the renderer runs its work here
// through Run or Post. The thread stops, and the window closes, when the last
// holder lets go.
//
// It keeps the picture last put on the screen (ScreenTexture) and shows it
// again by itself whenever the window is exposed, shown, restored or
// resized, so a window that was hidden or covered never stays black until
// the game draws its next frame, nor once nobody draws any more.
//
// The window starts as a 640 x 480 window (maximised where that would not
// fit the screen with a window manager's frame about it); ApplyFullScreen(true)
// makes it cover the screen, with or without a window manager, unless the
// environment asks for a window:
//   MRV_WINDOWED=1              keep a resizable window (the picture is scaled
//                               into it, kept at 4:3);
//   MRV_WINDOW_SIZE=<w>x<h>     its size at the start (default 640x480).
class SdlVideoThread {
 public:
  // The running thread (started on first use); null, with the reason in
  // `error`, when SDL's video or the window can't start.
  static std::shared_ptr<SdlVideoThread> Acquire(std::string* error = nullptr);
  // The thread when it runs already, else null; starts nothing.
  static std::shared_ptr<SdlVideoThread> IfRunning();
  ~SdlVideoThread();
  SdlVideoThread(const SdlVideoThread&) = delete;
  SdlVideoThread& operator=(const SdlVideoThread&) = delete;

  // Runs the task on the video thread and waits for it (inline when called
  // from the video thread itself).
  void Run(const std::function<void()>& task);
  // Queues the task and returns.
  void Post(std::function<void()> task);

  // Runs on the video thread after every pump of SDL's events, until
  // replaced (an empty function removes it). The window stand-in takes its
  // events out of SDL's queue here.
  void SetEventHook(std::function<void()> hook);

  // Video thread only.
  SDL_Window* Window() const { return state_->window; }
  SDL_Renderer* Renderer() const { return state_->renderer; }
  void ApplyFullScreen(bool fullScreen);
  // The streaming texture of the screen's picture, made (or remade) at this
  // size; null when it can't be. It outlives the presenters that fill it.
  SDL_Texture* ScreenTexture(uint32_t width, uint32_t height);
  // Clears the window and draws the picture (none before the first) into
  // it, to be presented.
  void DrawScreen();
  // Whether the window was exposed, shown, restored or resized since the
  // last look: a task that draws over the picture for a while (a message
  // box) draws again then.
  bool TakeExposure() { return state_->exposed.exchange(false); }

  // Times the picture was shown again for an exposed, shown, restored or
  // resized window.
  uint64_t Repaints() const { return state_->repaints.load(); }

  DisplayMode DesktopMode() const { return state_->desktop; }
  bool WindowedByRequest() const { return state_->windowed; }
  bool OnVideoThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  // What the thread works on. It is shared with the thread itself, so the
  // thread may outlive this object safely if the last holder lets go on it.
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> tasks;
    std::function<void()> eventHook;
    bool quit = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    DisplayMode desktop;
    bool windowed = false;
    SDL_Texture* screen = nullptr;  // video thread
    uint32_t screenWidth = 0, screenHeight = 0;
    // Set by the event watch when the window needs its picture again.
    std::atomic<bool> exposed{false};
    std::atomic<uint64_t> repaints{0};
  };
  static int WatchEvents(void* state, SDL_Event* event);
  static void DrawScreen(State& state);

  SdlVideoThread() = default;
  [[nodiscard]] bool Start(std::string& error);
  static void Main(std::shared_ptr<State> state, std::promise<std::string>* started);

  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::thread thread_;
};

}  // namespace platform
