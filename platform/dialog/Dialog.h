#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/DialogTemplate.h"
#include "platform/video/PngImage.h"
#include "platform/window/WindowMessages.h"

// The modal dialog host: a dialog made from a template runs its own message
// loop until it ends, calling its procedure with
//   WM_INITDIALOG  once, before the first paint (lParam: DialogBox's);
//   WM_PAINT       when it was invalidated (the procedure brackets its work
//                  with BeginPaint and EndPaint);
//   WM_COMMAND     a control's id in the low word of wParam, the notice
//                  (BN_CLICKED) in the high word;
//   WM_KEYDOWN     every key pressed in the dialog, before the host's own
//                  handling: Tab moves the focus to the next tab stop (with
//                  Shift held, the one before), Enter
//                  presses the default button when it is enabled, Escape
//                  sends IDCANCEL, Space presses a focused button;
//   WM_DESTROY     when it has ended.
// While a dialog runs, the main window's keys, characters and mouse go to it
// and its other messages are dispatched as usual (WM_CLOSE reaches the
// window's procedure). The dialog is drawn after each paint into a frame of
// kGameWidth x kGameHeight, centred, in the template's font of the text
// stand-in: shown in the client's window by the real backend, kept in memory
// (LastDialogFrame; MRV_FRAME_DUMP_DIR writes it as PNG) by the headless one.
//
// Threads: DialogBox runs on the main thread, and so does the procedure.
// The calls below may come from any thread: from another one they are
// carried to the dialog's thread in order and run there (dropped once the
// dialog has ended); the reads answer from the dialog's current state.
//
// Input: the real backend takes the player's keys and mouse. A script
// (DialogScript.h) plays them instead, in either backend; the program's is
// the file that MRV_DIALOG_SCRIPT names. A headless dialog with no script is
// cancelled (IDCANCEL) with a message on standard error.
namespace platform {

inline constexpr uint32_t BN_CLICKED = 0;

using DialogProc = std::function<MessageResult(WindowHandle, uint32_t, WParam, LParam)>;

struct DialogOptions {
  // Looked at before the dialog is made and on every round of its loop: true
  // ends it with IDCANCEL (the program's quit flag).
  std::function<bool()> endWhen;
  LParam initParam = 0;
};

// Runs the dialog modally; its EndDialog result, IDCANCEL when endWhen or a
// WM_QUIT ended it (the WM_QUIT is posted again), -1 when it can't run.
intptr_t DialogBox(const DialogTemplate& dialogTemplate, DialogProc proc,
                   const DialogOptions& options = {});
bool EndDialog(WindowHandle dialog, intptr_t result);
bool IsDialog(WindowHandle dialog);
// The dialog shown on top, 0 when none runs.
WindowHandle ActiveDialog();
int DialogTemplateId(WindowHandle dialog);

// Controls by id. A missing dialog or control gives false or empty.
bool SetDlgItemText(WindowHandle dialog, int id, std::string_view text);
std::string GetDlgItemText(WindowHandle dialog, int id);
// At most size - 1 characters and the terminating zero, as a Win32 read with
// that buffer size; the number of characters copied.
uint32_t GetDlgItemText(WindowHandle dialog, int id, char* buffer, int size);
bool EnableDlgItem(WindowHandle dialog, int id, bool enable);
bool IsDlgItemEnabled(WindowHandle dialog, int id);
bool CheckDlgButton(WindowHandle dialog, int id, bool checked);
bool IsDlgButtonChecked(WindowHandle dialog, int id);
bool ListBoxResetContent(WindowHandle dialog, int id);
bool ListBoxAddString(WindowHandle dialog, int id, std::string_view text);
std::vector<std::string> ListBoxItems(WindowHandle dialog, int id);
// The first line shown and the chosen one (-1: none), LB_GETTOPINDEX and
// LB_GETCURSEL.
int ListBoxTopIndex(WindowHandle dialog, int id);
int ListBoxSelection(WindowHandle dialog, int id);
// The id of the control with the focus, -1 for none.
int GetDlgFocus(WindowHandle dialog);

// Painting: InvalidateDialog asks for a WM_PAINT when the loop is idle,
// UpdateDialog sends it at once when one is due (InvalidateRect, UpdateWindow).
bool InvalidateDialog(WindowHandle dialog);
bool UpdateDialog(WindowHandle dialog);
void BeginPaint(WindowHandle dialog);
void EndPaint(WindowHandle dialog);

// Simulated input, on the dialog's thread (from another thread it is carried
// there). A click is a left press and release on the control: it takes the
// focus, an automatic check box changes, and a button or check box notifies
// the procedure (WM_COMMAND, BN_CLICKED) before the call returns.
bool ClickDlgItem(WindowHandle dialog, int id);
bool PressDialogKey(WindowHandle dialog, uint32_t virtualKey);
bool TypeDialogText(WindowHandle dialog, std::string_view text);

// The last frame a dialog was drawn in, with its palette.
std::optional<PngImage> LastDialogFrame();
// The steady clock's time (microseconds since its epoch, which every process
// of the machine shares) of the first paint of a dialog with this template
// id in this process. The headless host also writes it to standard error as
// "dialog N first paint at T us".
std::optional<int64_t> DialogFirstPaintMicros(int templateId);

// Tests: forgets the frames, the presenter, the first paints and the script.
void ResetDialogsForTest();

}  // namespace platform
