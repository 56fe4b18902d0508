/*
 * These tests check the sound buffers and the mixer down to single samples, byte positions and
 * result codes. Most of the mixer and buffer tests take a headless device off the clock and pull
 * frames with Render, so a play cursor moves only when the test asks for output. A test fills a
 * buffer through Lock and Unlock, starts it, renders, and compares the interleaved left and right
 * samples. The later tests let time do the pulling instead: first the manual clock, then SDL's own
 * callback in real time. The probe's remembered result and the headless availability switch
 * outlive a single test, so the tests that touch them put them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/headless/HeadlessAudioDevice.h"
#include "platform/process/DebugOutput.h"
#include "platform/time/Clock.h"
#include "tests/support/ScopedEnv.h"

namespace {

using namespace platform;

// Volume control has to be asked for at creation: a buffer made with kAudioBufferStatic alone
// answers SetVolume with kAudioControlUnavailable.
constexpr uint32_t kFlags = kAudioBufferStatic | kAudioBufferCtrlVolume;

// The buffer gets exactly the size of the given bytes, so its end, and with it the loop point,
// falls right after the last sample passed in.
std::unique_ptr<AudioBuffer> MakeBuffer(AudioDevice& device, const WaveFormat& format,
                                        const std::vector<uint8_t>& bytes) {
  std::unique_ptr<AudioBuffer> buffer;
  EXPECT_EQ(device.CreateSoundBuffer(kFlags, static_cast<uint32_t>(bytes.size()), &format, &buffer),
            kAudioOk);
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // With kAudioLockEntireBuffer the zero offset and zero size are not taken as a range: the whole
  // buffer comes back as the first region and n2 is 0. That is why one copy from p1 fills it.
  EXPECT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, kAudioLockEntireBuffer), kAudioOk);
  std::memcpy(p1, bytes.data(), n1);
  EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), kAudioOk);
  return buffer;
}

// Low byte first, as 16-bit PCM is stored: 1000 (0x03E8) becomes E8 03, and -4000 (0xF060) becomes
// 60 F0.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  for (int16_t s : samples) {
    out.push_back(static_cast<uint8_t>(s & 0xFF));
    out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  return out;
}

// Mixes on the calling thread and moves each playing buffer on by this much output. The mixer
// writes two samples per frame, left first, so 2 frames give 4 values; mono buffers show up
// equally in both.
std::vector<int16_t> Render(AudioDevice& device, uint32_t frames) {
  std::vector<int16_t> out(frames * 2);
  device.Mixer().Mix(out.data(), frames);
  return out;
}

// Headless device that is not driven by the clock, so a test renders by hand.
std::unique_ptr<AudioDevice> HandDrivenDevice() {
  auto device = OpenAudioDevice(AudioBackend::Headless);
  device->Mixer().SetClockDriven(false);
  return device;
}

// A's eight frames are spent over the first two renders (2 + 6) and B's over the last two (6 + 2),
// so the third frame of the last render has nothing left to play.
TEST(AudioMixer, TwoOverlappingBuffersAtTwoVolumesSumToTheExpectedSamples) {
  auto device = HandDrivenDevice();
  // A: mono 16-bit, constant 1000, full volume. B: stereo 16-bit, left 2000 and
  // right -4000, at -6 dB (gain 10^(-600/2000) = 0.501187...).
  auto a = MakeBuffer(*device, MakePcmFormat(44100, 16, 1), Pcm16(std::vector<int16_t>(8, 1000)));
  std::vector<int16_t> bSamples;
  for (int i = 0; i < 8; ++i) bSamples.insert(bSamples.end(), {2000, -4000});
  auto b = MakeBuffer(*device, MakePcmFormat(44100, 16, 2), Pcm16(bSamples));
  ASSERT_EQ(b->SetVolume(-600), kAudioOk);

  a->Play(0);
  std::vector<int16_t> first = Render(*device, 2);
  EXPECT_EQ(first, (std::vector<int16_t>{1000, 1000, 1000, 1000}));
  b->Play(0);
  std::vector<int16_t> both = Render(*device, 6);
  // Six frames of both (A has 6 left, B plays its first 6).
  for (int i = 0; i < 6; ++i) {
    // The results are rounded to the nearest integer, not cut off: 1000 + 1002.37 gives 2002,
    // while 1000 - 2004.75 = -1004.75 gives -1005 where truncation would give -1004.
    EXPECT_EQ(both[2 * i], 2002) << i;       // 1000 + 2000 x 0.501187
    EXPECT_EQ(both[2 * i + 1], -1005) << i;  // 1000 - 4000 x 0.501187
  }
  // A ended by itself and rewound; B has two frames left.
  uint32_t status = 99, play = 99;
  // Both variables start at 99, so the zeros expected below can only come from these calls writing
  // them.
  a->GetStatus(&status);
  a->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(play, 0u);
  EXPECT_EQ(Render(*device, 3), (std::vector<int16_t>{1002, -2005, 1002, -2005, 0, 0}));
}

// The sums are 60000 and -60000. They have to stop at the limits of the type; a plain conversion
// to 16 bits would wrap 60000 round to -5536, heard as a loud click.
TEST(AudioMixer, ClipsTheSumToSixteenBits) {
  auto device = HandDrivenDevice();
  auto a = MakeBuffer(*device, MakePcmFormat(44100, 16, 1), Pcm16({30000, -30000}));
  auto b = MakeBuffer(*device, MakePcmFormat(44100, 16, 1), Pcm16({30000, -30000}));
  a->Play(0);
  b->Play(0);
  EXPECT_EQ(Render(*device, 2), (std::vector<int16_t>{32767, 32767, -32768, -32768}));
}

// At twice the buffer's rate each output frame moves half a source frame, so the even outputs are
// source samples and the odd ones the mean of two neighbours.
TEST(AudioMixer, ResamplesAnEightBitBufferByLinearInterpolation) {
  auto device = HandDrivenDevice();
  // 22050 Hz 8-bit mono: bytes 128+10, 128+20, 128+40 are 2560, 5120, 10240.
  auto a = MakeBuffer(*device, MakePcmFormat(22050, 8, 1), {138, 148, 168, 128});
  a->Play(kAudioPlayLooping);
  std::vector<int16_t> out = Render(*device, 9);
  // The second value is (2560 + 5120) / 2 = 3840. The eighth lies between the last sample, 0, and
  // the first one again: (0 + 2560) / 2 = 1280, so a looping buffer interpolates across its end.
  // The ninth is the second pass starting.
  const std::vector<int16_t> left = {2560, 3840, 5120, 7680, 10240, 5120, 0, 1280, 2560};
  for (size_t i = 0; i < left.size(); ++i) {
    EXPECT_EQ(out[2 * i], left[i]) << i;
    EXPECT_EQ(out[2 * i + 1], left[i]) << i;
  }
  uint32_t status = 0;
  a->GetStatus(&status);
  EXPECT_EQ(status, kAudioStatusPlaying | kAudioStatusLooping);
}

// The gain is 10^(volume / 2000), so -2000 gives 0.1. The lowest volume is a special case: the
// formula would give 0.00001 for -10000, but it has to be exactly 0, true silence.
TEST(AudioMixer, VolumeGainFollowsHundredthsOfADecibel) {
  EXPECT_DOUBLE_EQ(AudioMixer::GainOf(0), 1.0);
  EXPECT_DOUBLE_EQ(AudioMixer::GainOf(-10000), 0.0);
  EXPECT_NEAR(AudioMixer::GainOf(-2000), 0.1, 1e-12);
  EXPECT_NEAR(AudioMixer::GainOf(-1494), 0.179061, 1e-6);
}

// Six bytes from offset 7 of a 10-byte buffer run over the end: bytes 7 to 9 form the first region
// and bytes 0 to 2 the second.
TEST(AudioBuffer, LockAcrossTheEndGivesTwoRegionsAndUnlockWritesBoth) {
  auto device = HandDrivenDevice();
  auto buffer = MakeBuffer(*device, MakePcmFormat(44100, 8, 1), std::vector<uint8_t>(10, 0x80));
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  ASSERT_EQ(buffer->Lock(7, 6, &p1, &n1, &p2, &n2, 0), kAudioOk);
  EXPECT_EQ(n1, 3u);
  EXPECT_EQ(n2, 3u);
  ASSERT_NE(p2, nullptr);
  // A second lock before the unlock is refused.
  void* q = nullptr;
  uint32_t m = 0;
  EXPECT_EQ(buffer->Lock(0, 1, &q, &m, nullptr, nullptr, 0), kAudioInvalidCall);
  std::memset(p1, 1, n1);
  std::memset(p2, 2, n2);
  ASSERT_EQ(buffer->Unlock(p1, n1, p2, n2), kAudioOk);

  // Locking everything reads the buffer back in storage order, so the 2s of the second region
  // stand at the front and the 1s of the first at the end.
  ASSERT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, kAudioLockEntireBuffer), kAudioOk);
  EXPECT_EQ(n1, 10u);
  EXPECT_EQ(n2, 0u);
  const auto* bytes = static_cast<const uint8_t*>(p1);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 10),
            (std::vector<uint8_t>{2, 2, 2, 0x80, 0x80, 0x80, 0x80, 1, 1, 1}));
  // Nothing was written, hence the zero lengths, but the lock still has to be given back before
  // the Lock calls below, since a locked buffer refuses another lock.
  buffer->Unlock(p1, 0, p2, 0);

  // Out of range requests.
  EXPECT_EQ(buffer->Lock(10, 1, &p1, &n1, &p2, &n2, 0), kAudioInvalidParam);
  EXPECT_EQ(buffer->Lock(0, 11, &p1, &n1, &p2, &n2, 0), kAudioInvalidParam);
  // Zero bytes is an error without the entire-buffer flag, though the same offset and size are
  // accepted with it.
  EXPECT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, 0), kAudioInvalidParam);
}

// The original is muted and moved to its third sample, yet the copy starts at 100 and at full
// volume: only the sample data is common to both.
TEST(AudioBuffer, DuplicateSharesTheDataWithItsOwnPositionAndVolume) {
  auto device = HandDrivenDevice();
  auto original = MakeBuffer(*device, MakePcmFormat(44100, 16, 1), Pcm16({100, 200, 300, 400}));
  std::unique_ptr<AudioBuffer> copy;
  ASSERT_EQ(device->DuplicateSoundBuffer(original.get(), &copy), kAudioOk);
  ASSERT_EQ(copy->Size(), 4u * 2);
  original->SetVolume(-10000);
  // Positions count bytes, not frames: 4 is the third 16-bit mono sample.
  original->SetCurrentPosition(4);
  copy->Play(0);
  EXPECT_EQ(Render(*device, 2), (std::vector<int16_t>{100, 100, 200, 200}));
  // The original's release leaves the copy's data in place.
  original.reset();
  EXPECT_EQ(Render(*device, 3), (std::vector<int16_t>{300, 300, 400, 400, 0, 0}));
}

TEST(AudioBuffer, StopKeepsThePositionAndPlayResumesThere) {
  auto device = HandDrivenDevice();
  // 400 bytes of 4-byte frames make a ring of 100 frames. The cursor stands at frame 30, byte 120,
  // after the first render, and the second one leaves it there because the buffer is stopped.
  auto buffer = MakeBuffer(*device, MakePcmFormat(44100, 16, 2), std::vector<uint8_t>(400, 0));
  buffer->Play(kAudioPlayLooping);
  Render(*device, 30);
  buffer->Stop();
  Render(*device, 30);
  uint32_t play = 0, status = 9;
  buffer->GetCurrentPosition(&play, nullptr);
  buffer->GetStatus(&status);
  EXPECT_EQ(play, 30u * 4);
  EXPECT_EQ(status, 0u);
  buffer->Play(kAudioPlayLooping);
  Render(*device, 80);  // 110 frames of a 100-frame ring
  buffer->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 10u * 4);
}

// A refused creation must leave the caller's pointer null, which is checked after four different
// bad requests and before the one that succeeds.
TEST(AudioDevice, RefusesWhatItCannotMix) {
  auto device = HandDrivenDevice();
  std::unique_ptr<AudioBuffer> buffer;
  WaveFormat bad = MakePcmFormat(44100, 24, 2);
  EXPECT_EQ(device->CreateSoundBuffer(kFlags, 100, &bad, &buffer), kAudioBadFormat);
  WaveFormat threeChannels = MakePcmFormat(44100, 16, 3);
  EXPECT_EQ(device->CreateSoundBuffer(kFlags, 100, &threeChannels, &buffer), kAudioBadFormat);
  WaveFormat good = MakePcmFormat(44100, 16, 2);
  // Three bytes do not hold even one 4-byte frame of 16-bit stereo.
  EXPECT_EQ(device->CreateSoundBuffer(kFlags, 3, &good, &buffer), kAudioInvalidParam);
  EXPECT_EQ(device->CreateSoundBuffer(kFlags, 100, nullptr, &buffer), kAudioInvalidParam);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(device->SetPrimaryFormat(bad), kAudioBadFormat);

  ASSERT_EQ(device->CreateSoundBuffer(kFlags, 100, &good, &buffer), kAudioOk);
  // Volumes run from -10000 to 0, so 1 and -10001 are the first values outside at either end.
  // Likewise position 100 is one past the last byte of a 100-byte buffer.
  EXPECT_EQ(buffer->SetVolume(1), kAudioInvalidParam);
  EXPECT_EQ(buffer->SetVolume(-10001), kAudioInvalidParam);
  EXPECT_EQ(buffer->SetCurrentPosition(100), kAudioInvalidParam);
  std::unique_ptr<AudioBuffer> fixed;
  ASSERT_EQ(device->CreateSoundBuffer(kAudioBufferStatic, 100, &good, &fixed), kAudioOk);
  EXPECT_EQ(fixed->SetVolume(-100), kAudioControlUnavailable);
}

TEST(HeadlessAudio, PlayCursorsFollowTheManualClockAndTheOutputIsCaptured) {
  // Declared before the device, the manual clock is in place when the device opens and is
  // destroyed after it.
  ScopedManualClock clock(1000);
  auto device = OpenAudioDevice(AudioBackend::Headless);
  ASSERT_NE(device, nullptr);
  // With the output at the buffer's own rate nothing is interpolated, so the captured samples can
  // be compared exactly with the ramp.
  ASSERT_EQ(device->SetPrimaryFormat(MakePcmFormat(22050, 16, 2)), kAudioOk);
  std::vector<int16_t> ramp;
  for (int i = 0; i < 22050; ++i) ramp.push_back(static_cast<int16_t>(i % 1000));
  auto buffer = MakeBuffer(*device, MakePcmFormat(22050, 16, 1), Pcm16(ramp));
  device->Mixer().StartCapture(100000);
  buffer->Play(kAudioPlayLooping);
  clock->Advance(100);
  uint32_t play = 0;
  buffer->GetCurrentPosition(&play, nullptr);
  // 100 ms at 22050 Hz is 2205 frames, of 2 bytes each in this mono buffer.
  EXPECT_EQ(play, 2205u * 2);
  clock->Advance(1000);  // past the end of the one-second ring: it wraps
  buffer->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 2205u * 2);
  std::vector<int16_t> captured = device->Mixer().TakeCapture();
  // The second step is exactly one turn of the ring and leaves the cursor where it was, so only
  // the captured length proves that those 22050 frames were played.
  ASSERT_EQ(captured.size(), (2205u + 22050u) * 2);
  // The ring's length is no multiple of 1000, so the ramp breaks off where the ring wraps and the
  // index is reduced by the ring first. Frame 22931 is frame 881 of the second turn and holds 881.
  for (size_t i = 0; i < captured.size() / 2; i += 997) {
    EXPECT_EQ(captured[2 * i], static_cast<int16_t>(i % 22050 % 1000)) << i;
    EXPECT_EQ(captured[2 * i + 1], captured[2 * i]) << i;
  }
}

TEST(HeadlessAudio, NoDeviceWhenTheMachineHasNone) {
  HeadlessAudioDevice::SetAvailable(false);
  EXPECT_EQ(OpenAudioDevice(AudioBackend::Headless), nullptr);
  // The switch is static and would outlast this test; left off, later tests could not open a
  // headless device.
  HeadlessAudioDevice::SetAvailable(true);
  EXPECT_NE(OpenAudioDevice(AudioBackend::Headless), nullptr);
  EXPECT_EQ(OpenAudioDevice(AudioBackend::None), nullptr);
}

TEST(SdlAudio, AToneGoesThroughTheRealBackendUnderTheDummyDriver) {
  auto device = OpenAudioDevice(AudioBackend::Real);
  ASSERT_NE(device, nullptr) << "SDL audio (dummy driver) did not open";
  EXPECT_STREQ(device->BackendName(), "sdl");
  const uint32_t rate = device->Mixer().OutputRate();
  // A square tone at the output rate: no resampling, so every sample is exact.
  std::vector<int16_t> tone;
  // The level changes every 50 samples, so 4000 samples hold 40 whole periods and the loop joins
  // without a break. No sample is 0, which lets the search below tell the tone from silence.
  for (int i = 0; i < 4000; ++i) tone.push_back(static_cast<int16_t>((i / 50) % 2 ? -3000 : 3000));
  auto buffer = MakeBuffer(*device, MakePcmFormat(rate, 16, 1), Pcm16(tone));
  device->Mixer().StartCapture(rate);
  buffer->Play(kAudioPlayLooping);
  std::vector<int16_t> captured;
  // SDL pulls the sound in real time, so the test polls on the steady clock and gives up after
  // five seconds instead of hanging.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    std::vector<int16_t> more = device->Mixer().TakeCapture();
    captured.insert(captured.end(), more.begin(), more.end());
    // 16000 samples are the 8000 frames compared below; the other 4096 leave room for silence
    // captured before the tone began.
    if (captured.size() >= 2 * 8000 + 4096) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  buffer->Stop();
  size_t start = 0;
  while (start < captured.size() && captured[start] == 0) ++start;
  // The loop below reads up to start + 15999, so this has to stop the test when too little was
  // captured.
  ASSERT_LT(start + 2 * 8000, captured.size()) << "the callback did not play the tone";
  // 8000 frames are two passes over the tone, so the join of the loop is compared as well.
  for (size_t i = 0; i < 8000; ++i) {
    ASSERT_EQ(captured[start + 2 * i], tone[i % tone.size()]) << i;
    ASSERT_EQ(captured[start + 2 * i + 1], tone[i % tone.size()]) << i;
  }
  uint32_t play = 0;
  buffer->GetCurrentPosition(&play, nullptr);
  EXPECT_LT(play, 8000u);
}

// A machine without a sound card, as the sound library sees it: ALSA with a
// configuration that names no device. Opened as the game opens it, the
// device is probed once: the library's complaints stay off standard error,
// the debugger output gets one line, and this open and the next get the
// silent device.
TEST(SdlAudio, WithoutASoundCardTheGameGetsTheSilentDeviceAfterOneQuietProbe) {
  // An earlier open may have left a remembered result, and then the first open here would not
  // probe.
  ForgetAudioDeviceProbe();
  // The process id keeps test processes running side by side from sharing, or removing, each
  // other's file.
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("mrv-no-sound-" + std::to_string(getpid()));
  std::ofstream(config) << "# no devices\n";
  testing_support::ScopedEnv env;
  env.Set("MRV_HEADLESS", "0");
  env.Set("MRV_AUDIO", nullptr);
  // SDL picks its driver by this variable and ALSA reads its configuration from the path below, so
  // both have to be set before the first open.
  env.Set("SDL_AUDIODRIVER", "alsa");
  env.Set("ALSA_CONFIG_PATH", config.c_str());
  DebugOutputCapture debug;
  // The capture redirects the standard error descriptor itself, so it also catches what a C
  // library prints there. It encloses just the two opens.
  testing::internal::CaptureStderr();
  auto first = OpenAudioDevice();
  auto second = OpenAudioDevice();
  const std::string err = testing::internal::GetCapturedStderr();
  std::filesystem::remove(config);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(first->BackendName(), "headless");
  EXPECT_STREQ(second->BackendName(), "headless");
  EXPECT_EQ(err, "");
  const std::vector<std::string> lines = debug.Texts();
  // Two opens and a single line: the second one reported no probe of its own.
  ASSERT_EQ(lines.size(), 1u) << debug.All();
  // rfind at position 0 is a test for a prefix. The reason inside the parentheses is left
  // unchecked, as its wording comes from below.
  EXPECT_EQ(lines[0].rfind("No sound device (", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("): the game runs without sound\r\n"), std::string::npos) << lines[0];
  ForgetAudioDeviceProbe();  // for the tests after this one
}

}  // namespace
