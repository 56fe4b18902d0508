// The decoding dialog over a fake sound-pack builder: the texts of each
// outcome, the dialog's own end after a build, and the worker's end.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "client/start/DecodeDialog.h"
#include "client/start/DialogResources.h"
#include "core/TraceLog.h"
#include "platform/process/DebugOutput.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"
#include "tests/client/DialogFixture.h"

namespace {

using namespace platform;
using Outcome = SoundPackBuildResult::Outcome;
using testing_support::DialogFixture;

class DecodeDialogTest : public DialogFixture {
 protected:
  ~DecodeDialogTest() override { SetSoundPackBuilder(nullptr); }

  // A builder whose test passes unless `testFails`, and whose build ends
  // with `outcome` (and the free bytes it saw).
  void FakeBuilder(bool testFails, Outcome outcome, uint64_t freeBytes = 0) {
    SetSoundPackBuilder([=, this](int test, SoundPackBuildResult* result) {
      ++calls_;
      if (test) {
        result->outcome = testFails ? Outcome::NoMemory : Outcome::MemoryAvailable;
        return testFails ? 0 : 1;
      }
      result->outcome = outcome;
      result->freeBytes = freeBytes;
      return outcome == Outcome::Built ? 1 : 0;
    });
  }

  // Runs the dialog; once the failure text shows, the script cancels.
  intptr_t RunUntilText(const std::string& text) {
    SetDialogScript(DialogScript()
                        .WaitForDialog(kDecodeDialog)
                        .WaitForText(kDecodeText, text)
                        .Click(kCancelButton));
    return ShowDialog(kDecodeDialog, [&](WindowHandle d, uint32_t m, WParam w, LParam l) {
      if (m == WM_COMMAND) shown_ = GetDlgItemText(d, kDecodeText);
      const MessageResult r = DecodeDlgProc(d, m, w, l);
      if (m == WM_INITDIALOG) {
        caption_ = GetWindowText(d);
        group_ = GetDlgItemText(d, kDecodeGroup);
      }
      return r;
    });
  }

  // Cancel quits, and the quit frees the texts.
  const std::string memoryText_ = language_texts::Text(189);
  std::atomic<int> calls_{0};
  std::string shown_, caption_, group_;
  DebugOutputCapture debug_;
  TraceCapture trace_;
};

TEST_F(DecodeDialogTest, AFailedTestShowsTheMemoryTextUntilCancelWhichQuits) {
  // The worker's wait ends on the quit, not on the clock.
  ScopedManualClock clock;
  FakeBuilder(true, Outcome::Built);
  EXPECT_EQ(RunUntilText(memoryText_), IDCANCEL);
  EXPECT_EQ(shown_, memoryText_);
  EXPECT_EQ(calls_.load(), 1);  // the build never ran
  EXPECT_TRUE(QuitFlag.load());
  EXPECT_TRUE(DialogScriptDone());
  EXPECT_EQ(caption_, language_texts::Text(9));
  EXPECT_EQ(group_, language_texts::Text(176));
}

TEST_F(DecodeDialogTest, NoSpaceShowsTheFreeMegabytesInSixtyFourBitsAndNoOtherConversion) {
  UseTexts(TextsWith(182, "Only %s: %d MB free"));
  FakeBuilder(false, Outcome::NoSpace, 5000000000ull);
  RunUntilText("MB free");
  EXPECT_EQ(shown_, "Only %s: 5000 MB free");
  EXPECT_NE(trace_.Text().find("Not enough space to play the game\r\n"), std::string::npos);
  EXPECT_EQ(calls_.load(), 2);
}

TEST_F(DecodeDialogTest, ABuildThatFailedForAnotherReasonShowsTheFailureTextAndNamesTheCase) {
  struct Case {
    Outcome outcome;
    const char* named;
  };
  for (const Case& c : {Case{Outcome::DamagedArchives, "damaged archives"},
                        Case{Outcome::WriteFailed, "the pack could not be written"}}) {
    SCOPED_TRACE(c.named);
    TheThreadControl.ResetForTest();
    FakeBuilder(false, c.outcome, 5000000000ull);
    UseTexts(language_texts::FileContent());  // the quit freed them
    RunUntilText(memoryText_);
    EXPECT_EQ(shown_, memoryText_);
    EXPECT_NE(debug_.All().find(std::string("Sound pack not built: ") + c.named + "\r\n"),
              std::string::npos)
        << debug_.All();
  }
  EXPECT_EQ(trace_.Text().find("Not enough space"), std::string::npos);
}

TEST_F(DecodeDialogTest, ABuiltPackEndsTheDialogByItself) {
  FakeBuilder(false, Outcome::Built);
  SetDialogScript(DialogScript());  // nothing to press
  EXPECT_EQ(ShowDialog(kDecodeDialog, &DecodeDlgProc), 0);
  EXPECT_FALSE(QuitFlag.load());
  EXPECT_EQ(calls_.load(), 2);
}

TEST_F(DecodeDialogTest, CancelDuringTheBuildQuitsAndTheWorkerEndsWithTheDialog) {
  std::atomic<bool> building{false}, builderReturned{false};
  SetSoundPackBuilder([&](int test, SoundPackBuildResult* result) {
    if (test) return 1;
    building = true;
    // The real builder stops between entries once the game quits.
    while (!QuitFlag.load()) SleepMs(1);
    result->outcome = Outcome::Stopped;
    builderReturned = true;
    return 0;
  });
  SetDialogScript(DialogScript().Click(kCancelButton));
  ShowDialog(kDecodeDialog, &DecodeDlgProc);
  // The dialog's end joined the worker, whose builder saw the quit.
  EXPECT_TRUE(QuitFlag.load());
  EXPECT_TRUE(builderReturned.load() || !building.load());
}

}  // namespace
