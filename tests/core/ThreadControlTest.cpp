/*
 * Checks the process-wide TheThreadControl: its running and stopped flags for threads 1 to 6, its
 * exit message, and Quit, which sets QuitFlag, calls the wakes and then works through the quit
 * steps in a fixed order. As that object outlives each test, the fixture resets it before and
 * after every one. Tests about waiting run Quit on a second thread while the test thread moves a
 * manual clock and marks threads as stopped. A last test, which needs no fixture, covers AppInfo's
 * platform number and handles.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/AppInfo.h"
#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "platform/process/SystemInfo.h"
#include "platform/time/Clock.h"

namespace {

using Step = ThreadControl::QuitStep;

class ThreadControlTest : public testing::Test {
 protected:
  void SetUp() override { TheThreadControl.ResetForTest(); }
  // Steps set by Record capture this fixture, so they must be gone from the global before the
  // fixture is destroyed.
  void TearDown() override { TheThreadControl.ResetForTest(); }

  // Records the steps that ran, by name.
  void Record(Step step, const std::string& name) {
    // The name is captured by value because the step runs long after the caller's string may have
    // ended. The lock allows for a step that runs on a different thread from the one calling Ran.
    TheThreadControl.SetQuitStep(step, [this, name] {
      std::lock_guard<std::mutex> guard(mutex_);
      ran_.push_back(name);
    });
  }
  std::vector<std::string> Ran() {
    // The returned copy is made while the lock is still held, so callers can compare it at
    // leisure.
    std::lock_guard<std::mutex> guard(mutex_);
    return ran_;
  }

  std::mutex mutex_;
  std::vector<std::string> ran_;
};

// Nothing has run since SetUp, so this pins down the state ResetForTest leaves behind, which the
// other tests build on.
TEST_F(ThreadControlTest, StartsWithEveryThreadStoppedAndTheWindowActive) {
  for (int id = 1; id <= 6; ++id) EXPECT_TRUE(TheThreadControl.IsThreadStopped(id)) << id;
  EXPECT_TRUE(TheThreadControl.IsStarted());
  EXPECT_EQ(TheThreadControl.ExitKind(), 0);
  EXPECT_FALSE(TheThreadControl.HasExitMessage());
  EXPECT_EQ(QuitFlag.load(), 0);
}

TEST_F(ThreadControlTest, RunningAndStoppedFlagsPerThread) {
  for (int id = 1; id <= 6; ++id) {
    TheThreadControl.SetThreadRunning(id);
    // Looks at all six flags each time, so a write to the wrong slot shows up: with id 3 running,
    // 3 alone must read as not stopped.
    for (int other = 1; other <= 6; ++other) {
      EXPECT_EQ(TheThreadControl.IsThreadStopped(other), other != id) << id << " " << other;
    }
    TheThreadControl.SetThreadStopped(id);
    EXPECT_TRUE(TheThreadControl.IsThreadStopped(id));
  }
  EXPECT_EQ(QuitFlag.load(), 0);
  TheThreadControl.SetStarted(false);
  EXPECT_FALSE(TheThreadControl.IsStarted());
}

// Valid ids are 1 to 6. The values 0, -1 and 7 lie just outside, and each one makes the setter
// itself call Quit, with a message that depends on whether a start or a stop was asked for.
TEST_F(ThreadControlTest, AWrongThreadIdStoresTheMessageAndQuits) {
  struct Case {
    bool running;
    int id;
    const char* message;
  };
  const Case cases[] = {
      {true, 7, "Cannot start the Specified Thread.\r\n"},
      {true, 0, "Cannot start the Specified Thread.\r\n"},
      {true, -1, "Cannot start the Specified Thread.\r\n"},
      {false, 7, "Cannot close the Specified Thread.\r\n"},
      {false, 0, "Cannot close the Specified Thread.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TheThreadControl.ResetForTest();
    // The list belongs to the fixture, not to TheThreadControl, so the reset above leaves the
    // previous case's entry in it.
    ran_.clear();
    // FreeSpritePacks comes late in the routine, so seeing it run shows that Quit went on past
    // storing the message and setting the flag.
    Record(Step::FreeSpritePacks, "last");
    if (c.running) {
      TheThreadControl.SetThreadRunning(c.id);
    } else {
      TheThreadControl.SetThreadStopped(c.id);
    }
    EXPECT_EQ(TheThreadControl.ExitKind(), 1);
    EXPECT_EQ(TheThreadControl.ExitMessage(), c.message);
    EXPECT_EQ(QuitFlag.load(), 1);
    EXPECT_EQ(Ran(), std::vector<std::string>{"last"});
    // A refused id must not have touched any of the real flags.
    for (int id = 1; id <= 6; ++id) EXPECT_TRUE(TheThreadControl.IsThreadStopped(id));
  }
}

TEST_F(ThreadControlTest, QuitRunsTheRegisteredStepsInOrderOnce) {
  // Registered out of order on purpose.
  Record(Step::FreeSpritePacks, "sprite packs");
  Record(Step::SendLeavePacket, "leave");
  Record(Step::CloseConnection, "connection");
  Record(Step::ReleaseDisplay, "display");
  Record(Step::SaveWidgetState, "save");
  TheThreadControl.Quit();
  EXPECT_EQ(QuitFlag.load(), 1);
  const std::vector<std::string> order = {"leave", "save", "display", "connection", "sprite packs"};
  EXPECT_EQ(Ran(), order);
  // A second Quit must leave the list at five entries; running the steps again would make it ten.
  TheThreadControl.Quit();
  EXPECT_EQ(Ran(), order);
}

TEST_F(ThreadControlTest, TheObserverIsToldEachRegisteredStepJustBeforeItRuns) {
  Record(Step::ReleaseDisplay, "display");
  EXPECT_TRUE(TheThreadControl.HasQuitStep(Step::ReleaseDisplay));
  EXPECT_TRUE(TheThreadControl.HasQuitStep(Step::WaitForDrawingThread));  // its own
  EXPECT_FALSE(TheThreadControl.HasQuitStep(Step::CloseConnection));
  std::vector<std::string> told;
  // Each entry is the step's number, a slash, and how many recorded steps had run when the
  // observer was called. ReleaseDisplay is therefore told with 0, since its own action comes
  // afterwards, and the steps behind it with 1.
  TheThreadControl.SetQuitStepObserver([&](Step step) {
    told.push_back(std::to_string(static_cast<int>(step)) + "/" + std::to_string(Ran().size()));
  });
  TheThreadControl.Quit();
  auto at = [](Step step, int ran) {
    return std::to_string(static_cast<int>(step)) + "/" + std::to_string(ran);
  };
  // Only ReleaseDisplay was set here; the other four are steps the routine brings itself.
  // CloseConnection has no action, so the observer hears nothing of it.
  EXPECT_EQ(told,
            (std::vector<std::string>{at(Step::FreeTexts, 0), at(Step::WaitForDrawingThread, 0),
                                      at(Step::ReleaseDisplay, 0), at(Step::WaitForThreads, 1),
                                      at(Step::ShowExitMessage, 1)}));
}

// A wake stays for the whole run, so it keeps what it sees in a global.
std::atomic<int> g_wakesSeeingTheFlag{0};

TEST_F(ThreadControlTest, QuitWakesRunOnceAfterTheFlagIsSetAndBeforeTheSteps) {
  // Adding the flag's value rather than 1 tests the order too: a wake called before QuitFlag is
  // set would add 0 and leave the count short.
  TheThreadControl.AddQuitWake([] { g_wakesSeeingTheFlag += QuitFlag.load(); });
  TheThreadControl.SetQuitStep(Step::SendLeavePacket,
                               [] { EXPECT_EQ(g_wakesSeeingTheFlag.load(), 1); });
  TheThreadControl.Quit();
  TheThreadControl.Quit();
  EXPECT_EQ(g_wakesSeeingTheFlag.load(), 1);
  // The reset lets Quit run again and drops the steps but keeps the wakes. Had the SendLeavePacket
  // step stayed, its check for a count of 1 would fail in the next Quit, where the count is 2.
  TheThreadControl.ResetForTest();
  TheThreadControl.Quit();  // still there after a reset
  EXPECT_EQ(g_wakesSeeingTheFlag.load(), 2);
}

TEST_F(ThreadControlTest, AStepRemovedOrThrowingDoesNotStopTheRoutine) {
  Record(Step::SendLeavePacket, "leave");
  // Setting an empty function takes the step away again, so "leave" must not appear below.
  TheThreadControl.SetQuitStep(Step::SendLeavePacket, nullptr);
  // Throws an int, which a handler for std::exception alone would let through.
  TheThreadControl.SetQuitStep(Step::StopMusic, [] { throw 5; });
  Record(Step::CloseCdAudio, "cd");
  TraceCapture trace;
  TheThreadControl.Quit();
  EXPECT_EQ(Ran(), std::vector<std::string>{"cd"});
  EXPECT_NE(trace.Text().find("* ERR = "), std::string::npos);
}

TEST_F(ThreadControlTest, TwoThreadsQuittingTogetherRunTheRoutineOnce) {
  for (int round = 0; round < 20; ++round) {
    TheThreadControl.ResetForTest();
    std::atomic<int> runs{0};
    TheThreadControl.SetQuitStep(Step::SendLeavePacket, [&runs] { ++runs; });
    // Both threads spin on this flag so that their Quit calls start as close together as possible.
    // The rounds repeat the attempt, because a single one could easily miss the overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
      threads.emplace_back([&go] {
        while (!go.load()) std::this_thread::yield();
        TheThreadControl.Quit();
      });
    }
    go = true;
    // Joining before the round ends also keeps `runs` and `go` alive for as long as the threads
    // use them.
    for (auto& t : threads) t.join();
    ASSERT_EQ(runs.load(), 1) << round;
    ASSERT_EQ(QuitFlag.load(), 1);
  }
}

// No step is set here: freeing the texts is part of the routine itself. Asking for a text
// afterwards gives an empty string.
TEST_F(ThreadControlTest, QuitFreesTheTexts) {
  TheLanguageText.ReadAll("a\r\nb\r\n");
  TheThreadControl.Quit();
  EXPECT_EQ(TheLanguageText.Count(), 0);
  EXPECT_EQ(TheLanguageText.GetText(1), "");
}

TEST_F(ThreadControlTest, TheExitMessageIsShownOnlyForKindOne) {
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    TheThreadControl.ResetForTest();
    std::vector<std::string> shown;
    // The box stands in for a real window and joins text and caption with a bar, so one comparison
    // covers both. It is set anew each round because it refers to that round's `shown`.
    TheThreadControl.SetExitMessageBox([&shown](const std::string& text, const char* caption) {
      shown.push_back(text + "|" + caption);
    });
    TheThreadControl.SetExitMessage(kind, "Lost the server.");
    TheThreadControl.Quit();
    if (kind == 1) {
      EXPECT_EQ(shown, std::vector<std::string>{
                           "Lost the server.|Warning Message. Thank you for playing MRV."});
    } else {
      EXPECT_TRUE(shown.empty());
    }
  }
}

TEST_F(ThreadControlTest, TheExitMessageIsACopy) {
  std::string text = "text 154";
  TheThreadControl.SetExitMessage(1, text);
  text = "changed";
  EXPECT_EQ(TheThreadControl.ExitMessage(), "text 154");
}

// Advances the manual clock in 15 ms steps, each once the quitting thread
// waits on it again, until Quit has ended or the clock reaches `limitMs`.
// True when Quit ended.
bool AdvanceUntilQuitEnds(platform::ManualClock& clock, std::future<void>& done, uint32_t limitMs) {
  // A wait of zero seconds only polls the future. `limitMs` is a reading of the clock, not a span,
  // so calls with 150, 300 and 2000 carry on from one another.
  auto ended = [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
  clock.AdvanceUntil([&] { return ended() || clock.NowMs() >= limitMs; }, 15);
  // Asked again because the loop may have stopped at the limit instead.
  return ended();
}

TEST_F(ThreadControlTest, QuitWaitsForTheSoundDrawingAndMaintenanceThreadsActiveOrNot) {
  for (bool active : {true, false}) {
    for (int id : {ThreadControl::kSoundStreamThread, ThreadControl::kSoundFadeThread,
                   ThreadControl::kDrawingThread, ThreadControl::kMaintenanceThread}) {
      SCOPED_TRACE("thread " + std::to_string(id) + (active ? " active" : " inactive"));
      TheThreadControl.ResetForTest();
      // Declared before the future so that it is destroyed after it: the destructor of a future
      // from std::async waits for Quit, which still uses this clock.
      platform::ScopedManualClock clock;
      TheThreadControl.SetStarted(active);
      TheThreadControl.SetThreadRunning(id);
      // Never waited for.
      TheThreadControl.SetThreadRunning(ThreadControl::kMouseThread);
      TheThreadControl.SetThreadRunning(ThreadControl::kCdAudioThread);
      // Quit does not wait for a thread marked as running by its own caller, so it must run on
      // another thread than the one that set the flags above.
      std::future<void> done = std::async(std::launch::async, [] { TheThreadControl.Quit(); });
      EXPECT_FALSE(AdvanceUntilQuitEnds(clock.clock(), done, 300));
      TheThreadControl.SetThreadStopped(id);
      // Ends soon after, long before the 3 seconds a wait may last.
      EXPECT_TRUE(AdvanceUntilQuitEnds(clock.clock(), done, 2000));
    }
  }
}

TEST_F(ThreadControlTest, TheDrawingThreadEndsBeforeTheDisplayGoesTheMaintenanceThreadAfter) {
  platform::ScopedManualClock clock;
  TheThreadControl.SetThreadRunning(ThreadControl::kDrawingThread);
  TheThreadControl.SetThreadRunning(ThreadControl::kMaintenanceThread);
  // Adds the numbers of the threads that have stopped, 3 for drawing and 4 for maintenance.
  // "display 3" thus means the display went while the maintenance thread was still running.
  auto stopped = [](const std::string& step) {
    return step + (TheThreadControl.IsThreadStopped(3) ? " 3" : "") +
           (TheThreadControl.IsThreadStopped(4) ? " 4" : "");
  };
  std::vector<std::string> seen;
  TheThreadControl.SetQuitStep(Step::ReleaseDisplay, [&] { seen.push_back(stopped("display")); });
  TheThreadControl.SetQuitStep(Step::FreeFontHandler, [&] { seen.push_back(stopped("fonts")); });
  std::future<void> done = std::async(std::launch::async, [] { TheThreadControl.Quit(); });
  EXPECT_FALSE(AdvanceUntilQuitEnds(clock.clock(), done, 150));
  TheThreadControl.SetThreadStopped(ThreadControl::kDrawingThread);
  // The drawing thread has stopped, so what holds Quit now is the maintenance thread.
  EXPECT_FALSE(AdvanceUntilQuitEnds(clock.clock(), done, 300));
  TheThreadControl.SetThreadStopped(ThreadControl::kMaintenanceThread);
  EXPECT_TRUE(AdvanceUntilQuitEnds(clock.clock(), done, 2000));
  EXPECT_EQ(seen, (std::vector<std::string>{"display 3", "fonts 3 4"}));
}

TEST_F(ThreadControlTest, TheWaitForAThreadEndsAfter200Sleeps) {
  platform::ScopedManualClock clock;
  TheThreadControl.SetThreadRunning(ThreadControl::kDrawingThread);
  std::future<void> done = std::async(std::launch::async, [] { TheThreadControl.Quit(); });
  // 200 sleeps of 15 ms take at least 3000 ms of clock time.
  EXPECT_FALSE(AdvanceUntilQuitEnds(clock.clock(), done, 200 * 15 - 15));
  // Nobody ever marks the drawing thread as stopped, so only the limit on sleeps can end this
  // wait.
  EXPECT_TRUE(AdvanceUntilQuitEnds(clock.clock(), done, 20000));
}

TEST_F(ThreadControlTest, QuitNeverWaitsForTheThreadItRunsOn) {
  platform::ScopedManualClock clock;  // a sleep would block until advanced
  std::future<void> done = std::async(std::launch::async, [] {
    // The flag is set on the very thread that calls Quit. Waiting for it could not succeed, as the
    // line that clears it comes after Quit.
    TheThreadControl.SetThreadRunning(ThreadControl::kDrawingThread);
    TheThreadControl.Quit();
    TheThreadControl.SetThreadStopped(ThreadControl::kDrawingThread);
  });
  // These are real seconds. Nothing advances the manual clock, so a single sleep inside Quit would
  // make this time out.
  EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(QuitFlag.load(), 1);
}

TEST(AppInfo, ReportsThePlatformFamily) {
  struct Case {
    platform::OsFamily family;
    uint8_t platform;
  };
  for (const Case& c : {Case{platform::OsFamily::Nt, 4}, Case{platform::OsFamily::Other, 95}}) {
    // The chosen family holds for one round only; after the loop the real system is asked.
    platform::ScopedOsFamily family(c.family);
    AppInfo info;
    EXPECT_EQ(info.GetInstance(), nullptr);
    info.DetectPlatform();
    EXPECT_EQ(info.GetPlatform(), c.platform);
  }
  AppInfo info;
  info.DetectPlatform();
  EXPECT_EQ(info.GetPlatform(), AppInfo::kPlatformNt);  // this system counts as NT
  // Only the addresses matter: AppInfo must hand back the same pointers it was given.
  int window = 0, instance = 0;
  info.SetWindow(&window);
  info.SetInstance(&instance);
  EXPECT_EQ(info.GetWindow(), &window);
  EXPECT_EQ(info.GetInstance(), &instance);
}

}  // namespace
