/*
 * Checks the writing and reading of WAVE headers. MakeWaveHeader's output is first compared with
 * literal bytes, then serves as the sound base that the other tests extend or damage before they
 * pass it to ReadWaveImage.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/LittleEndian.h"
#include "platform/audio/WaveFile.h"

namespace {

using namespace platform;

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(WaveFile, TheHeaderStatesTheFormatAndTheLengths) {
  // Numbers are little-endian. The RIFF length is 36 + 1000 = 0x040C, and the byte rate is 22050 *
  // 4 = 88200 = 0x15888.
  const auto h = MakeWaveHeader(MakePcmFormat(22050, 16, 2), 1000);
  const std::vector<uint8_t> expected = {
      'R',  'I', 'F', 'F', 0x0C, 0x04, 0,   0,   'W', 'A',  'V',  'E',  'f', 'm',  't',
      ' ',  16,  0,   0,   0,    1,    0,   2,   0,   0x22, 0x56, 0,    0,   0x88, 0x58,
      0x01, 0,   4,   0,   16,   0,    'd', 'a', 't', 'a',  0xE8, 0x03, 0,   0};
  EXPECT_EQ(std::vector<uint8_t>(h.begin(), h.end()), expected);
}

TEST(WaveFile, ReadsChunksInAnyOrderAndKeepsTheFramesThatAreThere) {
  // An odd-length chunk (padded) before "fmt ", then a data chunk that claims
  // more than the file holds: 7 bytes of stereo 16-bit give one whole frame.
  std::vector<uint8_t> file = Bytes("RIFF");
  // A RIFF length of 0 does not stop the reader.
  AppendLe32(file, 0);
  for (uint8_t b : Bytes("WAVELIST")) file.push_back(b);
  AppendLe32(file, 3);
  for (uint8_t b : Bytes("abc")) file.push_back(b);
  file.push_back(0);
  const auto header = MakeWaveHeader(MakePcmFormat(44100, 16, 2), 400);
  // Leaves out the 12 bytes of RIFF, length and WAVE already written above.
  file.insert(file.end(), header.begin() + 12, header.end());
  for (int i = 0; i < 7; ++i) file.push_back(static_cast<uint8_t>(i));
  const auto image = ReadWaveImage(file.data(), file.size());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->format.samplesPerSec, 44100u);
  EXPECT_EQ(image->format.channels, 2);
  EXPECT_EQ(image->format.blockAlign, 4);
  EXPECT_EQ(image->dataOffset, file.size() - 7);
  EXPECT_EQ(image->dataBytes, 4u);
  // Only the headers in hand, the rest on disk.
  const auto partial = ReadWaveImage(file.data(), file.size() - 7, 1000);
  ASSERT_TRUE(partial.has_value());
  EXPECT_EQ(partial->dataBytes, 400u);
}

TEST(WaveFile, RefusesWhatIsNotPcmOfEightOrSixteenBits) {
  const auto good = MakeWaveHeader(MakePcmFormat(11025, 8, 1), 0);
  // Each case changes one byte of a header that is accepted as it stands, so that byte alone
  // causes the refusal.
  struct Case {
    const char* why;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"not RIFF", 0, 'X'},      {"not WAVE", 8, 'X'}, {"compressed", 20, 2},
      {"three channels", 22, 3}, {"24 bits", 34, 24},  {"no data chunk", 36, 'X'},
      {"fmt too short", 16, 12},
  };
  EXPECT_TRUE(ReadWaveImage(good.data(), good.size()).has_value());
  for (const Case& c : cases) {
    auto bytes = good;
    bytes[c.at] = c.value;
    EXPECT_FALSE(ReadWaveImage(bytes.data(), bytes.size()).has_value()) << c.why;
  }
  // RIFF, length and WAVE take 12 bytes; 11 cannot hold them.
  EXPECT_FALSE(ReadWaveImage(good.data(), 11).has_value());
  // A chunk that runs past the image.
  auto bytes = good;
  // Renames the data chunk and claims 255 bytes. Only a data chunk may be cut short; another one
  // that overruns is refused.
  bytes[36] = 'X';
  bytes[40] = 0xFF;
  EXPECT_FALSE(ReadWaveImage(bytes.data(), bytes.size()).has_value());
}

}  // namespace
