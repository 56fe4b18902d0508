/*
 * Checks sound objects from load to release against a generated pack, with the mixer and the clock
 * under the test's control. A load names a pack entry and fills either a static buffer that plays
 * once or a looping ring that the sound manager refills in rounds; a duplicate gets a device
 * buffer of its own and holds no entry. The pack, the no-music switch and the quit state are
 * global, so what one test leaves in them would reach the next. Sound objects are locals of the
 * test bodies and are gone before TearDown destroys the manager.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundObject.h"
#include "core/ThreadControl.h"
#include "graphics/packs/SoundPack.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/headless/HeadlessAudioDevice.h"
#include "platform/files/GameFiles.h"
#include "platform/time/Clock.h"
#include "tests/audio/SoundBufferProbe.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempGameFolder.h"
#include "tools/SoundPackWriter.h"
#include "tools/SoundSynth.h"

namespace {

using testing_support::Eventually;
using testing_support::StatusOf;
using testing_support::VolumeOf;

using tools::SoundPackSound;

// A generated pack in a temporary game folder and a sound manager on the
// headless device, under the manual clock.
class SoundObjectTest : public ::testing::Test {
 protected:
  // Drops a pack that an earlier test left loaded, so that the first load opens the one written
  // here. A failed ASSERT skips the test body, but TearDown still runs.
  void SetUp() override {
    TheSoundPack.Unload();
    ASSERT_TRUE(platform::CreateGameFolder("Game Files"));
    // 2500 ms of 4-byte frames at 44100 Hz are 441000 bytes, against the ring's 352800.
    music_ = tools::GenerateTone({44100, 16, 2}, 220, 2500);  // longer than the 2 s ring
    // Entries are numbered from 1 in this order, so "Open Box" is entry 1, which the use-count
    // test relies on.
    ASSERT_TRUE(tools::WriteSoundPack({
        {"Open Box", 22050, 16, tools::GenerateTone({22050, 16, 1}, 880, 100)},
        {"Equip", 11025, 8, tools::GenerateNoise({11025, 8, 1}, 3, 200)},
        {"Outdoors Music", 44100, 16, music_},
        {std::string(99, 'n'), 22050, 16, tools::GenerateTone({22050, 16, 1}, 440, 50)},
    }));
    manager_ = std::make_unique<SoundManager>();
    manager_->Init(nullptr, 44100, 16, 2);
    ASSERT_TRUE(manager_->IsAvailable());
  }
  // Ends the manager while its clock and the pack still exist. The no-music switch is static and
  // would otherwise silence the tests that follow.
  void TearDown() override {
    manager_.reset();
    TheSoundPack.Unload();
    SoundObject::SetNoMusic(0);
  }

  testing_support::TempGameFolder folder_;
  // Declared before manager_ and so destroyed after it, because the manager's fade thread sleeps
  // on this clock.
  platform::ScopedManualClock clock_;
  std::vector<uint8_t> music_;
  std::unique_ptr<SoundManager> manager_;
};

// 100 ms at 22050 Hz are 2205 samples of 2 bytes, the 4410 bytes expected. The entry is found
// whatever the case of the name, while Name() keeps the caller's spelling. At 150 ms the sound is
// past its end, so its status is back to 0 without a Stop.
TEST_F(SoundObjectTest, AStaticSoundIsMonoAtItsEntrysRateAndPlaysOnce) {
  SoundObject sound;
  sound.Load("open box", SoundBuffer::kModeStatic);
  ASSERT_TRUE(sound.IsLoaded());
  EXPECT_EQ(sound.Name(), "open box");
  ASSERT_NE(sound.DeviceBuffer(), nullptr);
  const platform::WaveFormat& format = sound.DeviceBuffer()->Format();
  EXPECT_EQ(format.channels, 1);
  EXPECT_EQ(format.samplesPerSec, 22050u);
  EXPECT_EQ(format.bitsPerSample, 16);
  EXPECT_EQ(format.blockAlign, 2);
  EXPECT_EQ(format.avgBytesPerSec, 44100u);
  EXPECT_EQ(sound.BufferSize(), 4410u);
  sound.Play();
  EXPECT_EQ(StatusOf(sound), platform::kAudioStatusPlaying);
  clock_->Advance(150);
  EXPECT_EQ(StatusOf(sound), 0u);
  EXPECT_EQ(manager_->StreamCount(), 0);
}

// Captures three seconds from the mixer and compares them with the generated samples, taken modulo
// the sound's length. The ring is shorter than the sound, so the result depends on the refills
// arriving in time and in order.
TEST_F(SoundObjectTest, StreamedMusicIsStereoLoopsAndPlaysThePacksSamples) {
  SoundObject music;
  music.Load("Outdoors Music", SoundBuffer::kModeStreamed);
  ASSERT_NE(music.DeviceBuffer(), nullptr);
  EXPECT_EQ(music.DeviceBuffer()->Format().channels, 2);
  EXPECT_EQ(music.BufferSize(), 352800u);
  manager_->Device()->Mixer().StartCapture(44100 * 4);
  music.Play();
  EXPECT_EQ(StatusOf(music), platform::kAudioStatusPlaying | platform::kAudioStatusLooping);
  ASSERT_EQ(manager_->StreamCount(), 1);
  // Three seconds of rounds: the 2.5 s sound wraps to its start inside the ring.
  for (int round = 0; round < 6; ++round) {
    // The count is read before the clock moves, so that the wait sees a round made after this
    // step. Waiting each time keeps playback, which advances 500 ms, from running through the
    // two-second ring ahead of the refills.
    const uint64_t before = manager_->RefillRounds();
    clock_->Advance(500);
    ASSERT_TRUE(Eventually([&] { return manager_->RefillRounds() > before; }));
  }
  music.Stop();
  EXPECT_EQ(manager_->StreamCount(), 0);
  const std::vector<int16_t> played = manager_->Device()->Mixer().TakeCapture();
  // Six steps of 500 ms at 44100 Hz, two samples a frame.
  ASSERT_EQ(played.size(), 44100u * 3 * 2);
  const size_t frames = music_.size() / 4;
  // The sound has 441000 / 4 = 110250 frames, so i = 110554 is compared with frame 304, after the
  // wrap.
  for (size_t i = 0; i < played.size() / 2; i += 331) {
    const size_t at = (i % frames) * 4;
    const int16_t left = static_cast<int16_t>(music_[at] | (music_[at + 1] << 8));
    ASSERT_EQ(played[2 * i], left) << "frame " << i;
  }
  music.Release(true);
}

// The values lie on one line, 166 hundredths for each level below 10: level 5 gives -5 * 166 =
// -830 and level 1 gives -9 * 166 = -1494. Level 0 is off this line: it stops the sound and leaves
// the last volume on the buffer.
TEST_F(SoundObjectTest, VolumeLevelsMapToHundredthsOfADecibel) {
  SoundObject sound;
  sound.Load("Equip", SoundBuffer::kModeStatic);
  ASSERT_NE(sound.DeviceBuffer(), nullptr);
  const struct {
    int32_t level;
    int32_t volume;
  } cases[] = {{10, 0}, {5, -830}, {1, -1494}};
  for (const auto& c : cases) {
    sound.SetVolume(c.level);
    EXPECT_EQ(VolumeOf(sound), c.volume) << c.level;
  }
  sound.Play();
  sound.SetVolume(0);  // stops, applies nothing
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_EQ(StatusOf(sound), 0u);
  EXPECT_EQ(VolumeOf(sound), -1494);
}

// Users() counts the loads or duplicates that releases have to match. The pack's use count follows
// the object instead: two loads hold entry 1 once, and the last release gives it back together
// with the buffer.
TEST_F(SoundObjectTest, UseCountsAcrossLoadDuplicateAndRelease) {
  SoundObject sound;
  sound.Release(false);  // never loaded: harmless
  EXPECT_FALSE(sound.IsLoaded());
  EXPECT_EQ(sound.Users(), 0);

  sound.Load("Open Box", SoundBuffer::kModeStatic);
  sound.Load("Equip", SoundBuffer::kModeStatic);  // keeps the first sound
  EXPECT_EQ(sound.Users(), 2);
  EXPECT_EQ(sound.Name(), "Open Box");
  const uint32_t entry = 1;
  EXPECT_EQ(TheSoundPack.UseCount(entry), 1u);
  sound.Release(false);
  EXPECT_TRUE(sound.IsLoaded());
  EXPECT_NE(sound.DeviceBuffer(), nullptr);
  sound.Release(false);
  EXPECT_FALSE(sound.IsLoaded());
  EXPECT_EQ(sound.DeviceBuffer(), nullptr);
  EXPECT_EQ(TheSoundPack.UseCount(entry), 0u);

  // Forced: three users go at once.
  for (int i = 0; i < 3; ++i) sound.Load("Equip", SoundBuffer::kModeStatic);
  EXPECT_EQ(sound.Users(), 3);
  sound.Release(true);
  EXPECT_FALSE(sound.IsLoaded());
  EXPECT_EQ(sound.Users(), 0);

  // Loaded again with any name.
  sound.Load("Open Box", SoundBuffer::kModeStatic);
  SoundObject copy;
  copy.Duplicate(sound);
  copy.Duplicate(sound);
  EXPECT_EQ(copy.Users(), 2);
  EXPECT_EQ(TheSoundPack.UseCount(entry), 1u);  // a duplicate holds no pack entry
  copy.Release(false);
  EXPECT_TRUE(copy.IsLoaded());
  copy.Release(false);
  EXPECT_FALSE(copy.IsLoaded());
  EXPECT_EQ(TheSoundPack.UseCount(entry), 1u);
}

// Volume and play state belong to the duplicate's own buffer, so the original stays at volume 0
// and stopped. The original must also still play after its duplicate is released and destroyed.
TEST_F(SoundObjectTest, ADuplicatePlaysTheSameDataOnItsOwn) {
  SoundObject sound;
  sound.Load("Open Box", SoundBuffer::kModeStatic);
  auto copy = std::make_unique<SoundObject>();
  copy->Duplicate(sound);
  EXPECT_EQ(copy->Name(), "Copy of Open Box");
  EXPECT_TRUE(copy->IsLoaded());
  EXPECT_FALSE(copy->Source().HasEntry());
  EXPECT_EQ(copy->GetFlags(), uint32_t{SoundBuffer::kStatic});
  ASSERT_NE(copy->DeviceBuffer(), nullptr);
  EXPECT_NE(copy->DeviceBuffer(), sound.DeviceBuffer());
  EXPECT_EQ(copy->DeviceBuffer()->Size(), sound.DeviceBuffer()->Size());

  copy->SetVolume(5);
  copy->Play();
  EXPECT_EQ(StatusOf(*copy), platform::kAudioStatusPlaying);
  EXPECT_EQ(StatusOf(sound), 0u);
  EXPECT_EQ(VolumeOf(sound), 0);
  copy->Release(false);
  copy.reset();
  sound.Play();
  EXPECT_EQ(StatusOf(sound), platform::kAudioStatusPlaying);
}

// "Copy of " has 8 characters, so the copy's name would be 107 long and keeps its first 99, the
// prefix and 91 letters. A copy of the copy gains a second prefix and loses 8 more letters at the
// end.
TEST_F(SoundObjectTest, NamesAreCutToTheirBuffer) {
  const std::string longName(99, 'n');
  SoundObject sound;
  sound.Load(longName.c_str(), SoundBuffer::kModeStatic);
  EXPECT_EQ(sound.Name(), longName);
  ASSERT_NE(sound.DeviceBuffer(), nullptr);
  SoundObject copy;
  copy.Duplicate(sound);
  EXPECT_EQ(copy.Name(), ("Copy of " + longName).substr(0, 99));
  SoundObject copyOfCopy;
  copyOfCopy.Duplicate(copy);
  EXPECT_EQ(copyOfCopy.Name().size(), 99u);
  EXPECT_EQ(copyOfCopy.Name().rfind("Copy of Copy of n", 0), 0u);
}

// The switch counts at the time of the call. A load returns before the pack is opened, and an
// object loaded earlier stays loaded even through a forced release.
TEST_F(SoundObjectTest, NoMusicMakesEveryOperationDoNothing) {
  SoundObject sound;
  SoundObject::SetNoMusic(1);
  sound.Load("Open Box", SoundBuffer::kModeStatic);
  sound.Play();
  EXPECT_FALSE(sound.IsLoaded());
  EXPECT_EQ(sound.Users(), 0);
  EXPECT_EQ(sound.DeviceBuffer(), nullptr);
  EXPECT_FALSE(TheSoundPack.IsLoaded());
  SoundObject::SetNoMusic(0);
  sound.Load("Open Box", SoundBuffer::kModeStatic);
  SoundObject::SetNoMusic(1);
  sound.Release(true);  // does nothing either
  EXPECT_TRUE(sound.IsLoaded());
  SoundObject copy;
  copy.Duplicate(sound);
  EXPECT_FALSE(copy.IsLoaded());
  // Cleared before the locals go out of scope, so that their destructors run with the switch off.
  SoundObject::SetNoMusic(0);
}

TEST_F(SoundObjectTest, AMissInThePackCreatesNoBuffer) {
  SoundObject sound;
  // The pack pauses 100 ms of the clock before it ends the game; the quit
  // routine then waits for the manager's two threads, which end on the flag
  // as the clock moves on.
  ASSERT_TRUE(clock_->WaitForSleepers(1));  // the fade thread
  std::atomic<bool> loaded{false};
  // Load blocks this thread on the manual clock, so another thread has to move it, in steps of 10,
  // until the load has returned and set the flag.
  std::thread advancer([&] { clock_->AdvanceUntil([&] { return loaded.load(); }, 10); });
  sound.Load("No Such Sound", SoundBuffer::kModeStatic);
  loaded = true;
  advancer.join();
  EXPECT_EQ(sound.DeviceBuffer(), nullptr);
  EXPECT_FALSE(sound.Source().HasEntry());
  EXPECT_EQ(QuitFlag.load(), 1);
  EXPECT_NE(TheThreadControl.ExitMessage().find("Cannot Find No Such Sound."), std::string::npos);
  sound.Play();
  sound.SetVolume(7);
  sound.Stop();
  sound.Release(false);
  EXPECT_FALSE(sound.IsLoaded());
  // The miss leaves the game's quit state set, which would carry over into later tests.
  TheThreadControl.ResetForTest();
}

// Stands outside the fixture because the device has to be unavailable before the manager's Init.
// The load still counts its user, so the release has something to match, but a duplicate of an
// object without a buffer stays unloaded.
TEST(SoundObjectWithoutDevice, LoadCountsTheUserAndOpensNothing) {
  testing_support::TempGameFolder folder;
  TheSoundPack.Unload();
  platform::HeadlessAudioDevice::SetAvailable(false);
  {
    // The block destroys the sounds and the manager before the device setting, which is static, is
    // put back.
    SoundManager manager;
    manager.Init(nullptr, 44100, 16, 2);
    SoundObject sound;
    sound.Load("Anything", SoundBuffer::kModeStatic);  // no pack either: nothing is opened
    EXPECT_TRUE(sound.IsLoaded());
    EXPECT_EQ(sound.Users(), 1);
    EXPECT_EQ(sound.DeviceBuffer(), nullptr);
    EXPECT_FALSE(TheSoundPack.IsLoaded());
    sound.Play();
    sound.SetVolume(3);
    SoundObject copy;
    copy.Duplicate(sound);
    EXPECT_FALSE(copy.IsLoaded());
    sound.Release(false);
    EXPECT_FALSE(sound.IsLoaded());
  }
  platform::HeadlessAudioDevice::SetAvailable(true);
}

}  // namespace
