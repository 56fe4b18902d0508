/*
 * Owns the SDL window and renderer on one thread and runs other threads' work there. Acquire
 * shares a single instance among its holders, and Start waits until Main has made the window or
 * failed. After that Main alternates between queued tasks and pumping events; Post queues a task
 * and returns, while Run waits for it to finish. mutex_ guards the queue and quit_, not the SDL
 * objects.
 */
#include "platform/sdl/SdlVideoThread.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

std::mutex g_instanceMutex;
std::weak_ptr<SdlVideoThread> g_instance;

// Events are pumped at least this often while nothing else happens.
constexpr auto kPumpInterval = std::chrono::milliseconds(10);

bool WindowedRequested() {
  const char* v = std::getenv("MRV_WINDOWED");
  // An empty value and exactly "0" mean off; other text, "no" included, means on.
  return v && *v && std::strcmp(v, "0") != 0;
}

// MRV_WINDOW_SIZE=<width>x<height>, within reason; else 640 x 480.
void WindowSize(int& width, int& height) {
  width = int(kGameWidth);
  height = int(kGameHeight);
  const char* v = std::getenv("MRV_WINDOW_SIZE");
  if (!v) return;
  int w = 0, h = 0;
  // One bad number drops both: "100x600" keeps the default size, since 100 is below 160.
  if (std::sscanf(v, "%dx%d", &w, &h) == 2 && w >= 160 && h >= 120 && w <= 16384 && h <= 16384) {
    width = w;
    height = h;
  }
}

}  // namespace

std::shared_ptr<SdlVideoThread> SdlVideoThread::Acquire(std::string* error) {
  // Held through Start, so a second caller waits and gets the same thread instead of making
  // another window.
  std::lock_guard<std::mutex> guard(g_instanceMutex);
  if (auto running = g_instance.lock()) return running;
  std::shared_ptr<SdlVideoThread> thread(new SdlVideoThread());
  std::string why;
  if (!thread->Start(why)) {
    if (error) *error = why;
    return nullptr;
  }
  // A weak reference: the window goes when the last holder lets go, and a later Acquire starts
  // afresh.
  g_instance = thread;
  return thread;
}

bool SdlVideoThread::Start(std::string& error) {
  windowed_ = WindowedRequested();
  std::promise<std::string> started;
  auto result = started.get_future();
  thread_ = std::thread([this, &started] { Main(&started); });
  // Blocks until Main reports; an empty string means success. The promise is a local here, so Main
  // must not touch it after reporting.
  error = result.get();
  if (!error.empty()) {
    thread_.join();
    return false;
  }
  return true;
}

SdlVideoThread::~SdlVideoThread() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    quit_ = true;
  }
  cv_.notify_all();
  // Not joinable after a failed Start, which has already joined it.
  if (thread_.joinable()) {
    // The last holder may be a task running on the thread itself.
    if (OnVideoThread())
      thread_.detach();
    else
      thread_.join();
  }
}

void SdlVideoThread::Main(std::promise<std::string>* started) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    started->set_value(std::string("SDL video: ") + SDL_GetError());
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    desktop_ =
        DisplayMode{uint32_t(mode.w), uint32_t(mode.h), uint32_t(SDL_BITSPERPIXEL(mode.format))};
  } else {
    desktop_ = DisplayMode{kGameWidth, kGameHeight, 32};
  }
  int width = 0, height = 0;
  WindowSize(width, height);
  window_ = SDL_CreateWindow("Morvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    // The text is taken before the cleanup calls, which could replace SDL's last error.
    std::string why = std::string("SDL window: ") + SDL_GetError();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    started->set_value(why);
    return;
  }
  // Letterboxed to 4:3 whatever the window's shape.
  SDL_RenderSetLogicalSize(renderer_, int(kGameWidth), int(kGameHeight));
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  started->set_value(std::string());

  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    cv_.wait_for(lock, kPumpInterval, [this] { return quit_ || !tasks_.empty(); });
    // Quits with an empty queue only, so tasks posted before the end still run and a waiting Run
    // is released.
    if (quit_ && tasks_.empty()) break;
    while (!tasks_.empty()) {
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      // Unlocked during the task, so that it can call Post without a deadlock.
      lock.unlock();
      task();
      lock.lock();
    }
    lock.unlock();
    SDL_PumpEvents();
    lock.lock();
  }
  lock.unlock();
  // Done on the thread that made them, the renderer before the window it draws to.
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlVideoThread::Run(const std::function<void()>& task) {
  // Waiting here for the queue would block the thread that has to empty it. A direct call
  // therefore runs ahead of tasks already queued.
  if (OnVideoThread()) {
    task();
    return;
  }
  std::promise<void> done;
  auto finished = done.get_future();
  Post([&task, &done] {
    task();
    done.set_value();
  });
  finished.wait();
}

void SdlVideoThread::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    tasks_.push_back(std::move(task));
  }
  cv_.notify_all();
}

void SdlVideoThread::ApplyFullScreen(bool fullScreen) {
  if (!window_) return;
  // A windowed_ request wins over fullScreen. The desktop kind of full screen keeps the display's
  // mode and scales the picture.
  SDL_SetWindowFullscreen(window_, fullScreen && !windowed_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace platform
