#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/WindowMessages.h"

// The window stand-in: window classes, windows with their procedures, the
// one message queue of the program's main thread and message boxes.
//
//   RegisterWindowClass("AppClass", &WndProc);
//   WindowHandle w = CreateWindow("AppClass", title, x, y, 0, 0);
//   WindowMessage m;
//   while (!done) {
//     if (PeekMessage(m, false)) {
//       if (!GetMessage(m)) break;  // WM_QUIT
//       TranslateMessage(m);
//       DispatchMessage(m);
//     } else {
//       WaitMessage();
//     }
//   }
//
// Every window belongs to the main thread, which is the thread that creates
// the first window; its procedure runs there only. Other threads post
// (PostMessage, PostTask); a message for a window that no longer exists is
// dropped when it is dispatched.
//
// Backends (picked when the first window is made, see platform/Backend.h):
// - SDL2 (sdl/): the main window is the screen window of the video thread
//   (its title set); SDL's events other than the mouse's become messages of
//   the main window: focus (WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, with 0 as
//   the other window, which SDL does not name), minimising, closing
//   (WM_CLOSE), keys (WM_KEYDOWN, WM_KEYUP with virtual-key codes) and typed
//   text (WM_CHAR, one per Windows-1252 byte). Losing the focus in full
//   screen loses the display's surfaces. Mouse buttons become WM_LBUTTONDOWN
//   and WM_LBUTTONUP while no DirectInput mouse reads them. A message box is
//   drawn in the window over its picture, its text wrapped to fit
//   (sdl/SdlMessageBox.h).
// - Headless (headless/): messages come only from PostMessage; a message box
//   is recorded (RecordedMessageBoxes), written to standard error and
//   answered IDOK.
namespace platform {

struct WindowMessage {
  WindowHandle window = 0;
  uint32_t message = WM_NULL;
  WParam wParam = 0;
  LParam lParam = 0;
  // Work posted with PostTask: run by DispatchMessage, on the main thread.
  std::shared_ptr<std::function<void()>> task;
};

using WindowProc = MessageResult (*)(WindowHandle window, uint32_t message, WParam wParam,
                                     LParam lParam);

// False for an empty name or one registered already (its procedure stays).
bool RegisterWindowClass(std::string_view className, WindowProc proc);
bool IsWindowClassRegistered(std::string_view className);

// The first window made is the main window. 0 when the class is unknown.
// The title is the game's 8-bit text. A window gets WM_CREATE first.
WindowHandle CreateWindow(std::string_view className, std::string_view title, int32_t x, int32_t y,
                          int32_t width, int32_t height);
// A window with a procedure of its own (the dialogs): not in any class.
using WindowFunction = std::function<MessageResult(WindowHandle, uint32_t, WParam, LParam)>;
WindowHandle CreateWindowWithProc(WindowFunction proc, std::string_view title);
// Sends WM_DESTROY and forgets the window. False when it does not exist.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
WindowHandle MainWindow();
bool SetWindowText(WindowHandle window, std::string_view title);
std::string GetWindowText(WindowHandle window);

// Queues a message for the window (0: for the main thread itself, never
// dispatched); any thread. False when the window does not exist.
bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Runs `task` on the main thread when the message is dispatched, unless the
// window is gone by then; any thread. False when the window does not exist.
bool PostTask(WindowHandle window, std::function<void()> task);
void PostQuitMessage(int exitCode);
// Calls the window's procedure now; on the main thread only (0 elsewhere,
// and for a window that does not exist).
MessageResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// The oldest message, taken out of the queue when `remove` is set; false
// when the queue is empty.
bool PeekMessage(WindowMessage& out, bool remove);
// Takes the oldest message, waiting for one; false for WM_QUIT (its exit
// code in wParam).
[[nodiscard]] bool GetMessage(WindowMessage& out);
// Waits until the queue holds a message, or until InterruptMessageWait.
void WaitMessage();
// As WaitMessage, for at most `realMs` milliseconds of real time; false when
// the time ran out (the dialog host's script looks again then).
bool WaitMessageFor(uint32_t realMs);
// Ends the current WaitMessage (or the next one, when none waits): the quit
// routine calls it, so that a main thread waiting for messages sees the quit.
void InterruptMessageWait();
// Posts the WM_CHAR that the Backspace, Tab, Enter and Escape keys type.
void TranslateMessage(const WindowMessage& message);
MessageResult DispatchMessage(const WindowMessage& message);
// The default processing: WM_CLOSE destroys the window; everything else is 0.
MessageResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// The size of the screen the windows are shown on (SM_CXSCREEN, SM_CYSCREEN).
int32_t ScreenWidth();
int32_t ScreenHeight();

// A modal message box with the game's 8-bit texts; IDOK or IDCANCEL.
int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption, uint32_t type);

// The headless backend's message boxes, oldest first.
struct RecordedMessageBox {
  std::string text;
  std::string caption;
  uint32_t type = 0;
};
std::vector<RecordedMessageBox> RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

// Tests: destroys every window, forgets the classes, the queue, the main
// thread and the backend.
void ResetWindowsForTest();

}  // namespace platform
