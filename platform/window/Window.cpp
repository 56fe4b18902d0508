/*
 * Keeps the program's windows, window classes and one first-in, first-out message queue in a
 * single mutex-guarded state, and passes what needs a screen to a backend. Threads add to the
 * queue through Post; the message loop takes entries out with PeekMessage or GetMessage and gives
 * them to DispatchMessage, which runs a posted task or calls the window's procedure through
 * SendMessage. The mutex is not recursive, so procedures, tasks and the backend's methods are
 * called with it released. The first window made fixes the main window and the main thread; until
 * then SendMessage answers 0.
 */
#include "platform/window/Window.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/AsciiCase.h"
#include "platform/Backend.h"
#include "platform/cd/Mci.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/headless/HeadlessWindow.h"

namespace platform {

namespace {

struct WindowRecord {
  WindowFunction proc;
  std::string title;
};

struct State {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<WindowMessage> queue;
  // Stays set until a WaitMessage or WaitMessageFor ends, so an interrupt that comes while nobody
  // waits is not lost.
  bool interrupted = false;
  std::map<std::string, WindowProc> classes;  // by lower-cased name
  std::map<WindowHandle, WindowRecord> windows;
  // Only counts up, even across ResetWindowsForTest, so a message left over for a destroyed window
  // cannot reach a newer one.
  WindowHandle nextHandle = 0x1000;
  // Keeps its value after the main window is destroyed, so no later window takes its place before
  // a reset.
  WindowHandle mainWindow = 0;
  std::thread::id mainThread;
  std::unique_ptr<WindowBackend> backend;
};

State& S() {
  static State state;
  return state;
}

// The backend, opened on first use; with the state's mutex held.
WindowBackend& BackendLocked(State& s) {
  // The opener runs under the mutex, so it must not call functions here that lock it. The headless
  // backend steps in when no opener is registered, when it is asked for, or when the opener
  // returns null.
  if (!s.backend) {
    const auto open = Registered().openWindowBackend;
    if (open && !UseHeadlessBackend()) s.backend = open();
    if (!s.backend) s.backend = std::make_unique<HeadlessWindow>();
  }
  return *s.backend;
}

WindowBackend& Backend() {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  return BackendLocked(s);
}

bool OnMainThread(const State& s) {
  // A default thread id equals no running thread's, so this is false before the first window is
  // made.
  return s.mainThread == std::this_thread::get_id();
}

// The procedure of a window, or an empty function.
WindowFunction ProcOf(WindowHandle window) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  auto it = s.windows.find(window);
  // Returns a copy, so a procedure that destroys its own window does not destroy the function it
  // is running in.
  return it == s.windows.end() ? WindowFunction() : it->second.proc;
}

bool Post(WindowMessage message) {
  State& s = S();
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    // Checked under the same lock as the push, so the window exists when its message is queued.
    // Destroying it later leaves the message in the queue for DispatchMessage to drop.
    if (message.window != 0 && !s.windows.count(message.window)) return false;
    s.queue.push_back(std::move(message));
    // Woken under the lock: a message can end the program (WM_CLOSE from the
    // interrupt watcher), and the state must not be left touched after it.
    s.cv.notify_all();
  }
  return true;
}

WindowHandle AddWindow(WindowFunction proc, std::string_view title) {
  State& s = S();
  WindowHandle handle = 0;
  bool isMain = false;
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    handle = s.nextHandle++;
    s.windows[handle] = WindowRecord{std::move(proc), std::string(title)};
    if (s.mainWindow == 0) {
      s.mainWindow = handle;
      s.mainThread = std::this_thread::get_id();
      isMain = true;
    }
    BackendLocked(s);
  }
  if (isMain) {
    // The CD player's end-of-play notices reach the window as MM_MCINOTIFY.
    SetMciNotifySink([](const void* window, uint32_t notice) {
      PostMessage(reinterpret_cast<WindowHandle>(window), MM_MCINOTIFY, notice, 0);
    });
    // The window is in the map by now and the mutex is free, so the backend can already post to
    // it.
    Backend().MainWindowCreated(handle, title);
  }
  SendMessage(handle, WM_CREATE, 0, 0);
  return handle;
}

}  // namespace

bool RegisterWindowClass(std::string_view className, WindowProc proc) {
  if (className.empty() || !proc) return false;
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  // emplace leaves an existing entry alone; "AppClass" and "APPCLASS" are the same class.
  return s.classes.emplace(AsciiLowered(className), proc).second;
}

bool IsWindowClassRegistered(std::string_view className) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.classes.count(AsciiLowered(className)) != 0;
}

WindowHandle CreateWindow(std::string_view className, std::string_view title, int32_t, int32_t,
                          int32_t, int32_t) {
  WindowProc proc = nullptr;
  {
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mutex);
    auto it = s.classes.find(AsciiLowered(className));
    if (it == s.classes.end()) return 0;
    // Copied out so that the lock ends before AddWindow, which takes the mutex itself.
    proc = it->second;
  }
  return AddWindow(proc, title);
}

WindowHandle CreateWindowWithProc(WindowFunction proc, std::string_view title) {
  if (!proc) return 0;
  return AddWindow(std::move(proc), title);
}

bool DestroyWindow(WindowHandle window) {
  if (!IsWindow(window)) return false;
  // Sent while the window is still in the map, so its procedure can still be found and can read
  // its title.
  SendMessage(window, WM_DESTROY, 0, 0);
  State& s = S();
  bool wasMain = false;
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    // Looked up again, because the procedure ran unlocked and the window may have gone meanwhile.
    if (!s.windows.erase(window)) return false;
    wasMain = window == s.mainWindow;
  }
  if (wasMain) Backend().MainWindowDestroyed();
  return true;
}

