/*
 * Checks Mp3StreamDecoder's output byte by byte, with mpg123 as the reference for the samples. The
 * output starts with 44 bytes that hold a wave header when the stream ends as Complete and filler
 * when it ends otherwise; samples decoded before a bad frame stay behind the filler. The fixture's
 * decoder takes several streams in one test, so each decode must start afresh. The last test plays
 * a stream through the headless device, with a second thread decoding while the test moves the
 * clock.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <vector>

#include "audio/Mp3StreamDecoder.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/process/DebugOutput.h"
#include "platform/time/Clock.h"
#include "tests/audio/Mp3Fixtures.h"
#include "tools/Mp3Encoder.h"
#include "tools/Mpg123Reference.h"

namespace {

using testing_support::ExpectedWaveHeader;
using testing_support::MonoStream;
using testing_support::StereoStream;

// The parentheses matter: braces would make a vector of the two bytes 44 and 10.
const std::vector<uint8_t> kFiller(44, 0x0A);

// An output shorter than 44 bytes comes back whole, so the comparison fails instead of reading
// past its end.
std::vector<uint8_t> Head(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.begin() + std::min<size_t>(44, bytes.size())};
}

class Mp3StreamDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    decoder_.SetDecoderOptions();
    ASSERT_TRUE(decoder_.AllocDecoderState());
  }
  Mp3StreamDecoder decoder_;
  std::vector<uint8_t> out_;
  platform::DebugOutputCapture debug_;
};

TEST_F(Mp3StreamDecoderTest, AStreamDecodesToItsHeaderAndEveryFramesSamples) {
  const struct {
    const std::vector<uint8_t>& stream;
    uint16_t channels;
    uint32_t rate;
    uint32_t samplesPerFrame;
  } cases[] = {{StereoStream(), 2, 44100, 1152}, {MonoStream(), 1, 22050, 576}};
  for (const auto& c : cases) {
    const size_t frames = tools::Mp3FramesOf(c.stream).size();
    ASSERT_GT(frames, 5u);
    ASSERT_EQ(decoder_.DecodeMp3ToMemory(c.stream.data(), c.stream.size(), &out_),
              Mp3StreamEnd::Complete);
    // A stereo frame gives 1152 * 2 * 2 = 4608 bytes and a mono frame 576 * 2 = 1152.
    const uint32_t dataBytes = static_cast<uint32_t>(frames * c.samplesPerFrame * c.channels * 2);
    EXPECT_EQ(Head(out_), ExpectedWaveHeader(c.channels, c.rate, dataBytes)) << c.rate;
    ASSERT_EQ(out_.size(), 44u + dataBytes);
    EXPECT_TRUE(
        std::equal(out_.begin() + 44, out_.end(), tools::DecodeWithMpg123(c.stream).begin()))
        << c.rate;
  }
  EXPECT_EQ(debug_.All(), "");
}

TEST_F(Mp3StreamDecoderTest, AnMpeg25StreamGivesTheFillerAndNoSamples) {
  const std::vector<uint8_t> stream =
      tools::EncodeMp3({11025, 16, 1}, tools::GenerateTone({11025, 16, 1}, 300, 300), 16);
  // Bits 3 and 4 of the second header byte hold the MPEG version, and 0 is MPEG-2.5. Without this
  // check another choice by the encoder would leave the case untested.
  ASSERT_EQ((stream[1] >> 3) & 3, 0);  // libmp3lame writes 11025 Hz as MPEG-2.5
  EXPECT_EQ(decoder_.DecodeMp3ToMemory(stream.data(), stream.size(), &out_),
            Mp3StreamEnd::Mpeg25Sync);
  EXPECT_EQ(out_, kFiller);
  EXPECT_EQ(debug_.All(), "");
}

TEST_F(Mp3StreamDecoderTest, AFrameThatCantBeDecodedEndsTheStreamBehindTheFiller) {
  const std::vector<tools::Mp3FrameSpan> frames = tools::Mp3FramesOf(StereoStream());
  ASSERT_GT(frames.size(), 12u);
  // Index 9 is the tenth frame, so nine whole frames come before the damage.
  const size_t tenth = frames[9].offset;
  const struct {
    const char* why;
    size_t at;
    uint8_t mask, value;
  } cases[] = {
      {"bitrate index 15", 2, 0xF0, 0xF0}, {"bitrate index 0", 2, 0xF0, 0x00},
      {"rate index 3", 2, 0x0C, 0x0C},     {"another rate (48000)", 2, 0x0C, 0x04},
      {"a single channel", 3, 0xC0, 0xC0}, {"layer II", 1, 0x06, 0x04},
  };
  const size_t nineFrames = 9u * 1152 * 2 * 2;
  for (const auto& c : cases) {
    std::vector<uint8_t> stream = StereoStream();
    // Only the masked bits change: a byte of 0x92 with mask and value 0xF0 becomes 0xF2, which
    // keeps the rate and padding bits. Each case starts from a fresh copy, so the damages do not
    // add up.
    stream[tenth + c.at] = static_cast<uint8_t>((stream[tenth + c.at] & ~c.mask) | c.value);
    // A capture for each case, so the text must appear exactly once for every bad stream.
    platform::DebugOutputCapture debug;
    EXPECT_EQ(decoder_.DecodeMp3ToMemory(stream.data(), stream.size(), &out_),
              Mp3StreamEnd::BadFrame)
        << c.why;
    EXPECT_EQ(Head(out_), kFiller) << c.why;
    ASSERT_EQ(out_.size(), 44 + nineFrames) << c.why;
    // Decoded from the undamaged stream; the nine frames kept must equal its beginning.
    const std::vector<uint8_t> reference = tools::DecodeWithMpg123(StereoStream());
    EXPECT_TRUE(std::equal(out_.begin() + 44, out_.end(), reference.begin())) << c.why;
    EXPECT_EQ(debug.All(), " error. blip.\n") << c.why;
  }
}

TEST_F(Mp3StreamDecoderTest, AStreamCutInsideItsLastFrameKeepsItsWholeFramesAndReadsNoFurther) {
  const std::vector<tools::Mp3FrameSpan> frames = tools::Mp3FramesOf(MonoStream());
  const size_t cut = frames.back().offset + frames.back().bytes / 2;
  // The stream ends right where an unreadable page begins.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Rounds the cut up to whole pages. With pages of 4096 and a cut at 5000, room is 8192 and the
  // stream starts at 3192, so its last byte is the last readable one and a read beyond it faults.
  const size_t room = (cut + page - 1) / page * page;
  auto* base = static_cast<uint8_t*>(
      mmap(nullptr, room + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(base, MAP_FAILED);
  ASSERT_EQ(mprotect(base + room, page, PROT_NONE), 0);
  uint8_t* stream = base + room - cut;
  std::memcpy(stream, MonoStream().data(), cut);
  EXPECT_EQ(decoder_.DecodeMp3ToMemory(stream, cut, &out_), Mp3StreamEnd::Complete);
  // The half frame at the end gives no samples, hence one frame fewer.
  const uint32_t dataBytes = static_cast<uint32_t>((frames.size() - 1) * 576 * 2);
  EXPECT_EQ(Head(out_), ExpectedWaveHeader(1, 22050, dataBytes));
  EXPECT_EQ(out_.size(), 44u + dataBytes);
  // Cut inside the next header too: the same frames.
  EXPECT_EQ(decoder_.DecodeMp3ToMemory(stream, frames.back().offset + 2, &out_),
            Mp3StreamEnd::Complete);
  // Two of the header's four bytes are left. The bytes behind this shorter cut are readable, so
  // here only the given length keeps the decoder from using them.
  EXPECT_EQ(out_.size(), 44u + dataBytes);
  munmap(base, room + page);
}

TEST_F(Mp3StreamDecoderTest, MemReadStopsAtTheEndOfItsSource) {
  const uint8_t source[6] = {1, 2, 3, 4, 5, 6};
  uint8_t into[6] = {};
  // The arguments after the buffer are an item size and a count, as with fread, and the answer is
  // the number of items: 2 items of 2 bytes use up four of the six. The refused read of 3 bytes
  // must leave the position alone, so the next one still gets 5 and 6.
  decoder_.MemReadSetSource(source, sizeof source);
  EXPECT_EQ(decoder_.MemRead(into, 2, 2), 2u);
  EXPECT_EQ(into[3], 4);
  EXPECT_EQ(decoder_.MemRead(into, 3, 1), 0u);  // only two are left: nothing is read
  EXPECT_EQ(decoder_.MemRead(into, 1, 2), 2u);
  EXPECT_EQ(into[1], 6);
  EXPECT_EQ(decoder_.MemRead(into, 1, 1), 0u);
  // An empty stream has no sync: the header with no samples.
  EXPECT_EQ(decoder_.DecodeMp3ToMemory(source, 0, &out_), Mp3StreamEnd::Complete);
  EXPECT_EQ(out_.size(), 44u);
  EXPECT_EQ(std::string(out_.begin(), out_.begin() + 4), "RIFF");
}

TEST(Mp3Playback, ADecodedStreamPlaysThroughTheBackEndOnTheSoundDevice) {
  platform::ScopedManualClock clock;
  auto device = platform::OpenAudioDevice(platform::AudioBackend::Headless);
  ASSERT_NE(device, nullptr);
  device->Mixer().StartCapture(44100 * 2);
  Mp3StreamDecoder decoder;
  decoder.SetDecoderOptions({true, device.get()});
  std::vector<uint8_t> out;
  // Decoding blocks while the device plays, so it needs its own thread; on this one nobody would
  // be left to move the clock.
  auto decoding = std::async(std::launch::async, [&] {
    return decoder.DecodeMp3ToMemory(StereoStream().data(), StereoStream().size(), &out);
  });
  // The back end waits on the clock while its blocks play. Time moves only
  // while it waits, so the paused device renders no silence however slowly
  // the decoder queues the first blocks.
  ASSERT_TRUE(clock->AdvanceUntil(
      [&] { return decoding.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
      10, 60000));
  ASSERT_EQ(decoding.get(), Mp3StreamEnd::Complete);
  const std::vector<int16_t> played = device->Mixer().TakeCapture();
  // The device plays silence until the stream starts; from its first sound
  // on, every sample in order.
  auto sample = [&](size_t i) {
    // Samples are 16-bit little-endian behind the 44 header bytes: sample 1 comes from bytes 46
    // and 47.
    return static_cast<int16_t>(out[44 + 2 * i] | (out[45 + 2 * i] << 8));
  };
  const size_t samples = (out.size() - 44) / 2;
  // Zeros at the start of the stream look the same as the device's silence, so both sides are
  // lined up at their first sample that is not zero.
  size_t first = 0;
  while (first < samples && sample(first) == 0) ++first;
  size_t start = 0;
  while (start < played.size() && played[start] == 0) ++start;
  // An output of nothing but zeros would leave the loop below with nothing to compare.
  ASSERT_LT(first, samples);
  // The capture must hold samples - first values from start on, written without a subtraction.
  // With first 10, samples 100 and start 50 it needs at least 140.
  ASSERT_GE(played.size() + first, start + samples);
  for (size_t i = first; i < samples; ++i)
    ASSERT_EQ(played[start + i - first], sample(i)) << "sample " << i;
}

}  // namespace
