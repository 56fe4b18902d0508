/*
 * Runs modal dialogs on a window layer without native ones. DialogBox builds a record from the
 * template, lists it in the shared Host, and loops over messages, paints and script steps until
 * the record is marked ended. Input goes through DialogWindowProc, which updates focus, text and
 * lists itself and tells the dialog's procedure of clicks as WM_COMMAND. The public functions find
 * a record by window handle; changes run on the dialog's own thread, while reads happen at once
 * under the lock. One non-recursive mutex guards all this state, so it must be released before a
 * dialog procedure is called.
 */
#include "platform/dialog/Dialog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Backend.h"
#include "platform/dialog/DialogLayout.h"
#include "platform/dialog/DialogPainter.h"
#include "platform/dialog/DialogScript.h"
#include "platform/dialog/DialogScriptPlayer.h"
#include "platform/video/VideoPresenter.h"
#include "platform/video/headless/HeadlessVideoPresenter.h"
#include "platform/window/Window.h"

namespace platform {

namespace {

// An edit holds at most this many characters, as the system's edits do.
constexpr size_t kEditLimit = 30000;
// The loop looks at its end condition and the script at least this often.
constexpr uint32_t kIdleWaitMs = 100;
constexpr uint32_t kScriptPollMs = 10;
// Negative like -1 for "nothing", so a test for pressed >= 0 alone tells whether a control was
// pressed.
constexpr int32_t kCloseBoxPressed = -2;

using SteadyClock = std::chrono::steady_clock;

// The state of one running dialog. The controls are filled in before the window exists, and their
// number stays fixed afterwards; that is why focus, defaultButton and pressed can be plain indices
// that stay valid between two holds of the lock. For each of the three, -1 means none.
struct DialogRecord {
  DialogTemplate source;
  DialogProc proc;
  WindowHandle window = 0;
  std::thread::id thread;
  FontPtr font;
  DialogLayout layout;
  std::vector<DialogControl> controls;
  int32_t focus = -1;
  int32_t defaultButton = -1;
  int32_t pressed = -1;  // the control a mouse press began on
  bool shiftDown = false;
  bool ended = false;
  intptr_t result = 0;
  bool paintDue = true;  // a WM_PAINT is due
  bool frameDue = true;  // the frame must be drawn again
  bool painted = false;
};
using RecordPtr = std::shared_ptr<DialogRecord>;

// Tells the loop in DialogBox how to go on: Played runs another round at once, Waiting sleeps
// briefly and looks again, Idle sleeps for the longer wait.
enum class ScriptRound { Played, Waiting, Idle };

struct Host {
  std::mutex mutex;             // guards everything here and the records' state
  std::vector<RecordPtr> open;  // the dialogs running, the top one last
  std::optional<PngImage> lastFrame;
  std::map<int, int64_t> firstPaints;
  // The screen's presenter while dialogs run; the headless one stays, so
  // that the frames of a run are numbered on.
  std::shared_ptr<VideoPresenter> presenter;
  bool presenterIsReal = false;

