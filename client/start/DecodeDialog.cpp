/*
 * Builds the sound pack on a worker thread while a dialog shows the progress. Initialisation links
 * the dialog to CurrentDialog and starts the worker, which makes a test run and then the real
 * build, and reaches the dialog only through that link. Success ends the dialog from the worker; a
 * failure leaves its text up and the worker asleep until a quit or the dialog's end sets
 * g_workerWake. The dialog's destruction joins the worker, so none outlives its dialog.
 */
#include "client/start/DecodeDialog.h"

#include <mutex>
#include <string>

#include "client/start/DialogResources.h"
#include "client/start/ShowDialog.h"
#include "core/LanguageText.h"
#include "core/TextFormat.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "platform/dialog/Dialog.h"
#include "platform/process/DebugOutput.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"
#include "platform/window/Window.h"

namespace {

using namespace platform;

constexpr int kCaptionText = 9;
constexpr int kCancelText = 160;
constexpr int kDecodingText = 175;
constexpr int kGroupText = 176;
constexpr int kNoSpaceText = 182;  // "%d" megabytes free
constexpr int kCannotBuildText = 189;
constexpr uint64_t kBytesPerMegabyte = 1000000;

std::mutex g_builderMutex;
SoundPackBuilder g_builder;

// The worker of the dialog on screen, joined when the dialog ends. Its wait
// after a failure ends on the quit, or on the dialog's end without one.
Thread g_worker;
// Manual reset, so that a Set made before the worker begins to wait is not lost.
Event g_workerWake{Event::Reset::Manual};

int Build(int test, SoundPackBuildResult* result) {
  SoundPackBuilder builder;
  {
    std::lock_guard<std::mutex> guard(g_builderMutex);
    // Copied under the lock but called outside it: a build can take long, and SetSoundPackBuilder
    // would otherwise block until it was over.
    builder = g_builder;
  }
  if (builder) return builder(test, result);
  return BuildSoundPack(test, SoundPackBuildOptions{}, result);
}

// After a failure the text stays until the player cancels.
void IdleUntilQuit() {
  while (QuitFlag.load() == 0 && !g_workerWake.IsSet()) g_workerWake.Wait();
}

// NoSpace has no name here because the worker handles it before asking for one.
const char* FailureName(SoundPackBuildResult::Outcome outcome) {
  using Outcome = SoundPackBuildResult::Outcome;
  switch (outcome) {
    case Outcome::DamagedArchives:
      return "damaged archives";
    case Outcome::WriteFailed:
      return "the pack could not be written";
    case Outcome::Stopped:
      return "stopped";
    default:
      return "unknown failure";
  }
}

}  // namespace

void SetSoundPackBuilder(SoundPackBuilder builder) {
  std::lock_guard<std::mutex> guard(g_builderMutex);
  g_builder = std::move(builder);
}

unsigned DecodeWorkerThread(void*) {
  SoundPackBuildResult test;
  // The test run comes first, so that a failure it finds is shown before the real build has begun.
  // Its outcome is not looked at; each failure gets the same text.
  if (!Build(1, &test)) {
    CurrentDialog.SetItemText(kDecodeText, TheLanguageText.GetText(kCannotBuildText));
    IdleUntilQuit();
    return 0;
  }
  SoundPackBuildResult build;
  if (Build(0, &build)) {
    CurrentDialog.End(0);
    return 1;
  }
  // A stopped build shows no text and doesn't wait, so that the join in WM_DESTROY is not held up.
  if (build.outcome == SoundPackBuildResult::Outcome::Stopped) return 0;
  if (build.outcome == SoundPackBuildResult::Outcome::NoSpace) {
    TheTraceLog << "Not enough space to play the game\r\n";
    // Decimal megabytes, rounded down: 25,600,000 free bytes are shown as 25.
    const uint64_t megabytes = build.freeBytes / kBytesPerMegabyte;
    CurrentDialog.SetItemText(kDecodeText,
                              FormatText(TheLanguageText.GetText(kNoSpaceText), "d", {megabytes}));
  } else {
    // The archives or the disk failed: not a matter of space.
    OutputDebugText(std::string("Sound pack not built: ") + FailureName(build.outcome) + "\r\n");
    CurrentDialog.SetItemText(kDecodeText, TheLanguageText.GetText(kCannotBuildText));
  }
  IdleUntilQuit();
  return 0;
}

MessageResult DecodeDlgProc(WindowHandle dialog, uint32_t message, WParam wParam, LParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The link must stand before the worker starts, or the text of a quick failure would go
      // nowhere.
      CurrentDialog.Set(LinkToDialog(dialog));
      InvalidateDialog(dialog);
      UpdateDialog(dialog);
      SetDlgItemText(dialog, kDecodeText, TheLanguageText.GetText(kDecodingText));
      SetDlgItemText(dialog, kDecodeGroup, TheLanguageText.GetText(kGroupText));
      SetDlgItemText(dialog, kCancelButton, TheLanguageText.GetText(kCancelText));
      SetWindowText(dialog, TheLanguageText.GetText(kCaptionText));
      static std::once_flag wakeOnQuit;
      // Registered once per process, since showing the dialog again would add the same wake a
      // second time. The event is a global, so the wake stays valid after the dialog is gone.
      std::call_once(wakeOnQuit, [] { TheThreadControl.AddQuitWake([] { g_workerWake.Set(); }); });
      // An earlier dialog's WM_DESTROY leaves the event set. Without the reset, before the new
      // worker starts, IdleUntilQuit would return at once.
      g_workerWake.ResetEvent();
      g_worker.Start([] { DecodeWorkerThread(nullptr); }, "Decode Worker");
      break;
    case WM_COMMAND:
      if (LoWord(wParam) == kCancelButton) {
        TheThreadControl.Quit();
        EndDialog(dialog, IDCANCEL);
      }
      break;
    case WM_PAINT:
      BeginPaint(dialog);
      EndPaint(dialog);
      break;
    case WM_DESTROY:
      // Its calls go nowhere from now on; a quit ends its wait.
      CurrentDialog.Clear();
      // Set must come before Join: a worker idling after a failure would otherwise sleep on, and
      // Join would wait for it.
      g_workerWake.Set();
      g_worker.Join();
      break;
    default:
      break;
  }
  return 0;
}
