/*
 * Builds sound packs from generated archives and checks what the build writes, reports and leaves
 * behind. A marker file says that a build is due. The build then writes a directory and the
 * sounds' data, decodes MP3 streams to wave data, scrambles the bytes by their position and
 * deletes the marker once the pack is complete. Failed and stopped builds return 0 and keep the
 * marker, so that a later call tries again. The thread control and the loaded pack are global,
 * which is why the fixture resets them before and after a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "audio/SoundArchive.h"
#include "audio/SoundPackBuilder.h"
#include "core/LittleEndian.h"
#include "core/ThreadControl.h"
#include "graphics/packs/MemMapFile.h"
#include "graphics/packs/SoundPack.h"
#include "platform/files/GameFiles.h"
#include "tests/audio/Mp3Fixtures.h"
#include "tests/support/TempGameFolder.h"
#include "tools/Mp3Encoder.h"
#include "tools/Mpg123Reference.h"
#include "tools/SoundArchiveWriter.h"

namespace {

using Outcome = SoundPackBuildResult::Outcome;
using testing_support::ExpectedWaveHeader;
using testing_support::MonoStream;
using testing_support::StereoStream;
using tools::ArchiveSound;

// Byte i is i * step + 1 modulo 256, so data read from a shifted place does not match. With step 7
// the bytes run 1, 8, 15 up to 253 and go on with 4.
std::vector<uint8_t> Pattern(size_t n, uint8_t step) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * step + 1);
  return bytes;
}

// A pad that puts the 100-byte entry at 4094, two streams (the stereo one
// declared as 11025 Hz, 8 bits) and an entry without data. The pack's
// directory is 4 + (3 + 12) + (7 + 12) + (6 + 12) + (4 + 12) + (7 + 12) = 91
// bytes, the index's 96 = 91 + 5.
std::vector<ArchiveSound> Sounds() {
  // The pad's 4003 bytes run from 91 to 4094, so "Hundred" has two bytes before 4096 and 98 from
  // there on. "Nothing" declares offset 1234 and size 5678 but brings no bytes.
  return {
      tools::PlainSound("Pad", {22050, 16, 1}, Pattern(4094 - 91, 3)),
      tools::PlainSound("Hundred", {11025, 8, 1}, Pattern(100, 7)),
      {"Stereo", 11025, 8, SoundArchiveEntry::kTypeMp3, StereoStream()},
      {"Mono", 22050, 16, SoundArchiveEntry::kTypeMp3, MonoStream()},
      {"Nothing", 8000, 8, 2, {}, 1234, 5678},
  };
}

// The least free space with which a build starts; one byte less is refused.
constexpr uint64_t kEnough = 90000000;

class SoundPackBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheThreadControl.ResetForTest();
    TheSoundPack.Unload();
    // Also puts the marker in place. A test that builds twice has to write the archives again,
    // because a complete build deletes the marker and the next call would find nothing to do.
    ASSERT_TRUE(tools::WriteSoundArchives(Sounds()));
    // Reads free_ when the build asks for it, so a test can change the space after SetUp without
    // setting the option again.
    options_.freeBytes = [this] { return free_; };
  }
  void TearDown() override {
    TheSoundPack.Unload();
    TheThreadControl.ResetForTest();
  }

  // With 0 as the first argument the build goes ahead if the marker is there; with 1 it ends at
  // once as MemoryAvailable.
  int Build() { return BuildSoundPack(0, options_, &result_); }
  // The pack as stored, and descrambled.
  std::string Stored() { return folder_.ReadHostFile("Game Files/MRVGameFile.VSB"); }
  // Scrambling is an exclusive or with a key chosen by position, so a second pass from position 0
  // over the stored bytes gives the plain ones.
  std::vector<uint8_t> Plain() {
    const std::string stored = Stored();
    std::vector<uint8_t> plain(stored.begin(), stored.end());
    MemMapFile::Scramble(MemMapFile::PackKeys(), plain.data(), plain.size(), 0);
    return plain;
  }
  bool MarkerKept() { return folder_.HostFileExists("Game Files/MD.MD"); }
  // Field `at` (bytes after the name) of index entry `entry`.
  size_t IndexField(const std::string& index, size_t entry, size_t at) {
    // An index entry takes 13 bytes plus its name: the length byte, the name and 12 bytes of
    // fields. For entry 1 and at = 4, p moves from 4 past "Pad" to 20, and 20 + 1 + 7 + 4 = 32 is
    // where the size of "Hundred" is stored.
    size_t p = 4;
    for (size_t i = 0; i < entry; ++i) p += 13 + static_cast<uint8_t>(index[p]);
    return p + 1 + static_cast<uint8_t>(index[p]) + at;
  }

  testing_support::TempGameFolder folder_;
  SoundPackBuildOptions options_;
  SoundPackBuildResult result_;
  uint64_t free_ = kEnough;
};

// Parses the directory by hand instead of through the pack reader, so that a change of the stored
// layout shows up even if writer and reader change together.
TEST_F(SoundPackBuilderTest, ThePackHoldsTheIndexWithoutTypesAndTheDataScrambledByPosition) {
  ASSERT_EQ(Build(), 1);
  EXPECT_EQ(result_.outcome, Outcome::Built);
  EXPECT_TRUE(result_.damagedStreams.empty());
  const std::vector<uint8_t> plain = Plain();
  ASSERT_EQ(ReadLe32(plain.data()), 5u);
  struct Entry {
    std::string name;
    uint32_t offset, size;
    uint16_t rate;
    uint8_t bits;
  };
  std::vector<Entry> entries;
  size_t p = 4;
  for (int i = 0; i < 5; ++i) {
    const uint8_t length = plain[p];
    // After the length byte and the name come offset, size, rate and bits, at 1, 5, 9 and 11 plus
    // the length. The next entry therefore starts 12 + length further on.
    entries.push_back({std::string(plain.begin() + p + 1, plain.begin() + p + 1 + length),
                       ReadLe32(&plain[p + 1 + length]), ReadLe32(&plain[p + 5 + length]),
                       ReadLe16(&plain[p + 9 + length]), plain[p + 11 + length]});
    p += 12 + length;
  }
  const uint64_t indexLength = folder_.ReadHostFile("Game Files/SNMCI._").size();
  // The index has one more byte per entry, its type: 96 - 5 = 91, which is also where the first
  // sound's data starts.
  EXPECT_EQ(p, indexLength - 5);
  EXPECT_EQ(entries[0].offset, 91u);
  EXPECT_EQ(entries[1].name, "Hundred");
  EXPECT_EQ(entries[1].offset, 4094u);
  EXPECT_EQ(entries[1].size, 100u);
  // Page 0's key is 0x30, page 1's 0x33.
  const std::string stored = Stored();
  const std::vector<uint8_t> hundred = Pattern(100, 7);
  // i = 0 and 1 are bytes 4094 and 4095, the last of page 0; i = 2 is byte 4096, where the key
  // changes.
  for (size_t i = 0; i < 100; ++i)
    ASSERT_EQ(static_cast<uint8_t>(stored[4094 + i]), hundred[i] ^ (i < 2 ? 0x30 : 0x33)) << i;
  EXPECT_EQ(entries[2].offset, 4194u);
  // The directory keeps the rate and bits that the index declares, though the decoded stream is
  // 44100 Hz; the real format is in the wave header in front of the samples.
  EXPECT_EQ(std::tie(entries[2].rate, entries[2].bits),
            std::make_tuple(uint16_t{11025}, uint8_t{8}));
  EXPECT_EQ(entries[3].offset, entries[2].offset + entries[2].size);
  // An entry without data keeps the offset and size of the index and adds nothing to the pack,
  // which therefore ends with entry 3.
  EXPECT_EQ(std::tie(entries[4].name, entries[4].offset, entries[4].size),
            std::make_tuple(std::string("Nothing"), uint32_t{1234}, uint32_t{5678}));
  EXPECT_EQ(plain.size(), entries[3].offset + entries[3].size);
}

// Reads the same sounds back through TheSoundPack. SetUp unloaded it, so the first GetSound opens
// the pack just built. Entry numbers start at 1, and 0 would mean that the name was not found.
TEST_F(SoundPackBuilderTest, ThePackReadsBackThroughTheSoundPack) {
  ASSERT_EQ(Build(), 1);
  // The last three fields describe the decoded stream; for sounds without a stream they are 0 and
  // not used.
  const struct {
    const char* name;
    uint16_t rate;
    uint8_t bits;
    const std::vector<uint8_t>* stream;
    uint16_t channels;
    uint32_t streamRate, samplesPerFrame;
  } cases[] = {
      {"Hundred", 11025, 8, nullptr, 0, 0, 0},
      {"Stereo", 11025, 8, &StereoStream(), 2, 44100, 1152},
      {"Mono", 22050, 16, &MonoStream(), 1, 22050, 576},
      {"Nothing", 8000, 8, nullptr, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SoundInfo* info = nullptr;
    const uint32_t entry = TheSoundPack.GetSound(c.name, &info);
    ASSERT_NE(entry, 0u) << c.name;
    EXPECT_EQ(info->sampleRate, c.rate) << c.name;
    EXPECT_EQ(info->bitsPerSample, c.bits) << c.name;
    std::vector<uint8_t> data(info->dataSize);
    if (c.stream) {
      const size_t frames = tools::Mp3FramesOf(*c.stream).size();
      // This is a size in bytes: a stereo frame gives 1152 * 2 * 2 = 4608, a mono frame 576 * 1 *
      // 2 = 1152. The 44 bytes of the wave header are added to it.
      const uint32_t samples = static_cast<uint32_t>(frames * c.samplesPerFrame * c.channels * 2);
      ASSERT_EQ(info->dataSize, 44 + samples) << c.name;
      TheSoundPack.ReadSound(entry, 0, 0, info->dataSize, data.data());
      EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 44),
                ExpectedWaveHeader(c.channels, c.streamRate, samples))
          << c.name;
      const std::vector<uint8_t> reference = tools::DecodeWithMpg123(*c.stream);
      // Given both ends of both ranges, std::equal also fails when the lengths differ.
      EXPECT_TRUE(std::equal(data.begin() + 44, data.end(), reference.begin(), reference.end()))
          << c.name;
    } else if (info->dataSize == 100) {
      TheSoundPack.ReadSound(entry, 0, 0, info->dataSize, data.data());
      EXPECT_EQ(data, Pattern(100, 7));
    } else {
      // "Nothing" has a size but no bytes of its own, so the size is checked and no data is read.
      EXPECT_EQ(info->dataSize, 5678u) << c.name;
    }
    TheSoundPack.ReleaseSound(entry);
  }
}

// The work files lie in the game folder itself, not beside the pack. Once the marker is gone, the
// second Build leaves the pack as it is and still returns 1, as does the call that reports
// MemoryAvailable.
TEST_F(SoundPackBuilderTest, ACompleteBuildDeletesTheMarkerAndTheWorkFiles) {
  folder_.WriteHostFile("Data.Dat", "work");
  folder_.WriteHostFile("Test.Wav", "work");
  ASSERT_EQ(Build(), 1);
  EXPECT_FALSE(MarkerKept());
  EXPECT_FALSE(folder_.HostFileExists("Data.Dat"));
  EXPECT_FALSE(folder_.HostFileExists("Test.Wav"));
  // Nothing is left to do: no file is touched.
  const std::string built = Stored();
  EXPECT_EQ(Build(), 1);
  EXPECT_EQ(result_.outcome, Outcome::NothingToDo);
  EXPECT_EQ(Stored(), built);
  EXPECT_EQ(BuildSoundPack(1, options_, &result_), 1);
  EXPECT_EQ(result_.outcome, Outcome::MemoryAvailable);
}

// What the build says it wrote is the pack's size, also for an index
// without entries, whose pack is its four-byte count alone.
TEST_F(SoundPackBuilderTest, TheBytesWrittenAreThePacksSize) {
  for (const std::vector<ArchiveSound>& sounds : {Sounds(), std::vector<ArchiveSound>{}}) {
    SCOPED_TRACE(sounds.size());
    ASSERT_TRUE(tools::WriteSoundArchives(sounds));
    ASSERT_EQ(Build(), 1);
    EXPECT_EQ(result_.bytesWritten, Stored().size());
  }
  // result_ still belongs to the loop's second build, the one without entries.
  EXPECT_EQ(result_.bytesWritten, 4u);
}

TEST_F(SoundPackBuilderTest, WithoutAMarkerNoFileIsTouched) {
  ASSERT_TRUE(platform::DeleteGameFile("Game Files\\MD.MD"));
  std::vector<std::string> before;
  // A line joins a path with its size, 0 for folders, so a file that is added, removed or resized
  // changes the list.
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder_.Path()))
    before.push_back(e.path().string() + ":" +
                     std::to_string(e.is_regular_file() ? e.file_size() : 0));
  EXPECT_EQ(Build(), 1);
  EXPECT_EQ(result_.outcome, Outcome::NothingToDo);
  std::vector<std::string> after;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder_.Path()))
    after.push_back(e.path().string() + ":" +
                    std::to_string(e.is_regular_file() ? e.file_size() : 0));
  EXPECT_EQ(after, before);
}

// Tries both sides of the limit. 89999999 bytes are refused before a pack file is created; the
// marker is kept, so the second Build runs with 90000000 and succeeds.
TEST_F(SoundPackBuilderTest, TooLittleFreeSpaceBuildsNothing) {
  free_ = kEnough - 1;
  EXPECT_EQ(Build(), 0);
  EXPECT_EQ(result_.outcome, Outcome::NoSpace);
  EXPECT_EQ(result_.freeBytes, kEnough - 1);
  EXPECT_TRUE(MarkerKept());
  EXPECT_FALSE(folder_.HostFileExists("Game Files/MRVGameFile.VSB"));
  free_ = kEnough;
  EXPECT_EQ(Build(), 1);
}

TEST_F(SoundPackBuilderTest, DamagedArchivesLeaveTheMarkerAndAnEarlierPack) {
  const std::string index = folder_.ReadHostFile("Game Files/SNMCI._");
  // Returns a copy of the index with four bytes overwritten at `at`, low byte first, as the index
  // stores its numbers.
  auto patched = [&](size_t at, uint32_t value) {
    std::string bytes = index;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  // In IndexField, 0 is an entry's offset and 4 its size: 101 claims one byte more than "Hundred"
  // has. Empty bytes mean that the data archive is deleted instead of a file being written.
  const struct {
    const char* why;
    std::string file, bytes;
  } cases[] = {
      {"more entries than bytes (n > S)", "Game Files/SNMCI._", patched(0, 1000)},
      {"an entry beyond the index", "Game Files/SNMCI._", index.substr(0, index.size() - 3)},
      {"a range beyond its archive", "Game Files/SNMCI._", patched(IndexField(index, 1, 4), 101)},
      {"a range that wraps 32 bits", "Game Files/SNMCI._",
       patched(IndexField(index, 3, 0), 0xFFFFFF00u)},
      {"a missing archive", "Game Files/SNMCD._", ""},
  };
  for (const auto& c : cases) {
    // Whole archives again for each case, so that the damage of the case before is gone.
    ASSERT_TRUE(tools::WriteSoundArchives(Sounds()));
    folder_.WriteHostFile("Game Files/MRVGameFile.VSB", "an earlier pack");
    if (c.bytes.empty())
      ASSERT_TRUE(platform::DeleteGameFile("Game Files\\SNMCD._"));
    else
      folder_.WriteHostFile(c.file, c.bytes);
    EXPECT_EQ(Build(), 0) << c.why;
    EXPECT_EQ(result_.outcome, Outcome::DamagedArchives) << c.why;
    EXPECT_TRUE(MarkerKept()) << c.why;
    EXPECT_EQ(Stored(), "an earlier pack") << c.why;
  }
}

TEST_F(SoundPackBuilderTest, AFailedWriteKeepsTheMarker) {
  // Linux lets /dev/full be opened but fails writes to it for lack of space, so this build passes
  // its own check of the free space and fails while writing.
  std::filesystem::create_symlink("/dev/full", folder_.HostPath("Game Files/MRVGameFile.VSB"));
  EXPECT_EQ(Build(), 0);
  EXPECT_EQ(result_.outcome, Outcome::WriteFailed);
  EXPECT_TRUE(MarkerKept());
}

TEST_F(SoundPackBuilderTest, ProgressFollowsEachEntryAndCanStopTheBuild) {
  std::vector<std::tuple<uint32_t, uint32_t, uint64_t>> calls;
  // Called after each entry with the entries done, their number and the pack's size so far,
  // directory included: 91 + 4003 = 4094 after the pad. Returning false stops the build.
  options_.progress = [&](uint32_t done, uint32_t count, uint64_t bytes) {
    calls.emplace_back(done, count, bytes);
    return true;
  };
  ASSERT_EQ(Build(), 1);
  ASSERT_EQ(calls.size(), 5u);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(std::get<0>(calls[i]), i + 1);
    EXPECT_EQ(std::get<1>(calls[i]), 5u);
  }
  EXPECT_EQ(std::get<2>(calls[0]), 4094u);
  EXPECT_EQ(std::get<2>(calls.back()), Stored().size());

  ASSERT_TRUE(tools::WriteSoundArchives(Sounds()));
  calls.clear();
  options_.progress = [&](uint32_t done, uint32_t count, uint64_t bytes) {
    calls.emplace_back(done, count, bytes);
    // True after the first entry and false after the second, hence two calls.
    return done < 2;
  };
  EXPECT_EQ(Build(), 0);
  EXPECT_EQ(result_.outcome, Outcome::Stopped);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_TRUE(MarkerKept());

  options_.progress = nullptr;
  // The stopped build kept the marker, so this one has work to do and ends on the quit flag, with
  // no callback to stop it.
  QuitFlag.store(1);
  EXPECT_EQ(Build(), 0);
  EXPECT_EQ(result_.outcome, Outcome::Stopped);
  EXPECT_TRUE(MarkerKept());
}

// The build still succeeds and lists the stream by name. Its entry is 44 bytes long, the length of
// a wave header, filled with 0x0A and without samples.
TEST_F(SoundPackBuilderTest, AStreamThatEndsWithoutItsHeaderIsNamed) {
  std::vector<ArchiveSound> sounds = Sounds();
  sounds.push_back(tools::Mp3Sound("Quiet", {11025, 16, 1},
                                   tools::GenerateTone({11025, 16, 1}, 300, 300), 16));  // MPEG-2.5
  ASSERT_TRUE(tools::WriteSoundArchives(sounds));
  ASSERT_EQ(Build(), 1);
  EXPECT_EQ(result_.damagedStreams, std::vector<std::string>{"Quiet"});
  SoundInfo* info = nullptr;
  const uint32_t entry = TheSoundPack.GetSound("Quiet", &info);
  ASSERT_EQ(info->dataSize, 44u);
  std::vector<uint8_t> data(44);
  TheSoundPack.ReadSound(entry, 0, 0, 44, data.data());
  EXPECT_EQ(data, std::vector<uint8_t>(44, 0x0A));
  TheSoundPack.ReleaseSound(entry);
}

// The filler is an entry too and lengthens the directory by 12 bytes plus its name, so its data
// has to be that much smaller than the gap. For 100 bytes there is no filler, since the directory
// and the pad alone take 4094.
TEST_F(SoundPackBuilderTest, AFillerMakesThePackExactlyTheSizeAskedFor) {
  std::vector<ArchiveSound> sounds = Sounds();
  EXPECT_FALSE(tools::SoundPackFiller(sounds, 100).has_value());
  const std::optional<ArchiveSound> filler = tools::SoundPackFiller(sounds, 250000);
  ASSERT_TRUE(filler.has_value());
  sounds.push_back(*filler);
  ASSERT_TRUE(tools::WriteSoundArchives(sounds));
  ASSERT_EQ(Build(), 1);
  EXPECT_EQ(Stored().size(), 250000u);
}

}  // namespace