  DialogScriptPlayer player;
};

Host& H() {
  static Host host;
  return host;
}

// The messages DialogBox redirects to its dialog when they were meant for a window that is no
// dialog.
bool IsInputMessage(uint32_t message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR ||
         message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSEMOVE ||
         message == WM_MOUSEWHEEL;
}

RecordPtr FindLocked(Host& h, WindowHandle window) {
  for (const RecordPtr& r : h.open)
    if (r->window == window) return r;
  return nullptr;
}

// The pointer keeps the record alive after the lock is released, but the dialog may end or leave
// the open list meanwhile. Work that runs later must look it up again.
RecordPtr Find(WindowHandle window) {
  Host& h = H();
  std::lock_guard<std::mutex> guard(h.mutex);
  return FindLocked(h, window);
}

int32_t IndexOfLocked(const DialogRecord& r, int id) {
  for (size_t i = 0; i < r.controls.size(); ++i)
    if (r.controls[i].source.id == id) return static_cast<int32_t>(i);
  return -1;
}

bool OnDialogThread(const DialogRecord& r) {
  return r.thread == std::this_thread::get_id();
}

// Runs `work` on the dialog's thread: now when called there, else posted to
// it in order (dropped once the dialog is gone). False for no such dialog.
bool OnThreadOf(WindowHandle dialog, std::function<void(const RecordPtr&)> work) {
  // The work is called without the lock, so each piece of work takes it where needed. A true
  // result from another thread means only that the task was posted, not that it has run.
  RecordPtr r = Find(dialog);
  if (!r) return false;
  if (OnDialogThread(*r)) {
    work(r);
    return true;
  }
  return PostTask(dialog, [dialog, work = std::move(work)] {
    if (RecordPtr again = Find(dialog)) work(again);
  });
}

// Changes a control's state under the host's lock, on the dialog's thread.
bool ChangeControl(WindowHandle dialog, int id, std::function<void(DialogControl&)> change) {
  // The control is looked up twice. The first look lets a caller on any thread learn at once that
  // the id is missing; the second finds the index again when the change really runs. The change
  // itself runs under the lock, so it must not call the dialog functions, which would lock the
  // same mutex again.
  RecordPtr r = Find(dialog);
  if (!r) return false;
  {
    std::lock_guard<std::mutex> guard(H().mutex);
    if (IndexOfLocked(*r, id) < 0) return false;
  }
  return OnThreadOf(dialog, [id, change = std::move(change)](const RecordPtr& rec) {
    std::lock_guard<std::mutex> guard(H().mutex);
    const int32_t i = IndexOfLocked(*rec, id);
    if (i < 0) return;
    change(rec->controls[size_t(i)]);
    rec->frameDue = true;
  });
}

// Reads a control's state under the host's lock; `fallback` when missing.
template <typename T, typename Read>
T ReadControl(WindowHandle dialog, int id, T fallback, Read read) {
  // Reads directly from any thread, without posting. A change that another thread has posted but
  // the dialog has not yet run is therefore not seen. The reader runs under the lock and must not
  // call back into the dialog functions.
  Host& h = H();
  std::lock_guard<std::mutex> guard(h.mutex);
  RecordPtr r = FindLocked(h, dialog);
  if (!r) return fallback;
  const int32_t i = IndexOfLocked(*r, id);
  return i < 0 ? fallback : read(r->controls[size_t(i)]);
}

bool Ended(const DialogRecord& r) {
  std::lock_guard<std::mutex> guard(H().mutex);
  return r.ended;
}

// The first end wins. If the procedure ends the dialog with 5 and a cancel follows with IDCANCEL,
// DialogBox still returns 5.
void EndLocked(DialogRecord& r, intptr_t result) {
  if (r.ended) return;
  r.ended = true;
  r.result = result;
}

// Call this without the host's lock. Procedures use functions such as SetDlgItemText and
// EndDialog, which take it, and a std::mutex locked twice by one thread deadlocks.
MessageResult CallProc(const RecordPtr& r, uint32_t message, WParam wParam, LParam lParam) {
  return r->proc(r->window, message, wParam, lParam);
}

void Command(const RecordPtr& r, int id) {
  CallProc(r, WM_COMMAND, MakeWParam(static_cast<uint32_t>(id), BN_CLICKED), 0);
}

// An edit that gains the focus gets its caret behind the last character. Setting the same focus
// again returns early, so the caret stays where the player moved it.
void SetFocusLocked(DialogRecord& r, int32_t index) {
  if (index == r.focus) return;
  r.focus = index;
  if (index >= 0) {
    DialogControl& c = r.controls[size_t(index)];
    if (c.source.kind == DialogControlKind::Edit) c.caret = c.text.size();
  }
  r.frameDue = true;
}

// A left press and release on a control (or, without the focus moving, its
// key): what the system does with it, then the procedure's notice, before
// returning.
void Click(const RecordPtr& r, int32_t index, bool takeFocus = true) {
  // The state changes under the lock, and only the id is carried out of it, so that the procedure
  // can be notified after the lock is gone. A check box is already toggled when its notice
  // arrives, so the procedure reads the new state.
  int id = 0;
  bool notify = false;
  {
    std::lock_guard<std::mutex> guard(H().mutex);
    if (index < 0 || size_t(index) >= r->controls.size()) return;
    DialogControl& c = r->controls[size_t(index)];
    // A click on a disabled control does nothing, whether it comes from the mouse, a key or the
    // script. An ended dialog sends no more notices either.
    if (!c.enabled || r->ended) return;
    switch (c.source.kind) {
      case DialogControlKind::Static:
      case DialogControlKind::GroupBox:
      case DialogControlKind::Bitmap:
        return;
      case DialogControlKind::Edit:
      // Edits and list boxes only take the focus; the procedure gets no WM_COMMAND for them.
      case DialogControlKind::ListBox:
        SetFocusLocked(*r, index);
        return;
      case DialogControlKind::CheckBox:
        c.checked = !c.checked;
        break;
      case DialogControlKind::PushButton:
        break;
    }
    if (takeFocus) SetFocusLocked(*r, index);
    r->frameDue = true;
    id = c.source.id;
    notify = true;
  }
  if (notify) Command(r, id);
}

// The next tab stop, or with Shift held the one before.
void MoveFocus(DialogRecord& r) {
  // The caller holds the lock. At most n steps are tried, so the search ends back at the start
  // when no other control can take the focus, and a dialog without tab stops keeps its focus as it
  // is.
  const int32_t n = static_cast<int32_t>(r.controls.size());
  // With no focus yet, the start is chosen so that the first step lands on an end of the list. For
  // 5 controls, Tab goes from -1 to 0, and Shift+Tab from 0 to -1, which wraps to 4.
  const int32_t from = r.focus < 0 ? (r.shiftDown ? 0 : -1) : r.focus;
  for (int32_t step = 1; step <= n; ++step) {
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder: -1 % 5 is -1, and (-1 + 5) % 5 is 4.
    const int32_t i = ((from + (r.shiftDown ? -step : step)) % n + n) % n;
    const DialogControl& c = r.controls[size_t(i)];
    if (c.IsTabStop() && c.enabled) {
      SetFocusLocked(r, i);
      return;
    }
  }
}

// The button Enter presses: a focused push button, else the default one.
int32_t EnterButtonLocked(const DialogRecord& r) {
  // Gives -1 when no push button has the focus and the template has no default button. The caller
  // checks whether the button is enabled.
  if (r.focus >= 0 && r.controls[size_t(r.focus)].source.kind == DialogControlKind::PushButton)
    return r.focus;
  return r.defaultButton;
}

// Handles only caret movement and deletion; characters arrive through TypeChar. The caret counts
// bytes and stands before the byte of that index, so Backspace removes the one at caret - 1 and
// Delete the one at the caret.
void EditKey(DialogControl& c, uint32_t key) {
  c.caret = std::min(c.caret, c.text.size());
  switch (key) {
    case vk::kLeft:
      if (c.caret > 0) --c.caret;
      break;
    case vk::kRight:
      if (c.caret < c.text.size()) ++c.caret;
      break;
    case vk::kHome:
      c.caret = 0;
      break;
    case vk::kEnd:
      c.caret = c.text.size();
      break;
    case vk::kBack:
      if (c.caret > 0) c.text.erase(--c.caret, 1);
      break;
    case vk::kDelete:
      if (c.caret < c.text.size()) c.text.erase(c.caret, 1);
      break;
    default:
      break;
  }
}

// Moves the selection and then scrolls just far enough to show it. An empty list is left alone,
// since there would be no valid range to clamp to.
void ListKey(DialogControl& c, const Font& font, uint32_t key) {
  const int32_t count = static_cast<int32_t>(c.items.size());
  if (count == 0) return;
  const int32_t page = ListBoxVisibleLines(c, font);
  // Without a selection, movement starts from the top visible line. Down then selects that line
  // itself instead of the one below it.
  int32_t at = c.selectedItem < 0 ? c.topItem : c.selectedItem;
  switch (key) {
    case vk::kUp:
      --at;
      break;
    case vk::kDown:
      at = c.selectedItem < 0 ? at : at + 1;
      break;
    case vk::kPrior:
      at -= page;
      break;
    case vk::kNext:
      at += page;
      break;
    case vk::kHome:
      at = 0;
      break;
    case vk::kEnd:
      at = count - 1;
      break;
    default:
      return;
  }
  at = std::clamp(at, 0, count - 1);
  c.selectedItem = at;
  if (at < c.topItem) c.topItem = at;
  if (at >= c.topItem + page) c.topItem = at - page + 1;
}

void KeyDown(const RecordPtr& r, uint32_t key) {
  // The procedure hears of the key first, and its answer is not used. It may end the dialog or
  // move things about, so the ended flag and the focus are read only afterwards.
  CallProc(r, WM_KEYDOWN, key, 0);
  int32_t press = -1;
  bool cancel = false;
  {
    std::lock_guard<std::mutex> guard(H().mutex);
    if (r->ended) return;
    DialogControl* focused = r->focus >= 0 ? &r->controls[size_t(r->focus)] : nullptr;
    switch (key) {
      case vk::kTab:
        MoveFocus(*r);
        break;
      case vk::kReturn:
        press = EnterButtonLocked(*r);
        if (press >= 0 && !r->controls[size_t(press)].enabled) press = -1;
        break;
      case vk::kEscape: {
        // Escape works in a dialog without a Cancel control too, but a disabled Cancel blocks it.
        const int32_t c = IndexOfLocked(*r, IDCANCEL);
        cancel = c < 0 || r->controls[size_t(c)].enabled;
        break;
      }
      case vk::kSpace:
        // In an edit, the space itself is inserted by the WM_CHAR that TypeChar handles; here the
        // key only presses a control that can be clicked.
        if (focused && focused->Clickable()) press = r->focus;
        break;
      default:
        if (focused && focused->enabled && focused->source.kind == DialogControlKind::Edit)
          EditKey(*focused, key);
        if (focused && focused->source.kind == DialogControlKind::ListBox)
          ListKey(*focused, *r->font, key);
        r->frameDue = true;
        break;
    }
  }
  // Both calls wait until the lock is released, as they take it again or run the procedure. A
  // press by key leaves the focus where it is, so Enter in an edit can press the default button
  // while the edit keeps the focus.
  if (press >= 0) Click(r, press, false);
  if (cancel) Command(r, IDCANCEL);
}

void TypeChar(const RecordPtr& r, uint8_t ch) {
  // Control characters come as keys.
  if (ch < 0x20 || ch == 0x7F) return;
  std::lock_guard<std::mutex> guard(H().mutex);
  if (r->focus < 0) return;
  DialogControl& c = r->controls[size_t(r->focus)];
  // At the limit further characters are dropped without a notice. Each one is a single byte, so
  // the limit counts bytes.
  if (c.source.kind != DialogControlKind::Edit || !c.enabled || c.text.size() >= kEditLimit) return;
  c.caret = std::min(c.caret, c.text.size());
  c.text.insert(c.caret++, 1, static_cast<char>(ch));
  r->frameDue = true;
}

// The control under a point of the frame, the last of the template first;
// -1 for none. Statics, frames and pictures take no clicks.
int32_t HitLocked(const DialogRecord& r, int32_t x, int32_t y) {
  // Disabled controls are found as well and hide what lies under them; Click then refuses them.
  for (int32_t i = static_cast<int32_t>(r.controls.size()) - 1; i >= 0; --i) {
    const DialogControl& c = r.controls[size_t(i)];
    const DialogControlKind k = c.source.kind;
    if (k == DialogControlKind::Static || k == DialogControlKind::GroupBox ||
        k == DialogControlKind::Bitmap)
      continue;
    if (c.rect.Contains(x, y)) return i;
  }
  return -1;
}

void MouseDown(const RecordPtr& r, int32_t x, int32_t y) {
  std::lock_guard<std::mutex> guard(H().mutex);
  // Remembers where the press began, for MouseUp to compare with the release. Other controls than
  // list boxes do nothing yet, so an edit takes the focus only on release.
  r->pressed = r->layout.closeBox.Contains(x, y) ? kCloseBoxPressed : HitLocked(*r, x, y);
  if (r->pressed < 0) return;
  DialogControl& c = r->controls[size_t(r->pressed)];
  if (c.source.kind != DialogControlKind::ListBox || !c.enabled) return;
  // A list box acts on the press: a line is chosen, the arrows scroll.
  SetFocusLocked(*r, r->pressed);
  const Font& font = *r->font;
  const int32_t page = ListBoxVisibleLines(c, font);
  const int32_t count = static_cast<int32_t>(c.items.size());
  const int32_t arrow = kListEdge + kScrollBarWidth;
  const bool bar = (c.source.style & dialog_style::kVerticalScroll) && x >= c.rect.right - arrow;
  if (bar) {
    const int32_t mid = (c.rect.top + c.rect.bottom) / 2;
    // The two ends of the bar scroll by one line and the space between by a page. Whether it goes
    // up or down depends only on the half of the bar that was hit.
    const int32_t step = (y < c.rect.top + arrow || y >= c.rect.bottom - arrow) ? 1 : page;
    c.topItem += y < mid ? -step : step;
  } else {
    // With topItem 5 and a font height of 10, a press 23 pixels below the top gives 5 + 21 / 10 =
    // 7. Division truncates towards zero, so a press on the very top edge, -2 / 10, still counts
    // as the first visible line. Below the last item the selection stays unchanged.
    const int32_t line = c.topItem + (y - c.rect.top - 2) / std::max(1, font.Height());
    if (line >= 0 && line < count) c.selectedItem = line;
  }
  // With 20 items and 8 visible lines, topItem stays within 0 to 12. A list shorter than its box
  // gives a negative count - page, which the inner max turns into 0.
  c.topItem = std::clamp(c.topItem, 0, std::max(0, count - page));
  r->frameDue = true;
}

void MouseUp(const RecordPtr& r, int32_t x, int32_t y) {
  int32_t pressed = -1;
  bool close = false;
  {
    std::lock_guard<std::mutex> guard(H().mutex);
    // The press is used up here whatever follows, so a second release without a press does
    // nothing.
    pressed = r->pressed;
    r->pressed = -1;
    if (pressed == kCloseBoxPressed) {
      // The close box counts only when both press and release fall on it, so the player can still
      // slide off to change their mind.
      close = r->layout.closeBox.Contains(x, y);
      pressed = -1;
    } else if (pressed >= 0 && !r->controls[size_t(pressed)].rect.Contains(x, y)) {
      pressed = -1;  // released elsewhere: no click
    } else if (pressed >= 0 &&
               r->controls[size_t(pressed)].source.kind == DialogControlKind::ListBox) {
      pressed = -1;  // done on the press
    }
  }
  if (close) Command(r, IDCANCEL);
  if (pressed >= 0) Click(r, pressed);
}

// The window procedure of every dialog: the system's handling of input, the
// rest passed to the dialog's procedure.
MessageResult DialogWindowProc(const std::weak_ptr<DialogRecord>& weak, uint32_t message,
                               WParam wParam, LParam lParam) {
  RecordPtr r = weak.lock();
  // The window holds only a weak pointer, so it does not keep the record alive, and late messages
  // find nothing. WM_CREATE is ignored because the record gets its window handle only after the
  // window has been created.
  if (!r || message == WM_CREATE) return 0;
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == vk::kShift) {
        std::lock_guard<std::mutex> guard(H().mutex);
        r->shiftDown = true;
      }
      // Shift passes through here as well, so the procedure also sees it as a key.
      KeyDown(r, static_cast<uint32_t>(wParam));
      return 0;
    case WM_CHAR:
      TypeChar(r, static_cast<uint8_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      MouseDown(r, PointX(lParam), PointY(lParam));
      return 0;
    case WM_LBUTTONUP:
      MouseUp(r, PointX(lParam), PointY(lParam));
      return 0;
    case WM_KEYUP:
      if (wParam == vk::kShift) {
        std::lock_guard<std::mutex> guard(H().mutex);
        r->shiftDown = false;
      }
      return 0;
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
      return 0;
    case WM_CLOSE:
      // Closing only asks: the dialog stays open until its procedure answers the command with
      // EndDialog.
      Command(r, IDCANCEL);
      return 0;
    default:
      return CallProc(r, message, wParam, lParam);
  }
}

int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             SteadyClock::now().time_since_epoch())
      .count();
}

