/*
 * Checks a reader that maps a scrambled file one view at a time and undoes the scrambling on the
 * way out. Each 4096-byte page is XORed with one entry of a key table, so a read has to change key
 * at page edges and change view at view edges. Most files are written with ScrambledFileWriter and
 * compared with the plain bytes; some are scrambled by hand, so that writer and reader are not
 * only tested against each other. Other tests make accesses fail and require an exception, the
 * expected trace and a working next read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/TraceLog.h"
#include "graphics/packs/MemMapFile.h"
#include "graphics/packs/ScrambledFileWriter.h"
#include "platform/files/ReadOnlyMapping.h"
#include "tests/support/TempGameFolder.h"

namespace {

using testing_support::TempGameFolder;

// One view is 16 pages of 4096 bytes.
constexpr uint32_t kView = 65536;

// Plain content that differs at every offset, so a shifted read shows.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  // The shifted terms make blocks of 256 bytes and whole views differ: offset 0 gives 0, offset
  // 256 gives 13 and offset 65536 gives 1. With i * 7 alone the content would repeat every 256
  // bytes.
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t((i * 7 + (i >> 8) * 13 + (i >> 16)) & 0xFF);
  return bytes;
}

std::vector<uint8_t> ReadRange(MemMapFile& file, uint32_t offset, uint32_t length) {
  // Filled with 0xEE first, so bytes that Read leaves untouched are not mistaken for zeros that
  // were read.
  std::vector<uint8_t> out(length, 0xEE);
  file.Read(out.data(), length, offset);
  return out;
}

TEST(PackKeyTable, FirstKeysOfTheDecidedSeedAndBounds) {
  // The expected entries hold only for this seed and these bounds, so a change to them is reported
  // here first.
  ASSERT_EQ(MemMapFile::kKeySeed, 0x4D525631u);
  ASSERT_EQ(MemMapFile::kKeyLowerBound, 0u);
  ASSERT_EQ(MemMapFile::kKeyUpperBound, 256u);
  const uint8_t expected[8] = {0x30, 0x33, 0x2A, 0x45, 0xF4, 0xE7, 0x0E, 0x99};
  MemMapFile reader;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(reader.Keys()[i], expected[i]) << "entry " << i;
    EXPECT_EQ(MemMapFile::PackKeys()[i], expected[i]) << "entry " << i;
    // Page i of the file uses entry i.
    EXPECT_EQ(MemMapFile::KeyAt(reader.Keys(), uint64_t(i) * 4096 + 4095), expected[i]);
  }
  EXPECT_EQ(reader.Keys(), MemMapFile::PackKeys());
  // Entries are stored in 16 bits but have to fit in the single byte they are XORed with.
  for (uint16_t entry : reader.Keys()) EXPECT_LT(entry, 256u);
}

TEST(PackKeyTable, TheTableRepeatsEvery16MB) {
  const auto& keys = MemMapFile::PackKeys();
  // The table's 4096 entries cover 4096 bytes each, 16777216 in all, after which entry 0 is used
  // again.
  EXPECT_EQ(MemMapFile::KeyAt(keys, 16777216u), MemMapFile::KeyAt(keys, 0));
  EXPECT_EQ(MemMapFile::KeyAt(keys, 16777216u + 4096), MemMapFile::KeyAt(keys, 4096));
  // The last byte before the repeat: 16777215 / 4096 is 4095, the last entry.
  EXPECT_EQ(MemMapFile::KeyAt(keys, 16777215u), uint8_t(keys[4095]));
}

TEST(ScrambledFileWriter, StoresEachByteXorTheKeyOfItsPage) {
  TempGameFolder folder;
  // Makes the folder, so that the writer has somewhere to put its file.
  folder.WriteHostFile("Game Files/keep", "");
  // Page 0 in full and two bytes of page 1. Zero bytes are stored as the key itself, so the keys
  // can be read straight from the file.
  std::vector<uint8_t> plain(4098, 0x00);
  plain[0] = 0xFF;
  plain[4097] = 0x0F;
  ASSERT_TRUE(ScrambledFileWriter::WriteFile("Game Files\\Plain.vsf", plain));
  const std::string stored = folder.ReadHostFile("Game Files/Plain.vsf");
  ASSERT_EQ(stored.size(), 4098u);
  // A byte that is not zero shows that this is an XOR and not a plain overwrite: 0xFF becomes
  // 0xCF.
  EXPECT_EQ(uint8_t(stored[0]), 0xFF ^ 0x30);
  EXPECT_EQ(uint8_t(stored[1]), 0x30);
  EXPECT_EQ(uint8_t(stored[4095]), 0x30);
  EXPECT_EQ(uint8_t(stored[4096]), 0x33);
  EXPECT_EQ(uint8_t(stored[4097]), 0x0F ^ 0x33);
}

TEST(MemMapFile, DescramblesBytesStoredByHand) {
  TempGameFolder folder;
  // Stored bytes written without the tools: "AB" at the end of page 0 and
  // "CD" at the start of page 1, each XOR its page's key.
  std::string stored(4098, '\0');
  // Storing the bare key everywhere makes the plain content zero, apart from the four letters.
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = char(i < 4096 ? 0x30 : 0x33);
  stored[4094] = char('A' ^ 0x30);
  stored[4095] = char('B' ^ 0x30);
  stored[4096] = char('C' ^ 0x33);
  stored[4097] = char('D' ^ 0x33);
  folder.WriteHostFile("game files/hand.vsf", stored);
  MemMapFile reader;
  // The name differs from the one on disk in case and in its separator, and must still be found.
  reader.Open("Game Files\\HAND.VSF");
  EXPECT_EQ(reader.FileSize(), 4098u);
  // The file is shorter than a full view, so the view ends with the file.
  EXPECT_EQ(reader.ViewSize(), 4098u);
  // Starts 2 bytes before the page boundary: the key changes after 2 bytes.
  EXPECT_EQ(ReadRange(reader, 4094, 4), (std::vector<uint8_t>{'A', 'B', 'C', 'D'}));
  EXPECT_EQ(ReadRange(reader, 0, 3), (std::vector<uint8_t>{0, 0, 0}));
}

class MemMapFileLarge : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.WriteHostFile("Game Files/keep", "");
    // 204800 bytes are three full views (196608) and a last one of 8192 bytes, so the short view
    // at the end is covered too.
    plain_ = Pattern(200 * 1024);
    ASSERT_TRUE(ScrambledFileWriter::WriteFile("Game Files\\MRVGameFile.vsf", plain_));
    reader_.Open("Game Files\\MRVGameFile.vsf");
  }
  // The fault counter is static. One left unused would otherwise make a later test fail.
  void TearDown() override { platform::ReadOnlyMapping::FailNextAccesses(0); }

  std::vector<uint8_t> Plain(uint32_t offset, uint32_t length) const {
    return std::vector<uint8_t>(plain_.begin() + offset, plain_.begin() + offset + length);
  }

  TempGameFolder folder_;
  std::vector<uint8_t> plain_;
  MemMapFile reader_;
};

TEST_F(MemMapFileLarge, ReadsBackExactlyAcrossPagesAndViews) {
  ASSERT_EQ(reader_.FileSize(), 204800u);
  ASSERT_EQ(reader_.ViewSize(), kView);
  struct Case {
    uint32_t offset, length;
    const char* what;
  };
  const Case cases[] = {
      {0, 16, "start of the file"},
      {4094, 4, "2 bytes before a page boundary"},
      {kView - 3, 10, "3 bytes before a view boundary"},
      {kView - 1, 1, "last byte of a view"},
      {kView, 1, "first byte of a view"},
      {1000, 3 * kView, "three view edges in one read"},
      {0, 204800, "the whole file"},
      {204800 - 5000, 5000, "up to the last byte, in the short last view"},
      {204799, 1, "the last byte"},
      {12345, 0, "nothing"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadRange(reader_, c.offset, c.length), Plain(c.offset, c.length)) << c.what;
  }
  // The same reads in reverse order, so each starts from another view.
  for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
    EXPECT_EQ(ReadRange(reader_, it->offset, it->length), Plain(it->offset, it->length))
        << it->what;
  }
}

TEST_F(MemMapFileLarge, ReadsInsideTheCurrentViewDoNotRemap) {
  // Offset 70000 lies in the second view, which starts at 65536 and becomes the current one.
  ReadRange(reader_, 70000, 10);
  const uint64_t mapped = reader_.ViewsMapped();
  EXPECT_EQ(reader_.ViewOffset(), kView);
  // The step is one page and 3 bytes, so the place within the page moves each time. The limit
  // keeps each 100-byte read inside the view.
  for (uint32_t offset = kView; offset < 2 * kView - 100; offset += 4099) {
    ReadRange(reader_, offset, 100);
  }
  EXPECT_EQ(reader_.ViewsMapped(), mapped);
  // Crossing into the next view moves the view.
  EXPECT_EQ(ReadRange(reader_, 2 * kView - 3, 6), Plain(2 * kView - 3, 6));
  EXPECT_EQ(reader_.ViewOffset(), 2 * kView);
  EXPECT_EQ(reader_.ViewsMapped(), mapped + 1);
}

TEST_F(MemMapFileLarge, AReadPastTheEndFailsAndTheNextValidReadSucceeds) {
  TraceCapture trace;
  std::vector<uint8_t> buffer(8);
  // Ends at 204802, two bytes past the end. The whole read is refused rather than cut short.
  EXPECT_THROW(reader_.Read(buffer.data(), 4, 204800 - 2), MemMapFileError);
  EXPECT_EQ(trace.Text(), "Access Violation1\r\n* ERR = x25\r\n");
  // The value 0xFFFFFFFF stands for "no current view", so no later read can take the old view for
  // its own.
  EXPECT_EQ(reader_.ViewOffset(), 0xFFFFFFFFu);  // the view was given up
  EXPECT_THROW(reader_.Read(buffer.data(), 1, 204800), MemMapFileError);
  // A length that would wrap the offset around 32 bits is refused too.
  EXPECT_THROW(reader_.Read(buffer.data(), 0xFFFFFFFFu, 10), MemMapFileError);
  EXPECT_EQ(ReadRange(reader_, 204800 - 8, 8), Plain(204800 - 8, 8));
}

TEST_F(MemMapFileLarge, AFailedFirstViewIsMappedAfreshByTheNextRead) {
  TraceCapture trace;
  // Just the next access fails, so the repeated read at the end can succeed.
  platform::ReadOnlyMapping::FailNextAccesses(1);
  std::vector<uint8_t> buffer(16);
  EXPECT_THROW(reader_.Read(buffer.data(), 16, 70000), MemMapFileError);
  const std::string text = trace.Text();
  EXPECT_EQ(text.rfind("ERROR [", 0), 0u) << text;
  // OFFSET is the place asked for and OFFSET2 the start of its view: 70000 rounded down to a
  // multiple of 65536.
  EXPECT_NE(text.find("OFFSET  [70000]\r\nOFFSET2 [65536]\r\n"
                      "J'me suis fait la patisierre erre erre ere 1\r\n"
                      "* ERR = x25-1-1\r\n* ERR = x25-1\r\n* ERR = x25\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(reader_.ViewOffset(), 0xFFFFFFFFu);
  // Same view again: it must be mapped, not taken as current.
  EXPECT_EQ(ReadRange(reader_, 70000, 16), Plain(70000, 16));
}

TEST_F(MemMapFileLarge, AFailedNextViewIsMappedAfreshByTheNextRead) {
  ReadRange(reader_, 0, 1);  // view 0 is current
  TraceCapture trace;
  platform::ReadOnlyMapping::FailNextAccesses(1);
  std::vector<uint8_t> buffer(10);
  // The first 3 bytes come from the current view and the other 7 from the next, where the access
  // fails. That is why OFFSET2 is above OFFSET in the trace.
  EXPECT_THROW(reader_.Read(buffer.data(), 10, kView - 3), MemMapFileError);
  const std::string text = trace.Text();
  EXPECT_NE(text.find("]\r\nOFFSET  [65533]\r\nOFFSET2 [65536]\r\n"
                      "J'me suis fait la patisierre erre erre ere 2\r\n"
                      "* ERR = x25-1-2-4\r\n* ERR = x25-1-2\r\n* ERR = x25-1\r\n* ERR = x25\r\n"),
            std::string::npos)
      << text;
  // Starts in the first view again and needs both, so neither may be left half set up by the
  // failure.
  EXPECT_EQ(ReadRange(reader_, kView - 3, 10), Plain(kView - 3, 10));
  EXPECT_EQ(ReadRange(reader_, kView + 5, 3), Plain(kView + 5, 3));
}

// A read failing in a run of pages not read before is traced like a view
// that could not be mapped at the run's start, and the next read succeeds.
TEST_F(MemMapFileLarge, AFailedCopyFromTheFileIsTracedLikeItsView) {
  struct Case {
    uint32_t readBefore, offset;
    const char* trace;
  };
  const Case cases[] = {
      {150000, 70000,
       "OFFSET  [70000]\r\nOFFSET2 [65536]\r\nJ'me suis fait la patisierre erre erre ere 1\r\n"
       "* ERR = x25-1-1\r\n* ERR = x25-1\r\n* ERR = x25\r\n"},
      // Page 15 comes from the current view; page 16, in the next view, fails.
      {kView - 1, kView - 100,
       "]\r\nOFFSET  [65436]\r\nOFFSET2 [65536]\r\nJ'me suis fait la patisierre erre erre ere 2\r\n"
       "* ERR = x25-1-2-4\r\n* ERR = x25-1-2\r\n* ERR = x25-1\r\n* ERR = x25\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    // Opening again forgets which pages were read before, so the first case cannot send the second
    // one's read down another path.
    reader_.Open("Game Files\\MRVGameFile.vsf");
    ReadRange(reader_, c.readBefore, 1);
    TraceCapture trace;
    platform::ReadOnlyMapping::FailNextAccesses(1);
    // This length is the shortest that takes the direct path from the file; one byte less would go
    // through the mapping.
    std::vector<uint8_t> buffer(MemMapFile::kDirectReadLength);
    EXPECT_THROW(reader_.Read(buffer.data(), uint32_t(buffer.size()), c.offset), MemMapFileError);
    EXPECT_NE(trace.Text().find(c.trace), std::string::npos) << trace.Text();
    EXPECT_EQ(ReadRange(reader_, c.offset, MemMapFile::kDirectReadLength),
              Plain(c.offset, MemMapFile::kDirectReadLength));
  }
}

TEST_F(MemMapFileLarge, AFileCutShortFailsALongReadWithoutACrash) {
  // Cut after the reader was opened with 204800 bytes, so the range still passes the length check
  // and the failure comes only from the copy itself.
  std::filesystem::resize_file(folder_.HostPath("Game Files/MRVGameFile.vsf"), 100000);
  TraceCapture trace;
  std::vector<uint8_t> buffer(2 * MemMapFile::kDirectReadLength);
  EXPECT_THROW(reader_.Read(buffer.data(), uint32_t(buffer.size()), 98000), MemMapFileError);
  // A range refused by the length check would begin with "Access Violation1" instead.
  EXPECT_EQ(trace.Text().rfind("ERROR [", 0), 0u) << trace.Text();
  // The last 10000 bytes still in the file remain readable after the failure.
  EXPECT_EQ(ReadRange(reader_, 90000, 10000), Plain(90000, 10000));
}

// A long read copies the pages this reader has not read before straight from
// the file and takes the pages read before from the mapping. Each case opens
// afresh and reads a byte of each listed page first; its read must come back
// exact whichever way each run went, and only runs from the mapping map views.
TEST(MemMapFileLongReads, PagesReadBeforeComeFromTheMappingTheRestFromTheFile) {
  TempGameFolder folder;
  folder.WriteHostFile("Game Files/keep", "");
  constexpr uint32_t kPage = MemMapFile::kPageSize;
  // 197842 bytes, of which the last page holds just 1234.
  constexpr uint32_t kSize = 3 * kView + 1234;  // pages 0-48, the last one short, alone in view 3
  const std::vector<uint8_t> plain = Pattern(kSize);
  ASSERT_TRUE(ScrambledFileWriter::WriteFile("Game Files\\Long.vsf", plain));
  std::vector<uint32_t> everyPage;
  for (uint32_t page = 0; page * kPage < kSize; ++page) everyPage.push_back(page);
  struct Case {
    std::vector<uint32_t> readBefore;
    uint32_t offset, length;
    uint64_t viewsMapped;  // by the read itself
    const char* what;
  };
  // The read of the last kPage bytes starts at 193746 and takes 2862 bytes of page 47 and 1234 of
  // page 48. With both read before, view 3 is current, so views 2 and 3 are mapped in turn, which
  // makes 2. With one of them read before, its view is still current and nothing is mapped. In the
  // same way the whole file from the mapping takes 4, as view 3 is current at the start.
  const Case cases[] = {
      {{}, 0, kSize, 0, "the whole file, from the file"},
      {everyPage, 0, kSize, 4, "the whole file, from the mapping"},
      {{}, kSize - kPage, kPage, 0, "up to the last byte, across a view boundary, from the file"},
      {{47, 48}, kSize - kPage, kPage, 2, "up to the last byte, from the mapping"},
      {{47}, kSize - kPage, kPage, 0, "the mapping's run, then the last page from the file"},
      {{48}, kSize - kPage, kPage, 0, "the file's run, then the last page from the mapping"},
      {{16}, kView - 5, kPage, 0, "the file's run ends at a view boundary"},
      {{15}, kView - 5, kPage, 0, "the mapping's run ends at a view boundary"},
      {{2, 3, 5}, 2 * kPage + 100, 5 * kPage, 0, "runs changing at page boundaries"},
      {{}, 12345, MemMapFile::kDirectReadLength, 0, "the shortest long read"},
      {{}, 12345, MemMapFile::kDirectReadLength - 1, 1, "a short read maps its view"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemMapFile reader;
    reader.Open("Game Files\\Long.vsf");
    // Offset 7 exists in every page, the short last one included. The order matters too, since the
    // last page read decides which view is current.
    for (uint32_t page : c.readBefore) ReadRange(reader, page * kPage + 7, 1);
    // Taken after the single-byte reads, so that only the views mapped by the long read are
    // counted.
    const uint64_t mapped = reader.ViewsMapped();
    const std::vector<uint8_t> expected(plain.begin() + c.offset,
                                        plain.begin() + c.offset + c.length);
    EXPECT_EQ(ReadRange(reader, c.offset, c.length), expected);
    EXPECT_EQ(reader.ViewsMapped() - mapped, c.viewsMapped);
    // Read again: every page of it has been read before.
    EXPECT_EQ(ReadRange(reader, c.offset, c.length), expected);
  }
}

TEST(MemMapFile, ASmallFileIsServedFromOneView) {
  TempGameFolder folder;
  folder.WriteHostFile("Game Files/keep", "");
  const std::vector<uint8_t> plain = Pattern(20000);
  ASSERT_TRUE(ScrambledFileWriter::WriteFile("Game Files\\Small.vsb", plain));
  MemMapFile reader;
  reader.Open("Game Files\\Small.vsb");
  EXPECT_EQ(reader.ViewSize(), 20000u);
  // Goes backwards through the file, which must not cost a new view as long as all of it fits in
  // one.
  for (int offset = 19990; offset > 10; offset -= 997) {
    EXPECT_EQ(ReadRange(reader, offset, 10),
              std::vector<uint8_t>(plain.begin() + offset, plain.begin() + offset + 10));
  }
  EXPECT_EQ(reader.ViewsMapped(), 1u);
}

TEST(MemMapFile, TheKeyAt16MBIsTheKeyOfOffsetZero) {
  TempGameFolder folder;
  const std::string host = folder.HostPath("big.vsf");
  {
    std::ofstream out(host, std::ios::binary);
    out.put(char(0x30 ^ 0x11));
  }
  // Extends the file with zeros, so 16 MB need not be written.
  std::filesystem::resize_file(host, 16777216u + 8192);  // sparse
  {
    // Opening for both input and output keeps the content; output alone would empty the file.
    std::fstream out(host, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(16777216);
    // Offset 16777216 is in page 4096, and 4096 modulo the 4096 entries is 0. The stored byte is
    // 0x6A, which comes back as 0x5A.
    out.put(char(0x30 ^ 0x5A));  // page 4096 uses entry 0 (0x30)
    out.seekp(16777216 + 4096);
    out.put(char(0x33 ^ 0x5B));  // page 4097 uses entry 1 (0x33)
  }
  MemMapFile reader;
  reader.Open("big.vsf");
  EXPECT_EQ(ReadRange(reader, 0, 1), std::vector<uint8_t>{0x11});
  EXPECT_EQ(ReadRange(reader, 16777216, 1), std::vector<uint8_t>{0x5A});
  EXPECT_EQ(ReadRange(reader, 16777216 + 4096, 1), std::vector<uint8_t>{0x5B});
}

TEST(MemMapFile, AnEmptyFileOpensAndEveryReadFails) {
  TempGameFolder folder;
  folder.WriteHostFile("empty.vsf", "");
  MemMapFile reader;
  reader.Open("empty.vsf");
  EXPECT_EQ(reader.FileSize(), 0u);
  EXPECT_EQ(reader.ViewSize(), 0u);
  TraceCapture trace;
  uint8_t byte = 0;
  EXPECT_THROW(reader.Read(&byte, 1, 0), MemMapFileError);
  // On an empty file even a read of no bytes fails, while in a larger file a read of no bytes
  // inside it succeeds.
  EXPECT_THROW(reader.Read(&byte, 0, 0), MemMapFileError);
  EXPECT_EQ(trace.Text(),
            "Access Violation1\r\n* ERR = x25\r\nAccess Violation1\r\n* ERR = x25\r\n");
}

TEST(MemMapFile, AMissingFileThrowsAndReadsFailAfterwards) {
  TempGameFolder folder;
  TraceCapture trace;
  MemMapFile reader;
  EXPECT_THROW(reader.Open("Game Files\\MRVGameFile7.vsf"), MemMapFileError);
  EXPECT_EQ(trace.Text(), "File could not be found (MemMapFile)\r\n");
  uint8_t byte = 0;
  // A failed Open leaves the reader without a file, and reading from it throws instead of touching
  // memory.
  EXPECT_THROW(reader.Read(&byte, 1, 0), MemMapFileError);
  // A path out of the game folder is not found either.
  EXPECT_THROW(reader.Open("..\\outside.vsf"), MemMapFileError);
}

TEST(MemMapFile, ClosingTwiceOrNeverOpeningIsHarmless) {
  { MemMapFile never; }
  TempGameFolder folder;
  folder.WriteHostFile("a.vsf", "abc");
  MemMapFile reader;
  reader.Open("a.vsf");
  uint8_t bytes[3];
  reader.Read(bytes, 3, 0);
  reader.Close();
  reader.Close();
  // Closing gives up the view, so the reader is back to having none.
  EXPECT_EQ(reader.ViewOffset(), 0xFFFFFFFFu);
  EXPECT_THROW(reader.Read(bytes, 1, 0), MemMapFileError);
  // Opened again it reads as before.
  reader.Open("A.VSF");
  reader.Read(bytes, 3, 0);
  // The file was written unscrambled, so the reader's XOR turns 'a' (0x61) into 0x51.
  EXPECT_EQ(bytes[0], uint8_t('a' ^ 0x30));
}

}  // namespace