bool IsWindow(WindowHandle window) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.windows.count(window) != 0;
}

WindowHandle MainWindow() {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  // The stored handle outlives the window, hence the look in the map.
  return s.windows.count(s.mainWindow) ? s.mainWindow : 0;
}

bool SetWindowText(WindowHandle window, std::string_view title) {
  State& s = S();
  bool isMain = false;
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    auto it = s.windows.find(window);
    if (it == s.windows.end()) return false;
    it->second.title = std::string(title);
    isMain = window == s.mainWindow;
  }
  if (isMain) Backend().MainWindowTitleChanged(title);
  return true;
}

std::string GetWindowText(WindowHandle window) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  auto it = s.windows.find(window);
  return it == s.windows.end() ? std::string() : it->second.title;
}

bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  return Post(WindowMessage{window, message, wParam, lParam, nullptr});
}

bool PostTask(WindowHandle window, std::function<void()> task) {
  if (!task) return false;
  // The shared pointer keeps the message copyable: the copy PeekMessage hands out and the queued
  // one share one function.
  return Post(WindowMessage{window, WM_NULL, 0, 0,
                            std::make_shared<std::function<void()>>(std::move(task))});
}

void PostQuitMessage(int exitCode) {
  // Window 0 passes Post's window check. The quit waits its turn behind the messages queued before
  // it.
  Post(WindowMessage{0, WM_QUIT, static_cast<WParam>(exitCode), 0, nullptr});
}

MessageResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  {
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (!OnMainThread(s)) return 0;
  }
  WindowFunction proc = ProcOf(window);
  return proc ? proc(window, message, wParam, lParam) : 0;
}

bool PeekMessage(WindowMessage& out, bool remove) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (s.queue.empty()) return false;
  // Without `remove` the message stays first, and the next call gives it again. WM_QUIT also
  // returns true here, unlike in GetMessage.
  out = s.queue.front();
  if (remove) s.queue.pop_front();
  return true;
}

bool GetMessage(WindowMessage& out) {
  State& s = S();
  std::unique_lock<std::mutex> lock(s.mutex);
  // Does not look at `interrupted`: InterruptMessageWait wakes this wait, but it sleeps again
  // while the queue is empty.
  s.cv.wait(lock, [&] { return !s.queue.empty(); });
  out = std::move(s.queue.front());
  s.queue.pop_front();
  return out.message != WM_QUIT;
}

void WaitMessage() {
  State& s = S();
  std::unique_lock<std::mutex> lock(s.mutex);
  s.cv.wait(lock, [&] { return !s.queue.empty() || s.interrupted; });
  // One interrupt ends one wait. The flag is cleared even when a message ended it.
  s.interrupted = false;
}

bool WaitMessageFor(uint32_t realMs) {
  State& s = S();
  std::unique_lock<std::mutex> lock(s.mutex);
  // Gives the condition's value at the end, so a message that arrives just as the time runs out
  // still counts as true.
  const bool woken = s.cv.wait_for(lock, std::chrono::milliseconds(realMs),
                                   [&] { return !s.queue.empty() || s.interrupted; });
  s.interrupted = false;
  return woken;
}

void InterruptMessageWait() {
  State& s = S();
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    // Set under the mutex, so it cannot fall between a waiter's check and its sleep and be missed.
    s.interrupted = true;
  }
  s.cv.notify_all();
}

void TranslateMessage(const WindowMessage& message) {
  if (message.message != WM_KEYDOWN) return;
  switch (message.wParam) {
    case vk::kBack:
    case vk::kTab:
    case vk::kReturn:
    case vk::kEscape:
      // The codes of these four keys equal their control characters (8, 9, 13, 27), so wParam
      // serves as the character unchanged.
      PostMessage(message.window, WM_CHAR, message.wParam, message.lParam);
      break;
    default:
      break;
  }
}

MessageResult DispatchMessage(const WindowMessage& message) {
  if (message.window == 0) return 0;
  if (message.task) {
    // Tasks do not go through SendMessage, so the window is checked here.
    if (IsWindow(message.window)) (*message.task)();
    return 0;
  }
  return SendMessage(message.window, message.message, message.wParam, message.lParam);
}

MessageResult DefWindowProc(WindowHandle window, uint32_t message, WParam, LParam) {
  // WM_DESTROY therefore runs inside the handling of WM_CLOSE. No WM_QUIT is posted here; a
  // procedure that wants the loop to end must post it.
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

int32_t ScreenWidth() {
  // Opens the backend if this is called before any window is made.
  return static_cast<int32_t>(Backend().Screen().width);
}

int32_t ScreenHeight() {
  return static_cast<int32_t>(Backend().Screen().height);
}

int MessageBox(WindowHandle, std::string_view text, std::string_view caption, uint32_t type) {
  return Backend().ShowMessageBox(text, caption, type);
}

void ResetWindowsForTest() {
  std::vector<WindowHandle> windows;
  {
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mutex);
    // Handles are collected first, because DestroyWindow takes the mutex and erases from this map.
    for (const auto& [handle, record] : s.windows) windows.push_back(handle);
  }
  for (WindowHandle w : windows) DestroyWindow(w);
  SetMciNotifySink(nullptr);
  std::unique_ptr<WindowBackend> backend;
  {
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.queue.clear();
    s.interrupted = false;
    s.classes.clear();
    s.windows.clear();
    s.mainWindow = 0;
    s.mainThread = std::thread::id();
    // Swapped into the local, so the backend is destroyed after the mutex is released and its
    // destructor may use functions that lock it.
    backend.swap(s.backend);
  }
}

}  // namespace platform