void DrawFrame(const RecordPtr& r) {
  Host& h = H();
  PngImage frame;
  std::shared_ptr<VideoPresenter> presenter;
  bool first = false;
  int64_t at = 0;
  // Asked for before locking, so the window layer is not called with the host's lock held.
  const std::string caption = GetWindowText(r->window);
  {
    std::lock_guard<std::mutex> guard(h.mutex);
    DialogPaint paint;
    paint.source = &r->source;
    paint.caption = caption;
    paint.layout = &r->layout;
    paint.controls = &r->controls;
    paint.focus = r->focus;
    paint.defaultButton = r->defaultButton;
    paint.font = r->font;
    frame = PaintDialog(paint);
    r->frameDue = false;
    if (!r->painted) {
      r->painted = true;
      at = SteadyMicros();
      // emplace keeps an existing entry, so the time stays that of the first showing of a
      // template, even if the same dialog is opened again.
      first = h.firstPaints.emplace(r->source.id, at).second;
    }
    // The local copy is what gets presented below, after the lock, so a slow screen does not hold
    // up other threads that read the dialog's state.
    h.lastFrame = frame;
    presenter = h.presenter;
  }
  if (first && UseHeadlessBackend())
    std::fprintf(stderr, "dialog %d first paint at %lld us\n", r->source.id,
                 static_cast<long long>(at));
  if (presenter)
    presenter->Present(frame.pixels.data(), static_cast<int32_t>(frame.width), frame.width,
                       frame.height, frame.palette.data());
}

