#include "platform/video/sdl/SdlVideoThread.h"

#include <algorithm>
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
  return v && *v && std::strcmp(v, "0") != 0;
}

// MRV_WINDOW_SIZE=<width>x<height>, within reason; else 640 x 480.
void WindowSize(int& width, int& height) {
  width = int(kGameWidth);
  height = int(kGameHeight);
  const char* v = std::getenv("MRV_WINDOW_SIZE");
  if (!v) return;
  int w = 0, h = 0;
  if (std::sscanf(v, "%dx%d", &w, &h) == 2 && w >= 160 && h >= 120 && w <= 16384 && h <= 16384) {
    width = w;
    height = h;
  }
}

// Room for a window manager's frame (a title bar and the edges) about a
// window on the screen's usable area.
constexpr int kFrameAllowance = 48;

// Whether a window of this size, framed, fits the screen's usable area.
bool FitsTheScreen(int width, int height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return true;
  return width <= usable.w && height + kFrameAllowance <= usable.h;
}

// The window at its first size, centred; maximised where that would not fit
// framed (a 640 x 480 screen), so that its bottom is never off the screen.
void PlaceWindow(SDL_Window* window) {
  int width = 0, height = 0;
  WindowSize(width, height);
  if (!FitsTheScreen(width, height)) {
    SDL_MaximizeWindow(window);
    return;
  }
  SDL_RestoreWindow(window);
  SDL_SetWindowSize(window, width, height);
  SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

}  // namespace

std::shared_ptr<SdlVideoThread> SdlVideoThread::Acquire(std::string* error) {
  std::lock_guard<std::mutex> guard(g_instanceMutex);
  if (auto running = g_instance.lock()) return running;
  std::shared_ptr<SdlVideoThread> thread(new SdlVideoThread());
  std::string why;
  if (!thread->Start(why)) {
    if (error) *error = why;
    return nullptr;
  }
  g_instance = thread;
  return thread;
}

std::shared_ptr<SdlVideoThread> SdlVideoThread::IfRunning() {
  std::lock_guard<std::mutex> guard(g_instanceMutex);
  return g_instance.lock();
}

bool SdlVideoThread::Start(std::string& error) {
  state_->windowed = WindowedRequested();
  std::promise<std::string> started;
  auto result = started.get_future();
  thread_ = std::thread(&SdlVideoThread::Main, state_, &started);
  error = result.get();
  if (!error.empty()) {
    thread_.join();
    return false;
  }
  return true;
}

SdlVideoThread::~SdlVideoThread() {
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->quit = true;
  }
  state_->cv.notify_all();
  if (thread_.joinable()) {
    // On the thread itself (a task let the last reference go) it can't be
    // joined; it ends on its own and keeps its state alive until then.
    if (OnVideoThread())
      thread_.detach();
    else
      thread_.join();
  }
}

