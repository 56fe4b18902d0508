/*
 * Checks how a world and position become a kind of music, and how the player turns that kind into
 * music from the sound pack or into CD commands. The fixture's tests change settings_ or place_
 * first and then call the player, which reads both through callbacks. Pack music plays on a
 * headless mixer under a manual clock, so play state, volume and samples can be checked directly.
 * CD commands arrive from a worker at a time of its own, so the tests poll for them before they
 * compare the recorded list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/CDAudio.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "core/ThreadControl.h"
#include "graphics/packs/SoundPack.h"
#include "platform/audio/AudioMixer.h"
#include "platform/files/GameFiles.h"
#include "platform/time/Clock.h"
#include "tests/audio/RecordingMci.h"
#include "tests/audio/SoundBufferProbe.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoSounds.h"
#include "tools/SoundPackWriter.h"

namespace {

using testing_support::Eventually;
using testing_support::StatusOf;
using testing_support::VolumeOf;
using Strings = std::vector<std::string>;
using enum MusicKind;

// Each row gives a point, the kind it must yield and the rule it exercises. Rows on a border come
// in pairs: in world 1, x 135 at y 410 is still in the boss hall and 134 is not, while 1185 at y
// 300 is in and 1186 is not. Where areas overlap, the later rule decides, so changing the order of
// the rules breaks rows such as (2780, 1090).
TEST(MusicKindAt, EveryAreaRuleAndTheWorldsGiveTheirKind) {
  const struct {
    int32_t world, x, y;
    MusicKind kind;
    const char* why;
  } cases[] = {
      {0, 100, 100, Forest, "surface outside every area"},
      {2, 2950, 950, Caverns, "caverns anywhere"},
      {1, 200, 500, Boss, "first boss hall"},
      {1, 1000, 100, Boss, "second boss hall"},
      {1, 100, 100, Dungeons, "dungeons outside the halls"},
      {1, 135, 410, Boss, "boss hall corner, inclusive"},
      {1, 134, 410, Dungeons, "beside the corner"},
      {1, 1185, 300, Boss, "far corner"},
      {1, 1186, 300, Dungeons, "beside the far corner"},
      {0, 2950, 950, Outdoors, "rule 1"},
      {0, 1600, 1200, Outdoors, "rule 2"},
      {0, 2780, 1020, Silence, "rule 3"},
      {0, 1820, 1300, Silence, "rule 4"},
      {0, 2780, 1090, Caverns, "rule 5 inside rule 1"},
      {0, 2800, 1105, Silence, "rule 6 inside rule 1"},
      {0, 380, 1724, Silence, "rule 7"},
      {0, 1461, 2569, Silence, "rule 8"},
      {0, 1490, 2298, Silence, "rule 9"},
      {0, 1471, 2579, Silence, "rule 10"},
      {0, 425, 2145, Silence, "rule 11"},
      {0, 1350, 2350, Outdoors, "rule 12"},
      {0, 1460, 2360, Outdoors, "rule 13"},
      {0, 1500, 2400, Outdoors, "rule 14"},
      {0, 1550, 2450, Outdoors, "rule 15"},
      {0, 1600, 2500, Outdoors, "rule 16"},
      {0, 270, 1690, Sadness, "rule 17"},
      {0, 345, 1615, Sadness, "rule 18"},
      {0, 415, 1685, Sadness, "rule 19"},
      {0, 340, 1760, Sadness, "rule 20"},
      {0, 343, 1687, Sadness, "rule 21"},
      {0, 445, 2125, Boss, "rule 22"},
      {0, 2756, 1092, Caverns, "rules 1 and 5: the later wins"},
      {0, 2755, 1093, Caverns, "corner of rule 5 on rule 1 (x + y 3848, x - y 1662)"},
      {0, 2755, 1092, Outdoors, "just outside rule 5"},
  };
  // The last argument is the kind computed before. With Sadness there, a row expecting another
  // kind fails if KindAt merely hands the earlier kind back.
  for (const auto& c : cases)
    EXPECT_EQ(MusicPlayer::KindAt(c.world, c.x, c.y, Sadness), c.kind) << c.why;
  // Another world keeps the kind computed before.
  EXPECT_EQ(MusicPlayer::KindAt(3, 100, 100, Boss), Boss);
}

// Silence has no sound, so its name is null and callers must test for that. The track comes from
// the settings, indexed by kind: writing 9 to entry 1 changes the track of Outdoors.
TEST(MusicKindAt, SoundsAndCdTracksOfTheKinds) {
  EXPECT_STREQ(MusicPlayer::SoundName(Boss), "Boss Music");
  EXPECT_STREQ(MusicPlayer::SoundName(Sadness), "Sadness Music");
  EXPECT_EQ(MusicPlayer::SoundName(Silence), nullptr);
  MusicSettings settings;
  EXPECT_EQ(MusicPlayer::CdTrackOf(Boss, settings), 1u);
  EXPECT_EQ(MusicPlayer::CdTrackOf(Sadness, settings), 6u);
  settings.cdTracks[1] = 9;
  EXPECT_EQ(MusicPlayer::CdTrackOf(Outdoors, settings), 9u);
}

// Generated once: the demo's sounds take a while to synthesise.
const std::vector<tools::SoundPackSound>& DemoSounds() {
  // The static is filled on the first call and lives until the program ends, so the returned
  // reference stays valid across tests.
  static const std::vector<tools::SoundPackSound> sounds = tools::DemoSounds();
  return sounds;
}

// The demo pack on the headless mixer, the CD worker on a recording
// interpreter, under the manual clock.
class MusicPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheThreadControl.ResetForTest();
    TheSoundPack.Unload();
    ASSERT_TRUE(platform::CreateGameFolder("Game Files"));
    ASSERT_TRUE(tools::WriteSoundPack(DemoSounds()));
    manager_ = std::make_unique<SoundManager>();
    manager_->Init(nullptr, 44100, 16, 2);
    ASSERT_TRUE(manager_->IsAvailable());
    CDAudio::Start();
    // Starting the CD worker sends two strings. They must arrive before the record is cleared, or
    // a late one would show up among the commands a test counts.
    ASSERT_TRUE(Eventually([&] { return mci_.SentStrings().size() == 2; }));
    mci_.Clear();
    player_.SetSettingsSource([this] { return settings_; });
    player_.SetPlaceSource([this] { return place_; });
  }
  // The player is stopped while the manager still exists, and the pack is unloaded only once both
  // are done with it. The thread control is reset last, so the next test starts from a fresh
  // state.
  void TearDown() override {
    CDAudio::Close();
    player_.Stop();
    manager_.reset();
    TheSoundPack.Unload();
    TheThreadControl.ResetForTest();
  }

  void MoveTo(int32_t world, int16_t x, int16_t y) { place_ = {world, x, y}; }
  // The count must match exactly when polled; a command sent more often than expected does not
  // satisfy the wait.
  bool WaitForCommand(const std::string& command, size_t count = 1) {
    return Eventually([&] { return mci_.CountOf(command) == count; });
  }
  // DeviceBuffer is tested before StatusOf, which dereferences it. Any status bit counts as
  // playing.
  bool MusicPlays(const char* name) {
    const SoundObject& music = player_.Music();
    return music.IsLoaded() && music.Name() == name && music.DeviceBuffer() && StatusOf(music) != 0;
  }
  // Silent covers both a piece that is loaded but stopped and one without a device buffer, so
  // tests that care check IsLoaded as well.
  bool MusicSilent() {
    const SoundObject& music = player_.Music();
    return !music.DeviceBuffer() || StatusOf(music) == 0;
  }

  // Members are destroyed in reverse order, so player_ goes first and the settings and place its
  // callbacks read outlive it. The clock is set up before the manager that runs under it.
  testing_support::TempGameFolder folder_;
  platform::ScopedManualClock clock_;
  testing_support::RecordingMci mci_;
  std::unique_ptr<SoundManager> manager_;
  MusicSettings settings_;
  MusicPlace place_;
  MusicPlayer player_;
};

// The playing kind starts at 0, which is also the value of Boss, so the first selection sees no
// change and loads nothing. Reset sets it to -1, which equals no kind, and the same selection then
// plays.
TEST_F(MusicPlayerTest, TheFirstBossSelectionChangesNothingUntilAReset) {
  MoveTo(1, 200, 500);
  player_.SelectByPosition(1);
  EXPECT_EQ(player_.ComputedKind(), 0);
  EXPECT_EQ(player_.PlayingKind(), 0);
  EXPECT_FALSE(player_.Music().IsLoaded());
  player_.Reset();
  EXPECT_EQ(player_.PlayingKind(), -1);
  player_.SelectByPosition(1);
  EXPECT_TRUE(MusicPlays("Boss Music"));
  EXPECT_EQ(player_.PlayingKind(), 0);
  EXPECT_EQ(VolumeOf(player_.Music()), 0);  // level 10
}

// A selection at volume 0 leaves the playing kind at 0 instead of moving it to Outdoors. That is
// why the later selection at the same place still sees a change and loads the piece.
TEST_F(MusicPlayerTest, VolumeZeroLoadsNothingAndKeepsTheKindUntilItRises) {
  settings_.musicVolume = 0;
  MoveTo(0, 2950, 950);
  player_.SelectByPosition(1);
  EXPECT_FALSE(player_.Music().IsLoaded());
  EXPECT_EQ(player_.PlayingKind(), 0);
  player_.ApplyVolume();  // the last volume is now 0
  settings_.musicVolume = 1;
  player_.ApplyVolume();  // plays what is loaded: nothing
  EXPECT_FALSE(player_.Music().IsLoaded());
  player_.SelectByPosition(1);
  EXPECT_TRUE(MusicPlays("Outdoors Music"));
  // The expected volumes fall by 166 hundredths of a decibel for each level below 10: level 1
  // gives 9 * 166 = 1494.
  EXPECT_EQ(VolumeOf(player_.Music()), -1494);
}

TEST_F(MusicPlayerTest, SilenceStopsTheMusicAndLeavingItRestartsThePieceFromItsStart) {
  MoveTo(0, 2950, 950);
  player_.SelectByPosition(1);
  ASSERT_TRUE(MusicPlays("Outdoors Music"));
  // Moves the play position well into the piece, so that resuming from there would yield other
  // samples than a restart.
  clock_->Advance(1200);
  MoveTo(0, 2780, 1020);
  player_.SelectByPosition(1);
  EXPECT_TRUE(player_.Music().IsLoaded());
  EXPECT_TRUE(MusicSilent());
  EXPECT_EQ(player_.PlayingKind(), 6);

  platform::AudioMixer& mixer = manager_->Device()->Mixer();
  // The capture begins before the piece restarts, so its first frame is the first one played. 4410
  // frames are 100 ms at 44100 Hz, and two channels make 8820 samples.
  mixer.StartCapture(4410);
  MoveTo(0, 2950, 950);
  player_.SelectByPosition(1);
  ASSERT_TRUE(MusicPlays("Outdoors Music"));
  clock_->Advance(100);
  const std::vector<int16_t> played = mixer.TakeCapture();
  ASSERT_EQ(played.size(), 4410u * 2);
  std::vector<uint8_t> piece;
  for (const tools::SoundPackSound& s : DemoSounds())
    if (s.name == "Outdoors Music") piece = s.data;
  for (size_t i = 0; i < played.size(); ++i) {
    // The pack holds 16-bit samples with the low byte first. They can be compared exactly because
    // the default level 10 leaves the volume at 0.
    const int16_t expected = static_cast<int16_t>(piece[2 * i] | (piece[2 * i + 1] << 8));
    ASSERT_EQ(played[i], expected) << "sample " << i;
  }
}

TEST_F(MusicPlayerTest, InCdModeSilenceLeavesTheTrackAndTheNextKindPlaysItsTrack) {
  settings_.cdMode = true;
  MoveTo(0, 100, 100);
  player_.SelectByPosition(1);
  ASSERT_TRUE(WaitForCommand("play cdaudio from 3 to 4"));
  MoveTo(0, 2780, 1020);
  // Entering Silence must send nothing to the CD. The full list compared at the end would show a
  // stop between the two play commands.
  player_.SelectByPosition(1);
  MoveTo(0, 2950, 950);
  player_.SelectByPosition(1);
  ASSERT_TRUE(WaitForCommand("play cdaudio from 2 to 3"));
  EXPECT_EQ(mci_.Commands(), (Strings{"play cdaudio from 3 to 4", "play cdaudio from 2 to 3"}));
  EXPECT_FALSE(player_.Music().IsLoaded());
}

TEST_F(MusicPlayerTest, SwitchingCdModeChangesTheSourceAtOnce) {
  MoveTo(0, 2950, 950);
  player_.SelectByPosition(1);
  ASSERT_TRUE(MusicPlays("Outdoors Music"));

  // The place stays the same in this test, so the changed mode alone must make the selection
  // switch sources.
  settings_.cdMode = true;
  player_.SelectByPosition(1);
  EXPECT_TRUE(MusicSilent());
  ASSERT_TRUE(WaitForCommand("play cdaudio from 2 to 3"));

  settings_.cdMode = false;
  player_.SelectByPosition(1);
  ASSERT_TRUE(WaitForCommand("stop cdaudio"));
  EXPECT_TRUE(MusicPlays("Outdoors Music"));
  EXPECT_EQ(mci_.Commands(), (Strings{"play cdaudio from 2 to 3", "stop cdaudio"}));
}

TEST_F(MusicPlayerTest, ResumeAfterATeleportInCdModeLeavesThePackMusicSilent) {
  MoveTo(0, 100, 100);
  player_.Reset();
  player_.SelectByPosition(1);
  ASSERT_TRUE(MusicPlays("Forest Music"));
  settings_.cdMode = true;
  player_.SelectByPosition(1);
  ASSERT_TRUE(WaitForCommand("play cdaudio from 3 to 4"));
  // The teleport: reset, the new place loaded without playing, then resumed.
  player_.Reset();
  MoveTo(2, 500, 500);
  // With 0 the selection holds back pack music only; in CD mode the track of the new place starts
  // at once.
  player_.SelectByPosition(0);
  ASSERT_TRUE(WaitForCommand("play cdaudio from 5 to 6"));
  player_.Resume();
  // Resume and ApplyVolume can both start loaded pack music. Neither may do so here, or it would
  // sound over the CD track.
  player_.ApplyVolume();
  EXPECT_TRUE(MusicSilent());
}

TEST_F(MusicPlayerTest, ATeleportLoadsTheNewMusicAndResumeStartsIt) {
  MoveTo(0, 100, 100);
  player_.Reset();
  player_.SelectByPosition(1);
  player_.Reset();
  EXPECT_TRUE(MusicSilent());
  MoveTo(1, 100, 100);
  player_.SelectByPosition(0);
  EXPECT_TRUE(player_.Music().IsLoaded());
  EXPECT_EQ(player_.Music().Name(), "Dungeons Music");
  EXPECT_TRUE(MusicSilent());
  // The level changes between loading and resuming, so Resume has to apply the current one: five
  // levels below 10 give 5 * 166 = 830.
  settings_.musicVolume = 5;
  player_.Resume();
  EXPECT_TRUE(MusicPlays("Dungeons Music"));
  EXPECT_EQ(VolumeOf(player_.Music()), -830);
}

// PlaySadness bypasses the selection and leaves the playing kind alone. The pack piece sounds only
// outside CD mode and at a volume above 0, and Stop in CD mode goes to the CD as a command.
TEST_F(MusicPlayerTest, SadnessAndStopFollowTheVolumeAndTheMode) {
  player_.PlaySadness();
  EXPECT_TRUE(MusicPlays("Sadness Music"));
  EXPECT_EQ(player_.PlayingKind(), 0);  // not changed
  player_.Stop();
  EXPECT_TRUE(MusicSilent());
  settings_.cdMode = true;
  player_.PlaySadness();
  EXPECT_TRUE(MusicSilent());
  player_.Stop();
  EXPECT_TRUE(WaitForCommand("stop cdaudio"));
  settings_.cdMode = false;
  settings_.musicVolume = 0;
  player_.PlaySadness();
  EXPECT_TRUE(MusicSilent());
}

}  // namespace