void SendPaint(const RecordPtr& r) {
  {
    std::lock_guard<std::mutex> guard(H().mutex);
    // Cleared before the procedure runs, not after: an InvalidateDialog made while painting then
    // stays due and leads to another paint.
    r->paintDue = false;
  }
  CallProc(r, WM_PAINT, 0, 0);
  DrawFrame(r);
}

std::shared_ptr<VideoPresenter> OpenPresenter(bool& real) {
  real = false;
  // When the registered screen presenter cannot be made, or reports success but gives no object,
  // drawing goes on with the headless one, so the result is never null.
  if (!UseHeadlessBackend() && Registered().makeVideoPresenter) {
    std::shared_ptr<VideoPresenter> screen;
    real = Registered().makeVideoPresenter(screen) == DD_OK && screen;
    if (real) return screen;
  }
  return std::make_shared<HeadlessVideoPresenter>();
}

// Cancels a dialog that no one can answer: its Cancel first, as a player
// would press it, then the end, should the procedure not end it.
void Cancel(const RecordPtr& r) {
  // The procedure runs first and may choose its own result. EndLocked then changes nothing if it
  // already did.
  Command(r, IDCANCEL);
  std::lock_guard<std::mutex> guard(H().mutex);
  EndLocked(*r, IDCANCEL);
}

