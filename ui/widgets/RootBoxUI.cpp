/*
 * Puts the UI lock around the widget tree's input, changes and drawing, then leaves most of the
 * work to BoxUI. Presses and releases are first classed into the shared ClickState, which widgets
 * read while they handle the same event. Draw keeps at most one open box besides the modal one,
 * and SaveState runs as a step of the client's quit.
 */
#include "ui/widgets/RootBoxUI.h"

#include <vector>

#include "core/CAutoLock.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"
#include "ui/BoxLockOrder.h"

namespace {

// How often the quit routine's save tries the UI lock again.
constexpr uint32_t kSaveRetryMs = 10;

// Whether more than the click time passed since the last press (always
// before the first one).
bool PastClickTime(uint32_t now) {
  return !GameUI::LastClickTimeSet ||
         platform::HasElapsed(now, GameUI::LastClickTime, RootBoxUI::kClickMs);
}

}  // namespace

void RootBoxUI::UiLock::Lock() {
  // The order module hears of the lock before the wait for it and again once it is held.
  box_lock_order::BeforeUiLock("UI lock");
  CLock::Lock();
  box_lock_order::UiLocked();
}

void RootBoxUI::UiLock::Unlock() {
  box_lock_order::UiUnlocked();
  CLock::Unlock();
}

bool RootBoxUI::UiLock::TryLock() {
  // A try does not wait, so BeforeUiLock is not called; a failed one records nothing.
  if (!CLock::TryLock()) return false;
  box_lock_order::UiLocked();
  return true;
}

RootBoxUI* RootBoxUI::GetInstance() {
  static RootBoxUI root;
  return &root;
}

RootBoxUI::RootBoxUI() {
  hidden_ = false;
  RegisterWithClient();
}

RootBoxUI::~RootBoxUI() {
  // Both registrations point at this object and must not outlive it.
  MouseEventQueue::GetInstance().SetReceiver(nullptr);
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::SaveWidgetState, {});
}

void RootBoxUI::RegisterWithClient() {
  MouseEventQueue::GetInstance().SetReceiver(&receiver_);
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::SaveWidgetState, [this] { SaveState(); });
}

// A press, its release and the next press, each within the click time of the press before it, give
// 0, 1 and 2; a late event goes back to 0. A further quick press stays at 2.
void RootBoxUI::ClassifyPress() {
  const uint32_t now = platform::NowMs();
  if (PastClickTime(now)) {
    ClickState = 0;
  } else if (ClickState == 1) {
    ClickState = 2;
  }
  LastClickTime = now;
  LastClickTimeSet = true;
}

void RootBoxUI::ClassifyRelease() {
  // Measured from the press, as a release does not set LastClickTime; a quick release leaves a
  // double click at 2.
  if (PastClickTime(platform::NowMs())) {
    ClickState = 0;
  } else if (ClickState == 0) {
    ClickState = 1;
  }
}

bool RootBoxUI::LeftMouseDown(int x, int y) {
  CAutoLock guard(lock_);
  ClassifyPress();
  return BoxUI::LeftMouseDown(x, y);
}

bool RootBoxUI::LeftMouseUp(int x, int y) {
  CAutoLock guard(lock_);
  ClassifyRelease();
  return BoxUI::LeftMouseUp(x, y);
}

bool RootBoxUI::RightMouseDown(int x, int y) {
  CAutoLock guard(lock_);
  ClassifyPress();
  return BoxUI::RightMouseDown(x, y);
}

bool RootBoxUI::RightMouseUp(int x, int y) {
  CAutoLock guard(lock_);
  ClassifyRelease();
  return BoxUI::RightMouseUp(x, y);
}

bool RootBoxUI::WheelUp(int x, int y) {
  CAutoLock guard(lock_);
  return BoxUI::WheelUp(x, y);
}

bool RootBoxUI::WheelDown(int x, int y) {
  CAutoLock guard(lock_);
  return BoxUI::WheelDown(x, y);
}

bool RootBoxUI::KeyPress(int key, int flag) {
  CAutoLock guard(lock_);
  return BoxUI::KeyPress(key, flag);
}

void RootBoxUI::AddChild(GameUI* child) {
  CAutoLock guard(lock_);
  BoxUI::AddChild(child);
}

void RootBoxUI::RemoveChild(GameUI* child) {
  CAutoLock guard(lock_);
  BoxUI::RemoveChild(child);
}

void RootBoxUI::DeleteChild(GameUI* child) {
  CAutoLock guard(lock_);
  BoxUI::DeleteChild(child);
}

void RootBoxUI::Draw(DrawOptions*) {
  CAutoLock guard(lock_);
  std::vector<GameUI*> list;
  bool open = false;
  // A copy, so a change to children_ during the loop cannot break it. The front box comes first,
  // and Show moves a box there.
  for (GameUI* box : std::deque<GameUI*>(children_)) {
    if (!box->IsVisible()) continue;
    if (box->IsMinimized()) {
      list.push_back(box);
    } else if (box != ModalBox) {
      // At most one open box is on the screen: the one shown last.
      if (!open) {
        list.push_back(box);
        open = true;
      } else {
        box->Hide();
      }
    }
  }
  // Last, so it lies over the rest. While it is set, Hide is refused to the other boxes, which are
  // then merely left out of the list.
  if (ModalBox) list.push_back(ModalBox);
  for (GameUI* box : list) box->Draw(nullptr);
}

void RootBoxUI::DrawOverlay(DrawOptions* options) {
  CAutoLock guard(lock_);
  BoxUI::DrawOverlay(options);
}

void RootBoxUI::SaveState() {
  const uint32_t start = platform::NowMs();
  bool locked = false;
  // Tries instead of waiting, so a thread that keeps the lock holds up the save for about
  // kSaveWaitMs and no longer.
  while (!(locked = lock_.TryLock())) {
    if (!platform::HasElapsed(platform::NowMs(), start, kSaveWaitMs - 1)) {
      platform::SleepMs(kSaveRetryMs);
      continue;
    }
    TheTraceLog << "* ERR = the widget state is saved without the UI lock\r\n";
    break;
  }
  BoxUI::SaveState();
  if (locked) lock_.Unlock();
}
