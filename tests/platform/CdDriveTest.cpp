/*
 * These tests send text commands to the CD drive and check the result code and the answer, the
 * position as the manual clock moves, the notice posted when a play ends, and the samples that
 * reach the mixer. The fixture writes a two-track disc into a temporary game folder, and a
 * recorder collects the notices for as long as the fixture lives. Commands act on one drive whose
 * state carries over, so their order matters: the drive has to be opened before it will play or
 * tell its position.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/cd/CdDrive.h"
#include "platform/cd/Mci.h"
#include "platform/time/Clock.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempGameFolder.h"
#include "tools/CdTrackWriter.h"
#include "tools/SoundSynth.h"

namespace {

using namespace platform;
using testing_support::Eventually;

// Result and answer are compared together, so a command that fails but still leaves text in the
// answer is caught.
struct Reply {
  MciResult result;
  std::string answer;
  bool operator==(const Reply&) const = default;
};

// GoogleTest finds this operator and prints both replies with it when they differ.
std::ostream& operator<<(std::ostream& os, const Reply& r) {
  return os << r.result << " \"" << r.answer << "\"";
}

// Just its address is used, as an opaque handle that must come back unchanged in the notice.
const int kWindow = 0;  // stands for the main window

// Notices posted while it lives.
class NoticeRecorder {
 public:
  // The sink holds a pointer to this recorder, so it must not outlive it. The lock is there
  // because a notice may be posted from another thread while the test reads the list.
  NoticeRecorder() {
    SetMciNotifySink([this](const void* window, uint32_t notice) {
      std::lock_guard<std::mutex> lock(mutex_);
      notices_.emplace_back(window, notice);
    });
  }
  // The destructor's body runs before the members are destroyed, so the sink is gone before the
  // mutex and the list are.
  ~NoticeRecorder() { SetMciNotifySink(nullptr); }
  // Returns a copy made under the lock, so the caller can look through it while further notices
  // arrive.
  std::vector<std::pair<const void*, uint32_t>> Notices() {
    std::lock_guard<std::mutex> lock(mutex_);
    return notices_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<const void*, uint32_t>> notices_;
};

// A disc of two 2-second tracks of different formats, under the manual clock.
class CdDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    track1_ = tools::GenerateTone({44100, 16, 2}, 440, 2000);
    ASSERT_TRUE(
        tools::WriteCdTracks({{{44100, 16, 2}, track1_},
                              {{22050, 8, 1}, tools::GenerateTone({22050, 8, 1}, 660, 2000)}}));
  }

  // The answer starts as "unchanged", so an empty answer in a reply means that the drive cleared
  // the buffer and did not just leave it alone.
  Reply Send(const std::string& command, const void* window = nullptr) {
    char answer[100] = "unchanged";
    const MciResult result = drive_.SendString(command, answer, sizeof answer, window);
    return {result, answer};
  }
  struct Exchange {
    const char* command;
    Reply reply;
  };
  void ExpectReplies(const std::vector<Exchange>& exchanges) {
    for (const Exchange& e : exchanges) EXPECT_EQ(Send(e.command), e.reply) << e.command;
  }

  // The order of the members counts: the folder and the clock exist before the drive, and the
  // drive is destroyed first, while the clock and the notice sink still stand.
  testing_support::TempGameFolder folder_;
  ScopedManualClock clock_;
  NoticeRecorder notices_;
  std::vector<uint8_t> track1_;
  CdDrive drive_;
};

// The track after "to" is where the play stops and is not played itself, so on two tracks "2 to 3"
// plays the last one, "2 to 2" is empty and "1 to 4" reaches too far. Letter case and repeated
// spaces do not matter, but an extra word does.
TEST_F(CdDriveTest, RepliesToEveryCommandWithADisc) {
  ExpectReplies({
      {"status cdaudio position", {kMciNotOpen, ""}},
      {"open cdaudio", {kMciOk, ""}},
      {"set cdaudio time format tmsf", {kMciOk, ""}},
      {"status cdaudio number of tracks", {kMciOk, "2"}},
      {"status cdaudio position", {kMciOk, "01:00:00:00"}},
      {"play cdaudio from 0 to 1", {kMciOutOfRange, ""}},
      {"play cdaudio from 2 to 2", {kMciOutOfRange, ""}},
      {"play cdaudio from 1 to 4", {kMciOutOfRange, ""}},
      {"play cdaudio from 2 to 3", {kMciOk, ""}},
      {"play cdaudio from 1 to 2", {kMciOk, ""}},
      {"PLAY  CdAudio From 1 TO 2", {kMciOk, ""}},
      {"play cdaudio from one to 2", {kMciUnknownCommand, ""}},
      {"eject cdaudio", {kMciUnknownCommand, ""}},
      {"status cdaudio position extra", {kMciUnknownCommand, ""}},
      {"stop cdaudio", {kMciOk, ""}},
      {"close cdaudio", {kMciOk, ""}},
      {"stop cdaudio", {kMciNotOpen, ""}},
      {"play cdaudio from 1 to 2", {kMciNotOpen, ""}},
  });
  EXPECT_TRUE(notices_.Notices().empty());
}

// The drive opens, stops and closes without a disc; only the commands that need tracks answer
// kMciNoDisc.
TEST_F(CdDriveTest, WithoutTheMusicFolderThereIsNoDisc) {
  testing_support::TempGameFolder empty;
  ExpectReplies({
      {"open cdaudio", {kMciOk, ""}},
      {"set cdaudio time format tmsf", {kMciOk, ""}},
      {"status cdaudio number of tracks", {kMciNoDisc, ""}},
      {"status cdaudio position", {kMciNoDisc, ""}},
      {"play cdaudio from 1 to 2", {kMciNoDisc, ""}},
      {"stop cdaudio", {kMciOk, ""}},
      {"close cdaudio", {kMciOk, ""}},
  });
}

TEST(MciErrorText, EachResultHasItsText) {
  const struct {
    MciResult result;
    const char* text;
  } cases[] = {
      {kMciOk, "The command was carried out."},
      {kMciNoDisc, "There is no disc in the CD drive."},
      {kMciOutOfRange, "The track is not on the disc."},
      {kMciNotOpen, "The CD drive is not open."},
      {kMciUnknownCommand, "The CD drive does not know this command."},
  };
  for (const auto& c : cases) {
    char text[128] = "x";
    EXPECT_TRUE(MciGetErrorString(c.result, text, sizeof text));
    EXPECT_STREQ(text, c.text);
  }
  // Eight bytes hold seven characters and the terminator, so the text is cut and the call still
  // succeeds. An unknown code fails and empties the buffer.
  char cut[8] = "x";
  EXPECT_TRUE(MciGetErrorString(kMciOk, cut, sizeof cut));
  EXPECT_STREQ(cut, "The com");
  EXPECT_FALSE(MciGetErrorString(12345, cut, sizeof cut));
  EXPECT_STREQ(cut, "");
}

TEST_F(CdDriveTest, APlayRunsOnTheClockStopsAtItsEndAndPostsOneNotice) {
  Send("open cdaudio");
  ASSERT_EQ(Send("play cdaudio from 1 to 2", &kWindow).result, kMciOk);
  clock_->Advance(1500);
  // The position reads track, minutes, seconds, frames, with 75 frames to a second: the half
  // second past 1 s is 37.5 frames, cut to 37.
  EXPECT_EQ(Send("status cdaudio position").answer, "01:00:01:37");
  EXPECT_TRUE(notices_.Notices().empty());
  clock_->Advance(500);
  // The clock has reached the track's 2000 ms, but the notice may arrive a little later, so it is
  // waited for.
  ASSERT_TRUE(Eventually([&] { return notices_.Notices().size() == 1; }));
  EXPECT_EQ(notices_.Notices()[0],
            std::make_pair(static_cast<const void*>(&kWindow), kMciNotifySuccessful));
  // A play that ended rests at the start of the track it was told to stop at, and time passing
  // does not move it further.
  EXPECT_EQ(Send("status cdaudio position").answer, "02:00:00:00");
  clock_->Advance(3000);
  EXPECT_EQ(Send("status cdaudio position").answer, "02:00:00:00");
  EXPECT_EQ(notices_.Notices().size(), 1u);
}

// 2500 ms is half a second into track 2. At 4000 ms there is no third track to rest on, so the
// position stays at the end of track 2, two seconds in.
TEST_F(CdDriveTest, APlayAcrossTracksEndsAtTheDiscsEnd) {
  Send("open cdaudio");
  Send("play cdaudio from 1 to 3", &kWindow);
  clock_->Advance(2500);
  EXPECT_EQ(Send("status cdaudio position").answer, "02:00:00:37");
  clock_->Advance(1500);
  ASSERT_TRUE(Eventually([&] { return notices_.Notices().size() == 1; }));
  EXPECT_EQ(Send("status cdaudio position").answer, "02:00:02:00");
}

TEST_F(CdDriveTest, APlayStoppedOrReplacedBeforeItsEndPostsNoNotice) {
  Send("open cdaudio");
  Send("play cdaudio from 1 to 2", &kWindow);
  clock_->Advance(1000);
  Send("play cdaudio from 2 to 3", &kWindow);  // replaces the first
  clock_->Advance(1000);
  Send("stop cdaudio");
  // The second play began at 1000 ms and ran for another 1000 until the stop, hence one second
  // into track 2. Its position then holds.
  EXPECT_EQ(Send("status cdaudio position").answer, "02:00:01:00");
  clock_->Advance(5000);
  EXPECT_EQ(Send("status cdaudio position").answer, "02:00:01:00");
  // A play without a window asks for no notice either.
  Send("play cdaudio from 1 to 2");
  clock_->Advance(2000);
  EXPECT_EQ(Send("status cdaudio position").answer, "02:00:00:00");
  EXPECT_TRUE(notices_.Notices().empty());
}

TEST_F(CdDriveTest, TheTracksSamplesReachTheSoundDevice) {
  Send("open cdaudio");
  Send("play cdaudio from 1 to 2");
  ASSERT_NE(drive_.Output(), nullptr);
  AudioMixer& mixer = drive_.Output()->Mixer();
  mixer.StartCapture(44100);
  clock_->Advance(1000);
  const std::vector<int16_t> played = mixer.TakeCapture();
  // One second at 44100 Hz in stereo, the same format as track 1, so the samples can be compared
  // one to one without resampling.
  ASSERT_EQ(played.size(), 44100u * 2);
  // The step is odd, so the checks fall on the left and the right channel in turn. Each expected
  // sample is put together from two bytes, low byte first.
  for (size_t i = 0; i < played.size(); i += 97) {
    const int16_t expected = static_cast<int16_t>(track1_[2 * i] | (track1_[2 * i + 1] << 8));
    ASSERT_EQ(played[i], expected) << "sample " << i;
  }
  // Stopped: silence from then on.
  Send("stop cdaudio");
  clock_->Advance(100);
  for (int16_t s : mixer.TakeCapture()) ASSERT_EQ(s, 0);
}

}  // namespace