bool TextShown(const DialogControl& c, const std::string& wanted) {
  if (c.source.kind != DialogControlKind::ListBox) return c.text.find(wanted) != std::string::npos;
  // A list box may hold one sentence broken over several lines, so the items are also searched
  // joined together. "Hello wo" and "rld" match "world", though neither line contains it.
  std::string joined;
  for (const std::string& item : c.items) {
    if (item.find(wanted) != std::string::npos) return true;
    joined += item;
  }
  return joined.find(wanted) != std::string::npos;
}

// One round of the script on the dialog on top: a wait looked at, or one
// action played.
ScriptRound PlayScript(const RecordPtr& r) {
  using Verdict = DialogScriptPlayer::Verdict;
  Host& h = H();
  DialogScriptPlayer::Decision decision;
  {
    std::lock_guard<std::mutex> guard(h.mutex);
    // Only the top dialog plays. One that lies under another leaves the script alone, as its steps
    // are meant for the dialog the player would see.
    if (h.open.empty() || h.open.back() != r || r->ended) return ScriptRound::Idle;
    ScriptedDialog dialog;
    dialog.templateId = r->source.id;
    dialog.caption = r->source.caption;
    // Called while the lock is held, hence the direct look into the record instead of ReadControl.
    // An empty result tells the player that the control does not exist, as opposed to not showing
    // the text.
    dialog.shows = [&r](int id, const std::string& text) -> std::optional<bool> {
      const int32_t i = IndexOfLocked(*r, id);
      if (i < 0) return std::nullopt;
      return TextShown(r->controls[size_t(i)], text);
    };
    decision = h.player.Next(dialog, UseHeadlessBackend());
  }
  const DialogScript::Step& step = decision.step;
  // The lock is released by now, because the actions below take it themselves and may run the
  // procedure. They are called on the dialog's own thread, so text, clicks and keys take effect
  // before this returns.
  switch (decision.verdict) {
    case Verdict::Idle:
      return ScriptRound::Idle;
    case Verdict::Wait:
      return ScriptRound::Waiting;
    case Verdict::Continue:
      return ScriptRound::Played;
    case Verdict::Cancel:
      Cancel(r);
      return ScriptRound::Played;
    case Verdict::Play:
      break;
  }
  switch (step.kind) {
    case DialogScript::Kind::SetText:
      SetDlgItemText(r->window, step.id, step.text);
      break;
    case DialogScript::Kind::Click:
      ClickDlgItem(r->window, step.id);
      break;
    case DialogScript::Kind::Key:
      PressDialogKey(r->window, static_cast<uint32_t>(step.id));
      break;
    case DialogScript::Kind::Close: {
      // The client's window; a dialog with no window under it closes itself.
      const WindowHandle main = MainWindow();
      PostMessage(main && !IsDialog(main) ? main : r->window, WM_CLOSE, 0, 0);
      break;
    }
    default:
      break;
  }
  return ScriptRound::Played;
}

