/*
 * Exercises the sound manager, its stream and fade threads and the sound buffers on a headless
 * device. A source with a computable byte pattern lets the tests tell which part of a sound lies
 * at each place of a buffer. Time moves only when a test advances the manual clock, after which
 * the test waits for a thread's round or tick counter before it checks results. Streamed buffers
 * are rings that are refilled behind the play cursor, while static ones hold the whole sound.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "audio/SoundBuffer.h"
#include "audio/SoundManager.h"
#include "audio/WaveSource.h"
#include "core/ThreadControl.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/headless/HeadlessAudioDevice.h"
#include "platform/time/Clock.h"
#include "tests/audio/SoundBufferProbe.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::Eventually;
using testing_support::StatusOf;
using testing_support::VolumeOf;

constexpr uint32_t kRing = 352800;  // two seconds of 44100 Hz 16-bit stereo

// Byte 251 is 0 again. Since 251 divides neither the ring size nor the sound sizes used here, data
// taken from the wrong lap of the ring or sound shows up as a mismatch.
uint8_t PatternByte(uint32_t i) {
  return static_cast<uint8_t>(i % 251);
}

// A sound of `size` bytes whose byte i is i mod 251, in any PCM format.
class PatternSource : public WaveSource {
 public:
  explicit PatternSource(uint32_t size,
                         platform::WaveFormat format = platform::MakePcmFormat(44100, 16, 2))
      : size_(size), format_(format) {}
  // Covers the half-open range [from, to). The call count lets tests prove that a refused or idle
  // buffer read nothing.
  void Read(uint32_t from, uint32_t to, void* destination) override {
    auto* out = static_cast<uint8_t*>(destination);
    for (uint32_t i = from; i < to; ++i) *out++ = PatternByte(i);
    ++reads_;
  }
  uint32_t GetSize() override { return size_; }
  const platform::WaveFormat* GetFormat() override { return &format_; }
  int reads_ = 0;

 private:
  uint32_t size_;
  platform::WaveFormat format_;
};

// Bytes of the device buffer.
std::vector<uint8_t> RingBytes(const SoundBuffer& buffer) {
  platform::AudioBuffer* device = buffer.DeviceBuffer();
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // The flag locks the whole buffer, so the zero offset and size do not matter and the first
  // region alone holds all the bytes.
  EXPECT_EQ(device->Lock(0, 0, &p1, &n1, &p2, &n2, platform::kAudioLockEntireBuffer),
            platform::kAudioOk);
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + n1);
  device->Unlock(p1, 0, p2, 0);
  return bytes;
}

// Ring bytes [at, at + n) hold the sound bytes [from, from + n).
void ExpectRingHolds(const std::vector<uint8_t>& ring, uint32_t at, uint32_t from, uint32_t n) {
  for (uint32_t k = 0; k < n; ++k) {
    if (ring[at + k] != PatternByte(from + k)) {
      // Stops at the first wrong byte, so a shifted ring gives one failure and not hundreds of
      // thousands.
      ADD_FAILURE() << "ring byte " << at + k << " should hold sound byte " << from + k;
      return;
    }
  }
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_ = std::make_unique<SoundManager>();
    manager_->Init(nullptr, 44100, 16, 2);
    ASSERT_TRUE(manager_->IsAvailable());
    // The fade thread waits on the clock from here on.
    ASSERT_TRUE(clock_->WaitForSleepers(1));
  }
  void TearDown() override { manager_.reset(); }

  // Lets one 50 ms fade tick happen and waits until it has.
  void FadeTick() {
    // The count is taken before the clock moves; read afterwards, it could already include the
    // tick and the wait would never end well.
    const uint64_t before = manager_->FadeTicks();
    clock_->Advance(50);
    ASSERT_TRUE(Eventually([&] { return manager_->FadeTicks() > before; }));
  }

  // The clock is declared first so that it is in force before the manager starts its threads and
  // is restored only after the manager is gone.
  platform::ScopedManualClock clock_;
  std::unique_ptr<SoundManager> manager_;
};

TEST_F(SoundManagerTest, InitSetsThePrimaryFormatAndTheManager) {
  EXPECT_EQ(TheSoundManager.load(), manager_.get());
  const platform::WaveFormat& primary = manager_->Device()->PrimaryFormat();
  EXPECT_EQ(primary.formatTag, 1);
  EXPECT_EQ(primary.channels, 2);
  EXPECT_EQ(primary.samplesPerSec, 44100u);
  EXPECT_EQ(primary.bitsPerSample, 16);
  EXPECT_EQ(primary.blockAlign, 4);
  // Two channels of two bytes make a block of 4 bytes, and 44100 * 4 = 176400 bytes a second.
  EXPECT_EQ(primary.avgBytesPerSec, 176400u);
  // Without a streamed buffer there is nothing to refill, so the period is infinite.
  EXPECT_EQ(manager_->RefillPeriod(), SoundManager::kInfinite);
  manager_.reset();
  EXPECT_EQ(TheSoundManager.load(), nullptr);
}

TEST_F(SoundManagerTest, AStreamedBufferIsATwoSecondRingFilledFromTheStart) {
  PatternSource source(400000);
  SoundBuffer buffer;
  buffer.Create(manager_->Output(), &source, SoundBuffer::kModeStreamed, 1000);
  ASSERT_NE(buffer.DeviceBuffer(), nullptr);
  EXPECT_EQ(buffer.BufferSize(), kRing);
  EXPECT_EQ(buffer.DeviceBuffer()->Size(), kRing);
  // The refill period is half of the 1000 ms passed to Create, so the two-second ring is topped up
  // four times per lap.
  EXPECT_EQ(manager_->RefillPeriod(), 500u);
  // ReadPosition is the next sound byte to fetch and RingCursor the next ring byte to replace.
  // After the first fill, one ring's worth has been read and the cursor is back at 0.
  EXPECT_EQ(buffer.ReadPosition(), kRing);
  EXPECT_EQ(buffer.RingCursor(), 0u);
  EXPECT_EQ(buffer.GetFlags(), uint32_t{SoundBuffer::kStreamed});
  ExpectRingHolds(RingBytes(buffer), 0, 0, kRing);
}

TEST_F(SoundManagerTest, RefillTopsUpToThePlayCursorAcrossTheRingAndTheSoundWrap) {
  PatternSource source(400000);
  SoundBuffer buffer;
  buffer.Create(manager_->Output(), &source, SoundBuffer::kModeStreamed, 1000);
  buffer.Play(true);
  // The stream thread's first round finds nothing played yet and writes nothing.
  ASSERT_TRUE(Eventually([&] { return manager_->RefillRounds() >= 1; }));
  EXPECT_EQ(buffer.RingCursor(), 0u);
  EXPECT_EQ(buffer.ReadPosition(), kRing);
  ExpectRingHolds(RingBytes(buffer), 0, 0, kRing);

  // 300000 bytes played: the sound ends after 47200 of them and continues from byte 0.
  buffer.DeviceBuffer()->SetCurrentPosition(300000);
  // Called directly on the test's thread. The clock stands still, so the stream thread does not
  // come round to refill in between.
  buffer.Refill();
  EXPECT_EQ(buffer.RingCursor(), 300000u);
  // 400000 - 352800 leaves 47200 bytes before the sound ends, and the other 300000 - 47200 =
  // 252800 come from its start.
  EXPECT_EQ(buffer.ReadPosition(), 252800u);
  std::vector<uint8_t> ring = RingBytes(buffer);
  ExpectRingHolds(ring, 0, kRing, 47200);
  ExpectRingHolds(ring, 47200, 0, 252800);
  ExpectRingHolds(ring, 300000, 300000, kRing - 300000);  // not yet played: untouched

  // The play cursor passed the ring's end: 52800 bytes up to the end, 50000 from 0.
  buffer.DeviceBuffer()->SetCurrentPosition(50000);
  buffer.Refill();
  EXPECT_EQ(buffer.RingCursor(), 50000u);
  // 252800 + 52800 = 305600 after the piece up to the ring's end, then 50000 more from ring byte
  // 0.
  EXPECT_EQ(buffer.ReadPosition(), 355600u);
  ring = RingBytes(buffer);
  ExpectRingHolds(ring, 300000, 252800, 52800);
  ExpectRingHolds(ring, 0, 305600, 50000);
  // Ring byte 47200 received sound byte 0, so ring byte 50000 holds sound byte 2800.
  ExpectRingHolds(ring, 50000, 252800 - 250000, 250000);  // the older data stays

  // Nothing played since: nothing is overwritten.
  const int reads = source.reads_;
  buffer.Refill();
  EXPECT_EQ(buffer.RingCursor(), 50000u);
  EXPECT_EQ(buffer.ReadPosition(), 355600u);
  EXPECT_EQ(source.reads_, reads);
}

TEST_F(SoundManagerTest, TheStreamThreadRefillsEveryHalfPeriodOfTheClock) {
  PatternSource source(1000000);
  SoundBuffer buffer;
  buffer.Create(manager_->Output(), &source, SoundBuffer::kModeStreamed, 1000);
  buffer.Play(true);
  ASSERT_TRUE(Eventually([&] { return manager_->RefillRounds() == 1; }));
  // The two sleepers are the stream thread and the fade thread. The clock may move only once both
  // are waiting on it, or a thread could start its wait late and miss part of the time.
  EXPECT_TRUE(clock_->WaitForSleepers(2));
  // One millisecond short of the 500 ms period, so the next single millisecond must trigger the
  // round.
  clock_->Advance(499);
  ASSERT_TRUE(clock_->WaitForSleepers(2));  // both threads parked again, no round run
  EXPECT_EQ(manager_->RefillRounds(), 1u);
  clock_->Advance(1);
  ASSERT_TRUE(Eventually([&] { return manager_->RefillRounds() == 2; }));
  // Half a second of 44100 Hz 16-bit stereo played and was replaced.
  EXPECT_EQ(buffer.RingCursor(), 88200u);
  EXPECT_EQ(buffer.ReadPosition(), kRing + 88200);
  ExpectRingHolds(RingBytes(buffer), 0, kRing, 88200);
  clock_->Advance(500);
  ASSERT_TRUE(Eventually([&] { return manager_->RefillRounds() == 3; }));
  // Two half seconds of 88200 bytes each.
  EXPECT_EQ(buffer.RingCursor(), 176400u);
  buffer.Stop();
}

TEST_F(SoundManagerTest, TheStreamTableHoldsAtMostTenInTheOrderTheyStarted) {
  std::vector<std::unique_ptr<PatternSource>> sources;
  std::vector<std::unique_ptr<SoundBuffer>> buffers;
  for (int i = 0; i < 11; ++i) {
    // A sound exactly as long as the ring is the shortest that can be streamed.
    sources.push_back(std::make_unique<PatternSource>(kRing));
    buffers.push_back(std::make_unique<SoundBuffer>());
    buffers.back()->Create(manager_->Output(), sources.back().get(), SoundBuffer::kModeStreamed,
                           1000);
    ASSERT_NE(buffers.back()->DeviceBuffer(), nullptr);
  }
  for (int i = 0; i < 10; ++i) buffers[i]->Play(true);
  buffers[3]->Play(true);  // playing twice registers once
  EXPECT_EQ(manager_->StreamCount(), 10);
  buffers[10]->Play(true);  // no room: refused, not playing
  EXPECT_EQ(manager_->StreamCount(), 10);
  EXPECT_FALSE(buffers[10]->IsPlaying());
  // Starts at a value other than 0, so the check fails if GetStatus leaves it untouched.
  uint32_t status = 9;
  buffers[10]->DeviceBuffer()->GetStatus(&status);
  EXPECT_EQ(status, 0u);

  buffers[3]->Stop();
  EXPECT_FALSE(buffers[3]->IsPlaying());
  ASSERT_EQ(manager_->StreamCount(), 9);
  std::vector<SoundBuffer*> expected;
  for (int i = 0; i < 10; ++i)
    if (i != 3) expected.push_back(buffers[i].get());
  // Stopping a buffer closes the gap: the later entries move down and keep their order, which
  // leaves slot 9 for the next to start.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(manager_->StreamAt(i), expected[i]) << i;
  buffers[10]->Play(true);
  EXPECT_EQ(manager_->StreamAt(9), buffers[10].get());

  // The others are still refilled.
  clock_->Advance(500);
  EXPECT_TRUE(Eventually([&] { return buffers[0]->RingCursor() == 88200u; }));
  EXPECT_TRUE(Eventually([&] { return buffers[10]->RingCursor() == 88200u; }));
  // The stopped buffer left the table before the clock moved, so its cursor has not advanced.
  EXPECT_EQ(buffers[3]->RingCursor(), 0u);
}

// One byte less than the ring is refused. Create then leaves no device buffer and does not read
// the source, and a later Play neither registers the buffer nor marks it as playing.
TEST_F(SoundManagerTest, AStreamedSoundShorterThanItsRingIsRefused) {
  PatternSource source(kRing - 1);
  SoundBuffer buffer;
  buffer.Create(manager_->Output(), &source, SoundBuffer::kModeStreamed, 1000);
  EXPECT_EQ(buffer.DeviceBuffer(), nullptr);
  EXPECT_EQ(source.reads_, 0);
  buffer.Play(true);
  EXPECT_EQ(manager_->StreamCount(), 0);
  EXPECT_FALSE(buffer.IsPlaying());
}

TEST_F(SoundManagerTest, ABufferReleasedWithoutStopLeavesTheTable) {
  PatternSource source(kRing);
  auto buffer = std::make_unique<SoundBuffer>();
  buffer->Create(manager_->Output(), &source, SoundBuffer::kModeStreamed, 1000);
  buffer->Play(true);
  ASSERT_EQ(manager_->StreamCount(), 1);
  buffer->ReleaseBuffer();
  EXPECT_EQ(manager_->StreamCount(), 0);
  EXPECT_FALSE(buffer->IsPlaying());
  // Destroyed while playing: also gone from the table, and the thread goes on.
  buffer->Create(manager_->Output(), &source, SoundBuffer::kModeStreamed, 1000);
  buffer->Play(true);
  buffer.reset();
  EXPECT_EQ(manager_->StreamCount(), 0);
  // The next round walks the table on the stream thread, which would reach a destroyed buffer if
  // its entry had stayed.
  const uint64_t rounds = manager_->RefillRounds();
  clock_->Advance(500);
  ASSERT_TRUE(Eventually([&] { return manager_->RefillRounds() > rounds; }));
}

TEST_F(SoundManagerTest, PlayAndStopOfAStaticBuffer) {
  // 0.1 s of mono 16-bit sound.
  PatternSource source(8820, platform::MakePcmFormat(44100, 16, 1));
  SoundBuffer buffer;
  buffer.Create(manager_->Output(), &source, SoundBuffer::kModeStatic, 1000);
  ASSERT_NE(buffer.DeviceBuffer(), nullptr);
  EXPECT_EQ(buffer.BufferSize(), 8820u);
  EXPECT_EQ(buffer.GetFlags(), uint32_t{SoundBuffer::kStatic});
  ExpectRingHolds(RingBytes(buffer), 0, 0, 8820);
  platform::AudioBuffer* device = buffer.DeviceBuffer();
  uint32_t status = 0, play = 0;

  buffer.Play(false);
  EXPECT_TRUE(buffer.IsPlaying());
  device->GetStatus(&status);
  EXPECT_EQ(status, platform::kAudioStatusPlaying);
  EXPECT_EQ(manager_->StreamCount(), 0);
  // Looping asked of a playing buffer does nothing.
  buffer.Play(true);
  device->GetStatus(&status);
  EXPECT_EQ(status, platform::kAudioStatusPlaying);

  clock_->Advance(60);
  buffer.Stop();
  device->GetCurrentPosition(&play, nullptr);
  // 60 ms at 44100 Hz are 2646 samples of two bytes each; Stop leaves the position there.
  EXPECT_EQ(play, 2646u * 2);
  EXPECT_FALSE(buffer.IsPlaying());
  // Play resumes without rewinding; a one-shot that ended still counts as playing.
  buffer.Play(false);
  // The second 60 ms go past the 100 ms of sound, so the device stops by itself. IsPlaying stays
  // true because it follows Play and Stop, not the device status.
  clock_->Advance(60);
  device->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(buffer.IsPlaying());
  // Played again, it starts over (the device rewound it when it ended).
  buffer.Play(false);
  clock_->Advance(10);
  device->GetCurrentPosition(&play, nullptr);
  // 10 ms are 441 samples counted from the start.
  EXPECT_EQ(play, 441u * 2);
}

// Each tick applies the current volume and then lowers it by 50. The first tick therefore still
// applies 0, the 40th applies -1950, and the 41st reaches -2000 and ends the fade.
TEST_F(SoundManagerTest, AFadeOutAppliesFiftyStepsDownToMinusTwentyDecibelsThenStops) {
  PatternSource source(kRing);
  SoundBuffer buffer;
  buffer.Create(manager_->Output(), &source, SoundBuffer::kModeStreamed, 1000);
  buffer.Play(true);
  manager_->FadeOut(&buffer, 0);
  for (int tick = 0; tick < 40; ++tick) {
    FadeTick();
    EXPECT_EQ(VolumeOf(buffer), -50 * tick) << tick;
  }
  FadeTick();  // the 41st tick applies -2000, stops and releases
  EXPECT_EQ(buffer.DeviceBuffer(), nullptr);
  EXPECT_FALSE(buffer.IsPlaying());
  EXPECT_EQ(manager_->StreamCount(), 0);
  // The step follows the applying, so the stored volume ends one step below the last one used.
  EXPECT_EQ(manager_->FadeVolume(), -2050);
  // One more tick must pass without touching the released buffer.
  FadeTick();  // the fade has ended
}

// FadeIn sets -2000 and starts the buffer looping at once, and the first tick applies -2000 again.
// The target is reached at tick 30, as -2000 + 30 * 50 = -500, and the two ticks after the loop
// must not go beyond it.
TEST_F(SoundManagerTest, AFadeInStartsAtMinusTwentyDecibelsAndEndsAtItsTarget) {
  PatternSource source(8820, platform::MakePcmFormat(44100, 16, 1));
  SoundBuffer buffer;
  buffer.Create(manager_->Output(), &source, SoundBuffer::kModeStatic, 1000);
  manager_->FadeIn(&buffer, -500);
  EXPECT_EQ(VolumeOf(buffer), -2000);
  EXPECT_EQ(StatusOf(buffer), platform::kAudioStatusPlaying | platform::kAudioStatusLooping);
  for (int tick = 0; tick < 31; ++tick) {
    FadeTick();
    EXPECT_EQ(VolumeOf(buffer), -2000 + 50 * tick) << tick;
  }
  FadeTick();
  FadeTick();
  EXPECT_EQ(VolumeOf(buffer), -500);
  EXPECT_TRUE(buffer.IsPlaying());
}

// The device is made unavailable before Init. The inner block destroys the buffer and the manager
// before the device is made available again for later tests.
TEST(SoundManagerWithoutDevice, EverythingIsASilentNoOp) {
  platform::HeadlessAudioDevice::SetAvailable(false);
  {
    SoundManager manager;
    manager.Init(nullptr, 44100, 16, 2);
    EXPECT_FALSE(manager.IsAvailable());
    EXPECT_EQ(manager.Device(), nullptr);
    PatternSource source(kRing);
    SoundBuffer buffer;
    buffer.Create(manager.Output(), &source, SoundBuffer::kModeStreamed, 1000);
    buffer.Play(true);
    buffer.SetVolume(-100);
    buffer.Refill();
    buffer.Stop();
    manager.FadeIn(&buffer, 0);
    EXPECT_EQ(buffer.DeviceBuffer(), nullptr);
    EXPECT_EQ(source.reads_, 0);
    EXPECT_EQ(manager.StreamCount(), 0);
    EXPECT_EQ(manager.RefillPeriod(), SoundManager::kInfinite);
  }
  platform::HeadlessAudioDevice::SetAvailable(true);
}

}  // namespace

namespace {

TEST(SoundManagerQuit, TheQuitRoutineEndsTheManagerAfterItsThreads) {
  TheThreadControl.ResetForTest();
  // The test does not delete this manager: the quit routine ends it, and the pointer must not be
  // used after Quit.
  SoundManager* manager = StartSoundManager(nullptr);
  ASSERT_EQ(TheSoundManager.load(), manager);
  ASSERT_TRUE(manager->IsAvailable());
  // Waits until both threads are marked as running; otherwise the checks after Quit could pass for
  // threads that had not started yet.
  EXPECT_TRUE(Eventually([] {
    return !TheThreadControl.IsThreadStopped(ThreadControl::kSoundStreamThread) &&
           !TheThreadControl.IsThreadStopped(ThreadControl::kSoundFadeThread);
  }));
  TheThreadControl.Quit();
  EXPECT_EQ(TheSoundManager.load(), nullptr);
  EXPECT_TRUE(TheThreadControl.IsThreadStopped(ThreadControl::kSoundStreamThread));
  EXPECT_TRUE(TheThreadControl.IsThreadStopped(ThreadControl::kSoundFadeThread));
  // Sound objects that outlive the manager do nothing.
  SoundBuffer buffer;
  buffer.Play(true);
  buffer.Stop();
  TheThreadControl.ResetForTest();
}

}  // namespace
