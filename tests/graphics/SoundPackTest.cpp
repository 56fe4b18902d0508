/*
 * Builds sound packs, some with the pack writer and some from hand-made bytes, and reads them back
 * through the global TheSoundPack. A request by name loads the directory if it is not loaded yet
 * and gives an entry number, counted from 1 with 0 for none, and a description that its users
 * share until the last release. ReadSound then takes that number. Since a loaded directory
 * outlives a test, the fixture unloads it before and after, and a test that replaces the file of a
 * loaded pack must unload first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/packs/MemMapFile.h"
#include "graphics/packs/ScrambledFileWriter.h"
#include "graphics/packs/SoundPack.h"
#include "platform/files/GameFiles.h"
#include "tests/support/HexBytes.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoSounds.h"
#include "tools/SoundPackWriter.h"
#include "tools/SoundSynth.h"

namespace {

using testing_support::TempGameFolder;
using tools::SoundPackSound;

// Without i / 4096 the bytes would repeat every 256, so all 4096-byte pages would look alike and a
// read from the wrong page could pass.
std::vector<uint8_t> Pattern(size_t n, uint8_t salt) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + salt + i / 4096);
  return v;
}

class SoundPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheSoundPack.Unload();
    ASSERT_TRUE(platform::CreateGameFolder("Game Files"));
  }
  void TearDown() override { TheSoundPack.Unload(); }
  // Takes the unscrambled image, so a test can set each directory byte itself.
  void WritePlain(const std::vector<uint8_t>& plain) {
    ASSERT_TRUE(ScrambledFileWriter::WriteFile(SoundPack::kFileName, plain));
  }

  TempGameFolder folder_;
};

TEST_F(SoundPackTest, TheWriterLaysOutCountDirectoryAndData) {
  const std::vector<SoundPackSound> sounds = {
      {"Ab", 22050, 8, {1, 2, 3}},
      {"ab", 11025, 16, {4, 5, 6, 7}},
  };
  // The directory is 4 + 2 * 14 = 32 bytes (1 + 2 for the name, then 4 + 4 + 2 + 1), so the data
  // begins at 32 and the second sound at 32 + 3 = 35. Numbers are little-endian: 22050 is 0x5622,
  // stored as 22 56.
  const std::vector<uint8_t> expected = {
      0x02, 0x00, 0x00, 0x00,                          // two entries
      0x02, 'A',  'b',                                 // name
      0x20, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // data at 32, 3 bytes
      0x22, 0x56, 0x08,                                // 22050 Hz, 8 bits
      0x02, 'a',  'b',                                 //
      0x23, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,  // data at 35, 4 bytes
      0x11, 0x2B, 0x10,                                // 11025 Hz, 16 bits
      1,    2,    3,    4,    5,    6,    7,
  };
  EXPECT_EQ(tools::BuildSoundPackImage(sounds), expected);

  // Stored scrambled: the file differs from the plain bytes and reads back through the reader.
  ASSERT_TRUE(tools::WriteSoundPack(sounds));
  const auto stored = platform::ReadGameFile(SoundPack::kFileName);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), expected.size());
  EXPECT_NE(*stored, expected);
  MemMapFile reader;
  reader.Open(SoundPack::kFileName);
  std::vector<uint8_t> plain(expected.size());
  reader.Read(plain.data(), static_cast<uint32_t>(plain.size()), 0);
  EXPECT_EQ(plain, expected);
}

TEST_F(SoundPackTest, TheFirstOfTwoEntriesWithOneNameIsFoundAndSharedUntilReleased) {
  ASSERT_TRUE(tools::WriteSoundPack({{"Ab", 22050, 8, {1, 2, 3}},
                                     {"ab", 11025, 16, {4, 5, 6, 7}},
                                     {"Other", 44100, 16, {8, 9}}}));
  TraceCapture trace;
  SoundInfo* info = nullptr;
  // Both "Ab" and "ab" match, as case is ignored; the lower entry wins, so the 8-bit sound must
  // come back.
  const uint32_t entry = TheSoundPack.GetSound("AB", &info);
  ASSERT_NE(entry, 0u);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(TheSoundPack.EntryName(entry), "Ab");
  EXPECT_EQ(info->sampleRate, 22050);
  EXPECT_EQ(info->bitsPerSample, 8);
  EXPECT_EQ(info->dataSize, 3u);
  EXPECT_EQ(TheSoundPack.EntryCount(), 3u);
  EXPECT_EQ(trace.Text().find("Get OLD Sound"), std::string::npos);

  SoundInfo* again = nullptr;
  EXPECT_EQ(TheSoundPack.GetSound("ab", &again), entry);
  EXPECT_EQ(again, info);
  EXPECT_NE(trace.Text().find("Get OLD Sound\r\n"), std::string::npos);
  EXPECT_EQ(TheSoundPack.UseCount(entry), 2u);

  TheSoundPack.ReleaseSound(entry);
  EXPECT_EQ(TheSoundPack.UseCount(entry), 1u);
  TheSoundPack.ReleaseSound(entry);
  EXPECT_EQ(TheSoundPack.UseCount(entry), 0u);
  // Freed: the next request builds a new description and traces nothing old.
  TraceCapture later;
  EXPECT_EQ(TheSoundPack.GetSound("Ab", &info), entry);
  EXPECT_EQ(later.Text().find("Get OLD Sound"), std::string::npos);
  TheSoundPack.ReleaseSound(entry);
  TheSoundPack.ReleaseSound(0);  // "no entry" is harmless
}

TEST_F(SoundPackTest, RangedReadsStayInsideTheirSound) {
  // The first sound crosses several 4096-byte key pages.
  const std::vector<uint8_t> first = Pattern(9000, 1);
  const std::vector<uint8_t> second = Pattern(300, 99);
  ASSERT_TRUE(tools::WriteSoundPack({{"Long", 22050, 16, first}, {"Next", 22050, 16, second}}));
  SoundInfo* info = nullptr;
  const uint32_t entry = TheSoundPack.GetSound("Long", &info);
  ASSERT_NE(entry, 0u);

  std::vector<uint8_t> got(500);
  EXPECT_EQ(TheSoundPack.ReadSound(entry, 0, 1000, 500, got.data()), entry);
  EXPECT_EQ(got, std::vector<uint8_t>(first.begin() + 1000, first.begin() + 1500));
  // Bytes 4000 to 4499 of the sound lie at 4036 to 4535 in the file, behind a 36-byte directory,
  // so this read crosses the page border at 4096.
  EXPECT_EQ(TheSoundPack.ReadSound(entry, 0, 4000, 500, got.data()), entry);
  EXPECT_EQ(got, std::vector<uint8_t>(first.begin() + 4000, first.begin() + 4500));

  // Past the end: the sound's last bytes, then zeros, never the next sound's bytes.
  std::vector<uint8_t> tail(200, 0xEE);
  // The sound ends at 9000, so 100 bytes are real and 100 are zeros, though the next sound's bytes
  // follow at once in the file.
  TheSoundPack.ReadSound(entry, 0, 8900, 200, tail.data());
  std::vector<uint8_t> expected(first.begin() + 8900, first.end());
  expected.resize(200, 0);
  EXPECT_EQ(tail, expected);
  std::vector<uint8_t> beyond(10, 0xEE);
  // Starting at the very end returns 0 like an unknown entry, but the buffer is still zeroed, not
  // left at 0xEE.
  EXPECT_EQ(TheSoundPack.ReadSound(entry, 0, 9000, 10, beyond.data()), 0u);
  EXPECT_EQ(beyond, std::vector<uint8_t>(10, 0));
  // No entry: nothing is read.
  EXPECT_EQ(TheSoundPack.ReadSound(0, 0, 0, 10, beyond.data()), 0u);
  EXPECT_EQ(TheSoundPack.ReadSound(7, 0, 0, 10, beyond.data()), 0u);
  TheSoundPack.ReleaseSound(entry);
}

TEST_F(SoundPackTest, AnUnknownNameTracesTheDirectoryAndEndsTheGame) {
  ASSERT_TRUE(tools::WriteSoundPack({{"Ab", 22050, 8, {1, 2, 3}}, {"Cd", 22050, 8, {4}}}));
  TraceCapture trace;
  // A non-null start value shows that GetSound itself clears the pointer; it is never
  // dereferenced.
  SoundInfo* info = reinterpret_cast<SoundInfo*>(1);
  EXPECT_EQ(TheSoundPack.GetSound("Missing Sound", &info), 0u);
  EXPECT_EQ(info, nullptr);
  EXPECT_NE(trace.Text().find("Error With Sound ID : Missing Sound.\r\nDebug Info ---\r\n NbIndex "
                              "[2] \r\nAb\r\nCd\r\n"),
            std::string::npos);
  // An unknown name does not throw: GetSound returns 0 and records the exit in this shared object,
  // which is reset at the end so that later tests do not find the request.
  EXPECT_EQ(TheThreadControl.ExitKind(), 1);
  EXPECT_EQ(TheThreadControl.ExitMessage(),
            "Unexpected Error: Please send an E-Mail to support@localhost with the file "
            "Client?.GP attached and the following comment in the message body: \"Cannot Find "
            "Missing Sound.\"");
  EXPECT_EQ(QuitFlag.load(), 1);
  TheThreadControl.ResetForTest();
}

// The label what names the case in a failure through SCOPED_TRACE; plain is the file before
// scrambling.
struct BadPack {
  const char* what;
  std::vector<uint8_t> plain;
};

TEST_F(SoundPackTest, AMalformedPackLoadsNothing) {
  // In order: 16 entries are claimed in 14 bytes, where even a nameless entry takes 12; the second
  // entry has 5 of its 13 bytes; the sound runs from 17 to 81 in a file of 18; the four-byte count
  // has only two bytes.
  const std::vector<BadPack> cases = {
      {"count larger than the file can hold", {0x10, 0, 0, 0, 1, 'A', 0, 0, 0, 0, 0, 0, 0, 0}},
      {"directory cut short",
       {0x02, 0,   0,   0,   20,  'L',  'o',  'n', 'g', 'e', 'r', ' ', 'n', 'a',
        'm',  'e', ' ', 'o', 'f', ' ',  't',  'w', 'e', 'n', 't', 0,   0,   0,
        0,    1,   0,   0,   0,   0x22, 0x56, 8,   1,   'B', 0,   0,   0}},
      {"data outside the file",
       {0x01, 0, 0, 0, 1, 'A', 0x11, 0, 0, 0, 0x40, 0, 0, 0, 0x22, 0x56, 8, 0xAA}},
      {"shorter than a count", {0x01, 0}},
  };
  for (const BadPack& c : cases) {
    SCOPED_TRACE(c.what);
    WritePlain(c.plain);
    TheSoundPack.Unload();
    SoundInfo* info = nullptr;
    // The first request does the loading, so the error comes out of GetSound. Nothing half read
    // may remain, or the next request would search it instead of loading again.
    EXPECT_THROW(TheSoundPack.GetSound("A", &info), MemMapFileError);
    EXPECT_FALSE(TheSoundPack.IsLoaded());
    EXPECT_EQ(TheSoundPack.EntryCount(), 0u);
  }
  // Once the file is right, the next request loads it.
  WritePlain({0x01, 0, 0, 0, 1, 'A', 0x11, 0, 0, 0, 1, 0, 0, 0, 0x22, 0x56, 8, 0xAA});
  SoundInfo* info = nullptr;
  const uint32_t entry = TheSoundPack.GetSound("a", &info);
  ASSERT_NE(entry, 0u);
  uint8_t byte = 0;
  TheSoundPack.ReadSound(entry, 0, 0, 1, &byte);
  EXPECT_EQ(byte, 0xAA);
  TheSoundPack.ReleaseSound(entry);
}

// The directory of a pack found by fuzzing: "Hit", then a name of ten bytes
// whose fifth is zero, then an empty name.
TEST_F(SoundPackTest, ANameEndsAtItsFirstZeroByte) {
  std::vector<uint8_t> plain = testing_support::FromHex(
      "03000000034869743c000000900100002256100ad36f4001000203000000000000000000000000"
      "00000000000000000000000000");
  // Zeros fill the rest, so that the 0x190 bytes of "Hit" at 0x3c lie inside the file.
  plain.resize(0x3c + 0x190);
  WritePlain(plain);
  TheSoundPack.LoadIndex();
  ASSERT_EQ(TheSoundPack.EntryCount(), 3u);
  // Four bytes remain of the ten, yet the reader must step over all ten to find the third entry.
  EXPECT_EQ(TheSoundPack.EntryName(2), "\xd3o@\x01");
  for (uint32_t entry = 1; entry <= 3; ++entry) {
    SCOPED_TRACE(entry);
    SoundInfo* info = nullptr;
    EXPECT_EQ(TheSoundPack.GetSound(TheSoundPack.EntryName(entry).c_str(), &info), entry);
    EXPECT_NE(info, nullptr);
    TheSoundPack.ReleaseSound(entry);
  }
}

TEST_F(SoundPackTest, AMissingPackThrowsOutOfTheFirstRequest) {
  SoundInfo* info = nullptr;
  EXPECT_THROW(TheSoundPack.GetSound("A", &info), MemMapFileError);
  EXPECT_FALSE(TheSoundPack.IsLoaded());
}

TEST_F(SoundPackTest, GeneratedSoundsHaveTheirShape) {
  const auto tone = tools::GenerateTone({22050, 16, 2}, 440, 100);
  // 100 ms at 22050 Hz are 2205 frames, each of 2 channels * 2 bytes.
  EXPECT_EQ(tone.size(), 2205u * 4);
  const auto noise = tools::GenerateNoise({11025, 8, 1}, 7, 1000);
  EXPECT_EQ(noise.size(), 11025u);
  EXPECT_EQ(noise, tools::GenerateNoise({11025, 8, 1}, 7, 1000));
  EXPECT_NE(noise, tools::GenerateNoise({11025, 8, 1}, 8, 1000));
  // A 16-bit tone starts at 0 and its channels agree.
  EXPECT_EQ(tone[0], 0);
  EXPECT_EQ(tone[1], 0);
  // Bytes 4 and 5 are the left sample of the second frame, 6 and 7 the right one.
  EXPECT_EQ(tone[4], tone[6]);
  EXPECT_EQ(tone[5], tone[7]);
}

TEST_F(SoundPackTest, TheDemoPackHoldsEverySoundTheClientAsksForAtStart) {
  const auto sounds = tools::DemoSounds();
  ASSERT_TRUE(tools::WriteSoundPack(sounds));
  for (const char* name :
       {"Boss Music", "Outdoors Music", "Forest Music", "Dungeons Music", "Caverns Music",
        "Sadness Music", "Open Box", "Vampire Dying", "Equip"}) {
    SCOPED_TRACE(name);
    SoundInfo* info = nullptr;
    const uint32_t entry = TheSoundPack.GetSound(name, &info);
    ASSERT_NE(entry, 0u);
    // Music is streamed through a two-second ring of 44100 Hz 16-bit stereo.
    if (std::string(name).find("Music") != std::string::npos) {
      EXPECT_EQ(info->sampleRate, 44100);
      // 2 s * 44100 Hz * 2 channels * 2 bytes = 352800, so a shorter sound could not fill the ring
      // once.
      EXPECT_GE(info->dataSize, 352800u);
    }
    TheSoundPack.ReleaseSound(entry);
  }
}

}  // namespace