// Once the last dialog has ended, a "close" at the head of the script is
// played at once: the run may go on without another dialog.
void PlayStepsAfterDialogs() {
  Host& h = H();
  int closes = 0;
  {
    std::lock_guard<std::mutex> guard(h.mutex);
    // Taken only when no dialog is open. After a nested dialog has ended, the one below is still
    // listed and plays the steps itself.
    if (h.open.empty()) closes = h.player.TakeLeadingCloses();
  }
  for (int i = 0; i < closes; ++i) PostMessage(MainWindow(), WM_CLOSE, 0, 0);
}

}  // namespace

intptr_t DialogBox(const DialogTemplate& dialogTemplate, DialogProc proc,
                   const DialogOptions& options) {
  if (!proc) return -1;
  // A dialog asked for after the end is never shown.
  if (options.endWhen && options.endWhen()) return IDCANCEL;
  auto r = std::make_shared<DialogRecord>();
  r->source = dialogTemplate;
  r->proc = std::move(proc);
  r->thread = std::this_thread::get_id();
  r->font = DialogFont(dialogTemplate);
  for (const DialogControlTemplate& t : dialogTemplate.controls) {
    DialogControl c;
    c.source = t;
    c.text = t.text;
    c.caret = c.text.size();
    r->controls.push_back(std::move(c));
  }
  r->layout = LayOutDialog(dialogTemplate, *r->font, r->controls);
  // The first control with the default style wins; later ones are ignored.
  for (size_t i = 0; i < r->controls.size(); ++i)
    if (r->defaultButton < 0 && (r->controls[i].source.style & dialog_style::kDefaultButton))
      r->defaultButton = static_cast<int32_t>(i);

  std::weak_ptr<DialogRecord> weak = r;
  const WindowHandle window = CreateWindowWithProc(
      [weak](WindowHandle, uint32_t message, WParam wParam, LParam lParam) {
        return DialogWindowProc(weak, message, wParam, lParam);
      },
      dialogTemplate.caption);
  if (!window) return -1;
  Host& h = H();
  {
    std::lock_guard<std::mutex> guard(h.mutex);
    // The handle is set before the record is listed, so a lookup never finds a dialog without its
    // window.
    r->window = window;
    h.open.push_back(r);
  }
  std::shared_ptr<VideoPresenter> presenter;
  {
    std::lock_guard<std::mutex> guard(h.mutex);
    presenter = h.presenter;
  }
  if (!presenter) {
    bool real = false;
    presenter = OpenPresenter(real);
    std::lock_guard<std::mutex> guard(h.mutex);
    // The presenter was opened without the lock, so a dialog on another thread may have installed
    // one meanwhile. That one is kept, and all the dialogs share it.
    if (!h.presenter) {
      h.presenter = presenter;
      h.presenterIsReal = real;
    }
  }

  // Sent once the record is listed and before the first frame, so the procedure can already fill
  // its controls by handle. If it calls EndDialog here, the loop stops at its first test and
  // nothing is drawn.
  CallProc(r, WM_INITDIALOG, 0, options.initParam);
  while (true) {
    // Each round does one thing and starts over, in a fixed order: end, messages, WM_PAINT, frame,
    // script, sleep. A script step is thus played only when no message or drawing is pending, on a
    // dialog whose last change has been drawn.
    if (Ended(*r)) break;
    if (options.endWhen && options.endWhen()) {
      std::lock_guard<std::mutex> guard(h.mutex);
      EndLocked(*r, IDCANCEL);
      break;
    }
    WindowMessage m;
    if (PeekMessage(m, true)) {
      if (m.message == WM_QUIT && m.window == 0) {
        // The quit message is taken from the queue here, so it is posted again for the loop that
        // called this dialog. With nested dialogs each one ends in turn until the outermost loop
        // sees it.
        PostQuitMessage(static_cast<int>(m.wParam));
        std::lock_guard<std::mutex> guard(h.mutex);
        EndLocked(*r, IDCANCEL);
        break;
      }
      // While the dialog runs, the player's input is the dialog's.
      if (IsInputMessage(m.message) && m.window != window && !IsDialog(m.window)) m.window = window;
      DispatchMessage(m);
      continue;
    }
    bool paintDue = false, frameDue = false;
    {
      std::lock_guard<std::mutex> guard(h.mutex);
      paintDue = r->paintDue;
      frameDue = r->frameDue;
    }
    if (paintDue) {
      SendPaint(r);
      continue;
    }
    if (frameDue) {
      DrawFrame(r);
      continue;
    }
    const ScriptRound round = PlayScript(r);
    if (round == ScriptRound::Played) continue;
    WaitMessageFor(round == ScriptRound::Waiting ? kScriptPollMs : kIdleWaitMs);
  }

  DestroyWindow(window);
  intptr_t result = 0;
  {
    std::lock_guard<std::mutex> guard(h.mutex);
    result = r->result;
    // Removed before the emptiness test, so that the last dialog to leave gives up the screen. The
    // presenter moves into the local pointer and is let go of on return, outside the lock; the
    // next dialog then opens a new one.
    std::erase(h.open, r);
    // The screen is the game's once the dialogs are done.
    if (h.open.empty() && h.presenterIsReal) presenter = std::move(h.presenter);
  }
  PlayStepsAfterDialogs();
  return result;
}

