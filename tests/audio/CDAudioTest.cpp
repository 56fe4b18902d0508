/*
 * Drives CDAudio's worker thread against a recording MCI interpreter and a manual clock. A test
 * calls CDAudio, waits with Eventually until the worker has sent its command strings, and then
 * compares them; the worker's waits run out only when a test advances the clock. CDAudio and
 * TheThreadControl are shared by the whole program, so the fixture closes and resets them around
 * each test.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "audio/CDAudio.h"
#include "core/ThreadControl.h"
#include "platform/cd/Mci.h"
#include "platform/process/DebugOutput.h"
#include "platform/time/Clock.h"
#include "tests/audio/RecordingMci.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::Eventually;
using testing_support::RecordingMci;
using Strings = std::vector<std::string>;

// Only its address matters: the tests compare the window pointer that arrives with a play command.
const int kWindow = 0;  // stands for the main window
const std::string kPosition = "status cdaudio position";

// The worker on a recording interpreter, under the manual clock.
class CDAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheThreadControl.ResetForTest();
    CDAudio::SetCallbackWindow(&kWindow);
  }
  void TearDown() override {
    // Closing comes while the members still exist, since the worker uses the interpreter and the
    // clock until it ends.
    CDAudio::Close();
    TheThreadControl.ResetForTest();
  }

  // Clears the two opening commands once they have arrived, so the counts and indexes in a test
  // begin with its own commands.
  void StartAndOpen() {
    CDAudio::Start();
    ASSERT_TRUE(CDAudio::IsStarted());
    ASSERT_TRUE(Eventually([&] { return mci_.SentStrings().size() == 2; }));
    ASSERT_EQ(mci_.Commands(), (Strings{"open cdaudio", "set cdaudio time format tmsf"}));
    mci_.Clear();
  }
  // Lets the worker's 250 ms wait run out once it is parked on the clock,
  // and waits until it has handled the time-out and parked again.
  void PassOneWatchPeriod() {
    // The worker must be parked before the clock moves; otherwise its wait could begin after the
    // advance and would not run out. The wake count is read before the advance for the same
    // reason: a later reading could already include the wake.
    ASSERT_TRUE(clock_->WaitForSleepers(1));
    const uint64_t wakes = CDAudio::Wakes();
    clock_->Advance(CDAudio::kWatchPeriodMs);
    ASSERT_TRUE(Eventually([&] { return CDAudio::Wakes() > wakes; }));
    ASSERT_TRUE(clock_->WaitForSleepers(1));
  }

  // Declared first, so the clock is in place before the other members and is destroyed after them.
  platform::ScopedManualClock clock_;
  RecordingMci mci_;
  platform::DebugOutputCapture debug_;
};

TEST_F(CDAudioTest, CallsBeforeStartDoNothing) {
  CDAudio::Play(3, true);
  CDAudio::Stop();
  CDAudio::Close();
  EXPECT_FALSE(CDAudio::IsStarted());
  EXPECT_TRUE(mci_.SentStrings().empty());
}

// Nothing waits between the two calls, so the play may come before the worker has opened the
// device. It must still be sent, and only after both opening commands.
TEST_F(CDAudioTest, APlayRightAfterStartIsNotDropped) {
  CDAudio::Start();
  CDAudio::Play(2, false);
  ASSERT_TRUE(Eventually([&] { return mci_.SentStrings().size() == 3; }));
  EXPECT_EQ(mci_.Commands(),
            (Strings{"open cdaudio", "set cdaudio time format tmsf", "play cdaudio from 2 to 3"}));
}

TEST_F(CDAudioTest, LoopedPlaySendsTheWindowAndWritesTheResultText) {
  StartAndOpen();
  // Set after the opening, so the play is the first command to get this result.
  mci_.SetResult(platform::kMciNoDisc);
  CDAudio::Play(5, true);
  ASSERT_TRUE(Eventually([&] { return mci_.SentStrings().size() == 1; }));
  EXPECT_EQ(mci_.SentStrings()[0].command, "play cdaudio from 5 to 6");
  EXPECT_EQ(mci_.SentStrings()[0].window, &kWindow);
  // The track is remembered although the drive answered that there is no disc.
  EXPECT_EQ(CDAudio::CurrentTrack(), 5);
  EXPECT_TRUE(Eventually([&] {
    return debug_.All().find("=======>There is no disc in the CD drive.<=======\r\n") !=
           std::string::npos;
  }));

  CDAudio::Play(5, false);
  ASSERT_TRUE(Eventually([&] { return mci_.SentStrings().size() == 2; }));
  EXPECT_EQ(mci_.SentStrings()[1].command, "play cdaudio from 5 to 6");
  EXPECT_EQ(mci_.SentStrings()[1].window, nullptr);
  // Played once, the track is not watched: a time-out reads no position.
  PassOneWatchPeriod();
  EXPECT_EQ(mci_.CountOf(kPosition), 0u);
}

TEST_F(CDAudioTest, TwoCommandsRunOnTwoWakesInOrder) {
  StartAndOpen();
  // Without this the worker could still be finishing its opening, and a wake from that would be
  // counted below.
  ASSERT_TRUE(clock_->WaitForSleepers(1));
  const uint64_t wakes = CDAudio::Wakes();
  CDAudio::Play(4, false);
  CDAudio::Stop();
  ASSERT_TRUE(Eventually([&] { return mci_.SentStrings().size() == 2; }));
  EXPECT_EQ(mci_.Commands(), (Strings{"play cdaudio from 4 to 5", "stop cdaudio"}));
  ASSERT_TRUE(clock_->WaitForSleepers(1));
  // Each call gets a wake of its own: the stop neither replaces the waiting play nor shares its
  // wake.
  EXPECT_EQ(CDAudio::Wakes() - wakes, 2u);
}

TEST_F(CDAudioTest, TheWatchReplaysALoopedTrackWhosePositionStandsStill) {
  StartAndOpen();
  // 4004, then 4020 (moving), then 4030: only 10 further, so the track ended.
  mci_.Answer(kPosition, {"01:02:03:04", "01:02:03:20", "01:02:03:30"});
  CDAudio::Play(7, true);
  ASSERT_TRUE(Eventually([&] { return mci_.SentStrings().size() == 1; }));
  // Each period must bring exactly one position read. The second read is 16 past the first, which
  // counts as moving, while the third will be only 10 past the second.
  for (size_t reads = 1; reads <= 2; ++reads) {
    PassOneWatchPeriod();
    ASSERT_EQ(mci_.CountOf(kPosition), reads);
  }
  // The first read (against the start value 0x7FFFFFFF) and a moving CD replay nothing.
  EXPECT_EQ(mci_.CountOf("play cdaudio from 7 to 8"), 1u);
  EXPECT_NE(debug_.All().find("QueryState: 01:02:03:04\r\n"), std::string::npos);

  PassOneWatchPeriod();
  ASSERT_TRUE(Eventually([&] { return mci_.CountOf("play cdaudio from 7 to 8") == 2; }));
  // The replay carries the window again, as the first looped play did.
  EXPECT_EQ(mci_.SentStrings().back().window, &kWindow);
}

TEST(CDAudioPosition, TheLastFourCharactersReadAsDigits) {
  // The last four characters are weighted 1000, 100, 10 and 1, each as its distance from '0'. From
  // "01:02:03:04" that takes "3:04": 3000, then 10 * 100 for the colon, then 0 and 4, which makes
  // 4004.
  const struct {
    const char* answer;
    uint32_t value;
  } cases[] = {
      {"01:02:03:04", 4004},  // the colon counts 10
      {"01:00:00:00", 1000},
      {"02:01:59:74", 9 * 1000 + 10 * 100 + 74},
      {"123", 0},  // too short
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CDAudio::PositionValue(c.answer), c.value) << c.answer;
  EXPECT_EQ(CDAudio::PositionValue(nullptr), 0u);
}

TEST_F(CDAudioTest, StopAndCloseStillReachTheDriveAfterTheQuitFlag) {
  StartAndOpen();
  QuitFlag.store(1);
  CDAudio::Stop();
  CDAudio::Close();
  // Read without waiting, so Close may return only after the worker has sent its last command.
  // Other commands may stand between the first and the last.
  const Strings sent = mci_.Commands();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent.front(), "stop cdaudio");
  EXPECT_EQ(sent.back(), "close cdaudio");
  EXPECT_TRUE(TheThreadControl.IsThreadStopped(ThreadControl::kCdAudioThread));
  EXPECT_FALSE(CDAudio::IsStarted());
}

TEST_F(CDAudioTest, TheQuitRoutineClosesTheCd) {
  StartAndOpen();
  CDAudio::Play(1, true);
  ASSERT_TRUE(Eventually([&] { return mci_.SentStrings().size() == 1; }));
  // Quit must have closed the CD by the time it returns, as the checks below do not wait.
  TheThreadControl.Quit();
  EXPECT_EQ(mci_.Commands().back(), "close cdaudio");
  EXPECT_FALSE(CDAudio::IsStarted());
}

TEST_F(CDAudioTest, HasTracksAsksTheDiscAndGivesUpOnQuit) {
  StartAndOpen();
  // The answers are used in order: six tracks count as a disc with tracks, a single one does not.
  mci_.Answer("status cdaudio number of tracks", {"6", "1"});
  for (bool expected : {true, false}) {
    // HasTracks waits on the manual clock, so it runs on a thread of its own while this one moves
    // the time on in steps of 15 ms.
    auto answer = std::async(std::launch::async, [] { return CDAudio::HasTracks(); });
    while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
      clock_->Advance(15);
    EXPECT_EQ(answer.get(), expected);
  }
  // The worker has ended: the quit flag stops the wait.
  QuitFlag.store(1);
  CDAudio::Stop();
  ASSERT_TRUE(
      Eventually([] { return TheThreadControl.IsThreadStopped(ThreadControl::kCdAudioThread); }));
  // Called on the test's own thread with nobody advancing the clock, so a wait that ignored the
  // quit flag would hang here.
  EXPECT_FALSE(CDAudio::HasTracks());
}

}  // namespace