void SdlVideoThread::Main(std::shared_ptr<State> state, std::promise<std::string>* started) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    started->set_value(std::string("SDL video: ") + SDL_GetError());
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    state->desktop =
        DisplayMode{uint32_t(mode.w), uint32_t(mode.h), uint32_t(SDL_BITSPERPIXEL(mode.format))};
  } else {
    state->desktop = DisplayMode{kGameWidth, kGameHeight, 32};
  }
  int width = 0, height = 0;
  WindowSize(width, height);
  state->window = SDL_CreateWindow(
      "Morvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
      SDL_WINDOW_RESIZABLE | (FitsTheScreen(width, height) ? 0 : SDL_WINDOW_MAXIMIZED));
  if (state->window) state->renderer = SDL_CreateRenderer(state->window, -1, 0);
  if (!state->renderer) {
    std::string why = std::string("SDL window: ") + SDL_GetError();
    if (state->window) SDL_DestroyWindow(state->window);
    state->window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    started->set_value(why);
    return;
  }
  // Letterboxed to 4:3 whatever the window's shape.
  SDL_RenderSetLogicalSize(state->renderer, int(kGameWidth), int(kGameHeight));
  SDL_SetRenderDrawColor(state->renderer, 0, 0, 0, 255);
  SDL_RenderClear(state->renderer);
  SDL_RenderPresent(state->renderer);
  SDL_AddEventWatch(&SdlVideoThread::WatchEvents, state.get());
  started->set_value(std::string());

  std::unique_lock<std::mutex> lock(state->mutex);
  while (true) {
    state->cv.wait_for(lock, kPumpInterval, [&] { return state->quit || !state->tasks.empty(); });
    if (state->quit && state->tasks.empty()) break;
    while (!state->tasks.empty()) {
      auto task = std::move(state->tasks.front());
      state->tasks.pop_front();
      lock.unlock();
      task();
      task = nullptr;  // what it holds goes here, outside the lock
      lock.lock();
    }
    std::function<void()> hook = state->eventHook;
    lock.unlock();
    SDL_PumpEvents();
    if (hook) hook();
    hook = nullptr;
    // On the spot, whatever the game does: it may draw its next frame late,
    // or never again.
    if (state->exposed.exchange(false)) {
      // Lets the renderer take in a new window size before it draws.
      SDL_PumpEvents();
      DrawScreen(*state);
      SDL_RenderPresent(state->renderer);
      ++state->repaints;
    }
    lock.lock();
  }
  lock.unlock();
  SDL_DelEventWatch(&SdlVideoThread::WatchEvents, state.get());
  if (state->screen) SDL_DestroyTexture(state->screen);
  state->screen = nullptr;
  SDL_DestroyRenderer(state->renderer);
  SDL_DestroyWindow(state->window);
  state->renderer = nullptr;
  state->window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlVideoThread::Run(const std::function<void()>& task) {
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
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->tasks.push_back(std::move(task));
  }
  state_->cv.notify_all();
}

void SdlVideoThread::SetEventHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> guard(state_->mutex);
  state_->eventHook = std::move(hook);
}

int SdlVideoThread::WatchEvents(void* state, SDL_Event* event) {
  // Any thread that adds an event comes here; the video thread's own pump
  // is the usual one, and it looks at the flag right after pumping.
  if (event->type != SDL_WINDOWEVENT) return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      static_cast<State*>(state)->exposed = true;
      break;
    default:
      break;
  }
  return 0;
}

void SdlVideoThread::DrawScreen(State& state) {
  SDL_Renderer* renderer = state.renderer;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (state.screen) SDL_RenderCopy(renderer, state.screen, nullptr, nullptr);
}

void SdlVideoThread::DrawScreen() {
  DrawScreen(*state_);
}

SDL_Texture* SdlVideoThread::ScreenTexture(uint32_t width, uint32_t height) {
  State& st = *state_;
  if (st.screen && st.screenWidth == width && st.screenHeight == height) return st.screen;
  if (st.screen) SDL_DestroyTexture(st.screen);
  st.screen = SDL_CreateTexture(st.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                int(width), int(height));
  st.screenWidth = st.screen ? width : 0;
  st.screenHeight = st.screen ? height : 0;
  if (st.screen) SDL_SetTextureScaleMode(st.screen, SDL_ScaleModeNearest);
  return st.screen;
}

void SdlVideoThread::ApplyFullScreen(bool fullScreen) {
  SDL_Window* window = state_->window;
  if (!window) return;
  const bool wanted = fullScreen && !state_->windowed;
  const bool now = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (wanted == now) return;
  if (!wanted) {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    PlaceWindow(window);
    return;
  }
  // SDL asks the window manager for the full screen and from then on draws
  // for the screen's size. With no window manager nobody carries the request
  // out, and the picture would go into the window as it stood: the window
  // covers the screen first, as a window manager would make it.
  SDL_Rect screen;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen) == 0) {
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
  }
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace platform