bool EndDialog(WindowHandle dialog, intptr_t result) {
  // Only marks the record. The calling procedure runs on to its end, and DialogBox leaves its loop
  // at the next test.
  return OnThreadOf(dialog, [result](const RecordPtr& r) {
    std::lock_guard<std::mutex> guard(H().mutex);
    EndLocked(*r, result);
  });
}

bool IsDialog(WindowHandle dialog) {
  return Find(dialog) != nullptr;
}

WindowHandle ActiveDialog() {
  Host& h = H();
  std::lock_guard<std::mutex> guard(h.mutex);
  return h.open.empty() ? 0 : h.open.back()->window;
}

int DialogTemplateId(WindowHandle dialog) {
  Host& h = H();
  std::lock_guard<std::mutex> guard(h.mutex);
  RecordPtr r = FindLocked(h, dialog);
  return r ? r->source.id : 0;
}

bool SetDlgItemText(WindowHandle dialog, int id, std::string_view text) {
  return ChangeControl(dialog, id, [text = std::string(text)](DialogControl& c) {
    // The limit applies to controls of any kind, not just edits.
    c.text = text.substr(0, kEditLimit);
    c.caret = c.text.size();
  });
}

std::string GetDlgItemText(WindowHandle dialog, int id) {
  return ReadControl(dialog, id, std::string(), [](const DialogControl& c) { return c.text; });
}

uint32_t GetDlgItemText(WindowHandle dialog, int id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Copied straight into the buffer: a password leaves no copy behind.
  return ReadControl(dialog, id, uint32_t{0}, [&](const DialogControl& c) {
    // One byte is kept for the terminator: with a size of 5, "abcdefgh" is cut to "abcd" and 4 is
    // returned. A missing dialog or control returns 0 and leaves the buffer untouched.
    const size_t n = std::min(c.text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, c.text.data(), n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
  });
}

bool EnableDlgItem(WindowHandle dialog, int id, bool enable) {
  return ChangeControl(dialog, id, [enable](DialogControl& c) { c.enabled = enable; });
}

bool IsDlgItemEnabled(WindowHandle dialog, int id) {
  return ReadControl(dialog, id, false, [](const DialogControl& c) { return c.enabled; });
}

bool CheckDlgButton(WindowHandle dialog, int id, bool checked) {
  return ChangeControl(dialog, id, [checked](DialogControl& c) { c.checked = checked; });
}

bool IsDlgButtonChecked(WindowHandle dialog, int id) {
  return ReadControl(dialog, id, false, [](const DialogControl& c) { return c.checked; });
}

bool ListBoxResetContent(WindowHandle dialog, int id) {
  // The selection and scroll position go with the items; left behind, they would point past the
  // end of the emptied list.
  return ChangeControl(dialog, id, [](DialogControl& c) {
    c.items.clear();
    c.topItem = 0;
    c.selectedItem = -1;
  });
}

bool ListBoxAddString(WindowHandle dialog, int id, std::string_view text) {
  // Appends without selecting or scrolling, so a long list stays at the lines it showed.
  return ChangeControl(dialog, id,
                       [text = std::string(text)](DialogControl& c) { c.items.push_back(text); });
}

std::vector<std::string> ListBoxItems(WindowHandle dialog, int id) {
  return ReadControl(dialog, id, std::vector<std::string>(),
                     [](const DialogControl& c) { return c.items; });
}

int ListBoxTopIndex(WindowHandle dialog, int id) {
  return ReadControl(dialog, id, 0, [](const DialogControl& c) { return int(c.topItem); });
}

int ListBoxSelection(WindowHandle dialog, int id) {
  return ReadControl(dialog, id, -1, [](const DialogControl& c) { return int(c.selectedItem); });
}

int GetDlgFocus(WindowHandle dialog) {
  Host& h = H();
  std::lock_guard<std::mutex> guard(h.mutex);
  RecordPtr r = FindLocked(h, dialog);
  // Gives -1 for an unknown dialog as well as for one where nothing has the focus yet, as is the
  // case right after opening.
  if (!r || r->focus < 0) return -1;
  return r->controls[size_t(r->focus)].source.id;
}

bool InvalidateDialog(WindowHandle dialog) {
  // Only marks the paint as due. Several calls before the loop gets to it lead to a single
  // WM_PAINT, after which SendPaint draws the frame anew.
  return OnThreadOf(dialog, [](const RecordPtr& r) {
    std::lock_guard<std::mutex> guard(H().mutex);
    r->paintDue = true;
  });
}

bool UpdateDialog(WindowHandle dialog) {
  return OnThreadOf(dialog, [](const RecordPtr& r) {
    bool due = false;
    {
      std::lock_guard<std::mutex> guard(H().mutex);
      // Paints at once instead of waiting for the loop, which helps a procedure that is busy for
      // long. Nothing happens if no paint is due, or if the dialog has ended.
      due = r->paintDue && !r->ended;
    }
    if (due) SendPaint(r);
  });
}

void BeginPaint(WindowHandle dialog) {
  RecordPtr r = Find(dialog);
  if (!r) return;
  std::lock_guard<std::mutex> guard(H().mutex);
  r->paintDue = false;
}

void EndPaint(WindowHandle) {}

bool ClickDlgItem(WindowHandle dialog, int id) {
  return OnThreadOf(dialog, [id](const RecordPtr& r) {
    int32_t index = -1;
    {
      std::lock_guard<std::mutex> guard(H().mutex);
      index = IndexOfLocked(*r, id);
    }
    // A missing control gives -1, which Click ignores. The result is still true then, since it
    // speaks only for the dialog.
    Click(r, index);
  });
}

bool PressDialogKey(WindowHandle dialog, uint32_t virtualKey) {
  // Goes past DialogWindowProc, so passing the Shift key here does not set shiftDown, and Tab
  // follows the last state the window's own key messages left.
  return OnThreadOf(dialog, [virtualKey](const RecordPtr& r) { KeyDown(r, virtualKey); });
}

bool TypeDialogText(WindowHandle dialog, std::string_view text) {
  // The text is copied, since the caller's may be gone when a posted task runs. All of it goes in
  // as one task, following the rules of TypeChar, so line breaks and tabs are dropped.
  return OnThreadOf(dialog, [text = std::string(text)](const RecordPtr& r) {
    for (char ch : text) TypeChar(r, static_cast<uint8_t>(ch));
  });
}

std::optional<PngImage> LastDialogFrame() {
  Host& h = H();
  // The frame outlives its dialog and stays until the next one is drawn or the state is reset.
  std::lock_guard<std::mutex> guard(h.mutex);
  return h.lastFrame;
}

std::optional<int64_t> DialogFirstPaintMicros(int templateId) {
  Host& h = H();
  std::lock_guard<std::mutex> guard(h.mutex);
  auto it = h.firstPaints.find(templateId);
  if (it == h.firstPaints.end()) return std::nullopt;
  return it->second;
}

void SetDialogScript(std::optional<DialogScript> script) {
  Host& h = H();
  std::lock_guard<std::mutex> guard(h.mutex);
  h.player.Install(std::move(script));
}

bool DialogScriptDone() {
  Host& h = H();
  std::lock_guard<std::mutex> guard(h.mutex);
  return h.player.Done();
}

std::string DialogScriptFailure() {
  Host& h = H();
  std::lock_guard<std::mutex> guard(h.mutex);
  return h.player.Failure();
}

void ResetDialogsForTest() {
  Host& h = H();
  // Declared before the guard on purpose: locals are destroyed in reverse order, so the mutex is
  // unlocked before the old presenter goes.
  std::shared_ptr<VideoPresenter> presenter;
  std::lock_guard<std::mutex> guard(h.mutex);
  presenter.swap(h.presenter);  // let go of after the lock
  h.presenterIsReal = false;
  h.lastFrame.reset();
  h.firstPaints.clear();
  h.player.Forget();
}

}  // namespace platform
