/*
 * Checks how sprite packs are written, merged into one directory, searched and shared. PackSet
 * writes seven small packs to a temporary game folder; the tests then look sprites up through a
 * SpritePack, or through handles on the global TheSpritePack, and compare entry indexes, use
 * counts, pixels and trace text. The fixtures build their SpritePack before the packs are on disk,
 * so the directory is read later, by the first lookup or by LoadIndex. A second fixture swaps pack
 * 1 for a damaged one and expects an empty directory or a single failing sprite. Tests on
 * TheSpritePack reset it first, because it outlives a test.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/LittleEndian.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/SpriteHandle.h"
#include "graphics/SpritePack.h"
#include "graphics/packs/MemMapFile.h"
#include "graphics/packs/ScrambledFileWriter.h"
#include "graphics/packs/SpritePackError.h"
#include "platform/files/GameFiles.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/graphics/RampPalette.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/VideoFaults.h"
#include "tools/NckEncoder.h"
#include "tools/SpritePackWriter.h"

namespace {

using testing_support::TempGameFolder;
using Sprite = SpritePackWriter::Sprite;

Sprite Raw(uint16_t w, uint16_t h, uint8_t key = 0, uint32_t keyed = 0) {
  Sprite s;
  s.kind = 1;
  s.width = w;
  s.height = h;
  s.colorKey = key;
  s.colorKeyed = keyed;
  return s;
}

std::vector<uint8_t> Filled(size_t n, uint8_t v) {
  return std::vector<uint8_t>(n, v);
}

// Seven tiny packs. Merged order (entry index):
//   file 1: 0 "MOUNT1" raw(11), 1 "Dup" raw(1), 2 "Bright1" palette,
//           3 "Runner" nck, 4 "Nothing" kind 3, 5 "OddKind" kind 9
//   file 2: 6 "Dup" raw(2), 7 "Twice" raw(21), 8 "Twice" raw(22)
//   file 3: (no entries)
//   file 4: 9 "ByNameOnly" raw(44) with flag 0
//   file 5: 10 "dup" raw(5)
//   file 6: 11 "Wide" raw 30 x 2
//   file 7: 12 "Last" raw(77)
struct PackSet {
  // Slot f is written under kFileNames[f], so slot 0 is file 1 in the list above. Slot 2 gets no
  // entries and goes to disk as an empty pack.
  SpritePackWriter files[7];

  PackSet() {
    files[0].AddRaw("MOUNT1", Raw(2, 2), Filled(4, 11));
    files[0].AddRaw("Dup", Raw(1, 1), {1});
    files[0].AddPalette("Bright1", testing_support::RampPalette());
    Sprite nck;
    nck.width = 4;
    nck.height = 1;
    files[0].AddNck("Runner", nck, {0x00, 0x00, 0x00, 0x02, 0x00, 0x07, 0x08, 0x00});
    Sprite empty;
    empty.kind = 3;
    files[0].AddHeaderOnly("Nothing", empty);
    Sprite odd;
    odd.kind = 9;
    files[0].AddHeaderOnly("OddKind", odd);
    files[1].AddRaw("Dup", Raw(1, 1), {2});
    files[1].AddRaw("Twice", Raw(1, 1), {21});
    files[1].AddRaw("Twice", Raw(1, 1), {22});
    files[3].AddRaw("ByNameOnly", Raw(1, 1), {44}, SpritePackWriter::kByNameOnly);
    files[4].AddRaw("dup", Raw(1, 1), {5});
    std::vector<uint8_t> wide(60);
    // The values run from 100 to 159 with no two alike, so a pixel that lands in the wrong place
    // shows up in a comparison.
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(100 + i);
    files[5].AddRaw("Wide", Raw(30, 2), wide);
    files[6].AddRaw("Last", Raw(1, 1), {77});
  }

  // Returns void because ASSERT_TRUE leaves the function it stands in by a plain return. A failed
  // write therefore ends this loop, but the calling test carries on. The folder is made first so
  // that the files have a place to go.
  void Write() const {
    EXPECT_TRUE(platform::CreateGameFolder("Game Files"));
    for (int f = 0; f < 7; ++f) ASSERT_TRUE(files[f].Write(SpritePack::kFileNames[f]));
  }
};

class SpritePackTest : public testing::Test {
 protected:
  // Runs after the members are built, so folder_ is in place before the first pack is written.
  void SetUp() override { PackSet().Write(); }

  // Reads the top left pixel under a lock and gives the lock back, so the surface can be locked
  // again. Use it for raw sprites: header-only kinds have a null data->raw.
  uint8_t FirstPixel(SpriteData* data) {
    platform::SurfaceDesc desc;
    EXPECT_EQ(data->raw->Lock(desc), platform::DD_OK);
    const uint8_t v = desc.pixels[0];
    data->raw->Unlock();
    return v;
  }

  // Members are destroyed in reverse order, so pack_ goes while display_ still exists, and folder_
  // goes last.
  TempGameFolder folder_;
  testing_support::DisplayFixture display_;
  SpritePack pack_;
};

// The writer lays out the header the readers parse: the bytes, and back.
TEST(SpriteHeaderTest, TheWriterWritesTheBytesTheReaderParses) {
  Sprite h;
  h.kind = SpriteHeader::kNck;
  h.width = 0x0102;
  h.height = 0x0304;
  h.offsetX = -2;
  h.offsetY = 0x0506;
  h.mirrorOffsetX = -300;
  h.mirrorOffsetY = 7;
  h.colorKeyed = 0x08090A0B;
  h.colorKey = 0xC5;
  // Fields are stored low byte first: 0x0102 becomes 02 01, -2 becomes FE FF, and -300, which is
  // 0xFED4, becomes D4 FE. The data size is passed separately and fills the last four bytes, 28 to
  // 31.
  const std::vector<uint8_t> bytes = SpritePackWriter::HeaderBytes(h, 0x11223344);
  const std::vector<uint8_t> expected = {
      0, 0, 0, 0, 2,    0,    0x02, 0x01, 0x04, 0x03, 0xFE, 0xFF, 0x06, 0x05, 0xD4, 0xFE,
      7, 0, 0, 0, 0x0B, 0x0A, 0x09, 0x08, 0xC5, 0,    0,    0,    0x44, 0x33, 0x22, 0x11};
  EXPECT_EQ(bytes, expected);

  std::vector<uint8_t> withUnread = bytes;
  // Bytes 0 and 19 belong to no parsed field. Filling them shows that Parse does not mix them into
  // a neighbouring value and that Bytes still returns them.
  withUnread[0] = 0xAA;
  withUnread[19] = 0xBB;  // between the mirror offset and the key flag
  const SpriteHeader read = SpriteHeader::Parse(withUnread.data());
  EXPECT_EQ(read.kind, h.kind);
  EXPECT_EQ(read.width, h.width);
  EXPECT_EQ(read.height, h.height);
  EXPECT_EQ(read.offsetX, h.offsetX);
  EXPECT_EQ(read.offsetY, h.offsetY);
  EXPECT_EQ(read.mirrorOffsetX, h.mirrorOffsetX);
  EXPECT_EQ(read.mirrorOffsetY, h.mirrorOffsetY);
  EXPECT_EQ(read.colorKeyed, h.colorKeyed);
  EXPECT_EQ(read.colorKey, h.colorKey);
  EXPECT_EQ(read.dataSize, 0x11223344u);
  // The unread bytes are kept and written back as they came.
  const std::array<uint8_t, SpriteHeader::kSize> again = read.Bytes();
  EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), withUnread);
}

TEST_F(SpritePackTest, MergesTheSevenPacksInFileOrder) {
  // FindFile counts files from 1, while the indexes LoadSprite returns count entries from 0. This
  // lookup also fills the directory that EntryCount reports next.
  EXPECT_EQ(pack_.FindFile("Last"), 7);
  EXPECT_EQ(pack_.EntryCount(), 13u);
  EXPECT_EQ(pack_.FindFile("Runner"), 1);
  EXPECT_EQ(pack_.FindFile("Wide"), 6);
  // The first 16 bytes of a pack are its own header, so no sprite can start below offset 16.
  EXPECT_GE(pack_.FindOffset("MOUNT1"), 16u);
}

TEST_F(SpritePackTest, LaterPacksAndLaterEntriesWinWithoutRegardToCase) {
  EXPECT_EQ(pack_.FindFile("Dup"), 5);  // in files 1, 2 and 5 ("dup")
  SpriteData* data = nullptr;
  // The result is the merged entry index. Both the index and the pixel are checked: index 10 with
  // pixel 5 is file 5's "dup", where file 1 would give pixel 1 and file 2 pixel 2.
  EXPECT_EQ(pack_.LoadSprite("DUP", &data, 0), 10u);
  EXPECT_EQ(FirstPixel(data), 5);
  EXPECT_EQ(pack_.LoadSprite("twice", &data, 0), 8u);
  EXPECT_EQ(FirstPixel(data), 22);
  EXPECT_EQ(pack_.LoadSprite("Mount1", &data, 0), 0u);
  EXPECT_EQ(FirstPixel(data), 11);
}

TEST_F(SpritePackTest, HintsChooseWhereTheSearchStarts) {
  SpriteData* data = nullptr;
  struct Case {
    const char* name;
    uint32_t hint;
    uint32_t expected;
  } cases[] = {
      {"Dup", 0, 10},   // whole directory, from the top
      {"Dup", 2, 6},    // upwards from 2: file 2's entry is met first
      {"Dup", 6, 6},    // the hint itself
      {"Dup", 7, 10},   // upwards from 7
      {"Dup", 1, 1},    // the hint is an entry of that name
      {"Dup", 11, 10},  // nothing at or above 11: downwards from 10
      {"Twice", 7, 7},  // two at or above the hint: the lower one
      {"Twice", 0, 8},  // without a hint: the higher one
      {"Dup", 13, 10},  // equal to the count: from the top
  };
  // Nothing is released between cases, so sprites loaded by earlier ones stay cached. That must
  // not sway the search: entry 10 is in use after the first case, yet hint 2 still has to find
  // entry 6.
  for (const Case& c : cases) {
    EXPECT_EQ(pack_.LoadSprite(c.name, &data, c.hint), c.expected) << c.name << " " << c.hint;
  }
}

TEST_F(SpritePackTest, HintAboveTheCountMissesWithTheTrace) {
  SpriteData* data = nullptr;
  // Reading the index before the capture starts leaves just the failed lookup's text in the trace,
  // which is compared in full. Hint 14 is one above the count plus nothing to fall back on, while
  // hint 13, equal to the count, is still accepted in the test above.
  pack_.LoadIndex();
  TraceCapture trace;
  EXPECT_THROW(pack_.LoadSprite("Dup", &data, 14), SpritePackError);
  EXPECT_EQ(trace.Text(), "Error With Sprite ID : Dup.\r\nDebug Info ---\r\n NbIndex [13] \r\n");
}

TEST_F(SpritePackTest, SharedLoadIgnoresByNameEntriesThatFindOffsetFinds) {
  SpriteData* data = nullptr;
  // LoadSprite passes over both the entry with flag 0 and the palette, although their names are in
  // the directory and FindFile reports their files.
  EXPECT_THROW(pack_.LoadSprite("ByNameOnly", &data, 0), SpritePackError);
  EXPECT_THROW(pack_.LoadSprite("Bright1", &data, 0), SpritePackError);
  EXPECT_EQ(pack_.FindFile("ByNameOnly"), 4);
  EXPECT_EQ(pack_.FindFile("Bright1"), 1);
  EXPECT_THROW(pack_.FindOffset("NoSuchSprite"), SpritePackError);
}

TEST_F(SpritePackTest, UseCountsShareOneSpriteAndTheLastReleaseFreesIt) {
  SpriteData* a = nullptr;
  SpriteData* b = nullptr;
  const uint32_t i = pack_.LoadSprite("Runner", &a, 0);
  EXPECT_EQ(pack_.LoadSprite("Runner", &b, 0), i);
  EXPECT_EQ(a, b);
  EXPECT_EQ(pack_.UseCount(i), 2u);
  EXPECT_EQ(a->header.kind, 2);
  // These are the bytes PackSet stored, so an nck sprite is kept in its encoded form after
  // loading.
  EXPECT_EQ(a->nck, (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x02, 0x00, 0x07, 0x08, 0x00}));
  pack_.ReleaseSprite(i);
  EXPECT_TRUE(pack_.IsCached(i));
  EXPECT_EQ(pack_.UseCount(i), 1u);
  pack_.ReleaseSprite(i);
  EXPECT_FALSE(pack_.IsCached(i));
  EXPECT_EQ(pack_.UseCount(i), 0u);
  pack_.ReleaseSprite(i);  // a third release changes nothing
  EXPECT_EQ(pack_.UseCount(i), 0u);
  EXPECT_EQ(pack_.LoadSprite("Runner", &a, 0), i);  // read again from the pack
  // The count starts again at 1, so the surplus release left no debt behind.
  EXPECT_EQ(pack_.UseCount(i), 1u);
}

TEST_F(SpritePackTest, HeaderOnlyKindsAreSharedAndHoldNoPixels) {
  SpriteData* a = nullptr;
  SpriteData* b = nullptr;
  // Neither kind 3 nor the unknown kind 9 has pixels to point to, so a cached sprite cannot be
  // recognised by its raw or nck member. Two loads need two releases before the entry leaves the
  // cache.
  for (const char* name : {"Nothing", "OddKind"}) {
    const uint32_t i = pack_.LoadSprite(name, &a, 0);
    pack_.LoadSprite(name, &b, 0);
    EXPECT_EQ(a, b) << name;
    EXPECT_EQ(a->raw, nullptr) << name;
    EXPECT_TRUE(a->nck.empty()) << name;
    pack_.ReleaseSprite(i);
    pack_.ReleaseSprite(i);
    EXPECT_FALSE(pack_.IsCached(i)) << name;
  }
}

TEST_F(SpritePackTest, RawRowsKeepTheirPlaceAtTheSurfacePitch) {
  SpriteData* data = nullptr;
  pack_.LoadSprite("Wide", &data, 0);
  ASSERT_NE(data->raw, nullptr);
  // Without padding at the end of each row, copying all 60 bytes in one block would pass too. A
  // pitch above 30 makes the row-by-row placement count.
  EXPECT_GT(data->raw->Pitch(), 30);
  std::vector<uint8_t> expected(60);
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<uint8_t>(100 + i);
  EXPECT_EQ(data->raw->CopyPixels(), expected);
  // Starts at a value other than the expected 0, so the check below proves that the call wrote the
  // key.
  uint8_t key = 0xEE;
  EXPECT_TRUE(data->raw->SourceColorKey(key));  // set keyed or not
  EXPECT_EQ(key, 0);
}

TEST_F(SpritePackTest, AfterFreeIndexEveryLookupMisses) {
  SpriteData* data = nullptr;
  pack_.LoadSprite("Dup", &data, 0);
  // Frees the directory while "Dup" is still in use. Later lookups do not read the packs again;
  // they miss against an empty directory.
  pack_.FreeIndex();
  EXPECT_EQ(pack_.EntryCount(), 0u);
  TraceCapture trace;
  EXPECT_THROW(pack_.LoadSprite("Dup", &data, 0), SpritePackError);
  EXPECT_THROW(pack_.FindOffset("Dup"), SpritePackError);
  EXPECT_THROW(pack_.FindFile("Dup"), SpritePackError);
  EXPECT_NE(trace.Text().find("Error With Sprite ID : Dup.\r\nDebug Info ---\r\n NbIndex [0] \r\n"),
            std::string::npos);
  // This is the late release of the load made before FreeIndex; entry 10 no longer exists by now.
  pack_.ReleaseSprite(10);  // harmless
}

TEST_F(SpritePackTest, TheStoredBytesAreScrambledAndTheLayoutIsTheStatedOne) {
  // Pack 7 as stored, descrambled by hand with the key of each page.
  const auto stored = platform::ReadGameFile(SpritePack::kFileNames[6]);
  ASSERT_TRUE(stored.has_value());
  std::vector<uint8_t> plain = *stored;
  // Scrambling the stored bytes a second time gives the plain ones back, so the same routine
  // serves both ways.
  ScrambledFileWriter::ScrambleInPlace(plain.data(), plain.size(), 0);
  // Makes sure the file really was scrambled; otherwise the layout checks would also pass on a
  // plain file.
  ASSERT_NE(plain, *stored);
  // 16 bytes, then "Last" at 16: its 32-byte header and its one pixel, then
  // the directory at 49: count 1; flag 1, offset 16, length 4, "Last".
  const std::vector<uint8_t> directory = {1, 0, 0, 0, 1, 16, 0, 0, 0, 4, 0, 'L', 'a', 's', 't'};
  ASSERT_EQ(plain.size(), 49u + directory.size());
  // Bytes 12 to 15 of the pack header hold the directory offset: 16 + 32 + 1 = 49.
  EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 12, plain.begin() + 16),
            (std::vector<uint8_t>{49, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 49, plain.end()), directory);
  EXPECT_EQ(plain[16 + 4], 1);    // kind RAW
  EXPECT_EQ(plain[16 + 6], 1);    // width
  EXPECT_EQ(plain[16 + 8], 1);    // height
  EXPECT_EQ(plain[16 + 32], 77);  // the pixel
}

TEST_F(SpritePackTest, HandlesShareOneSpriteAndCountTheirUsers) {
  // Through TheSpritePack, which reads the same folder.
  TheSpritePack.Reset();
  {
    // Both handles live in this inner scope. first is released by hand, and second gives up the
    // last use when the scope ends, which the checks after it rely on.
    SpriteHandle first;
    SpriteHandle second;
    const uint32_t h = first.Load("MOUNT1", 0);
    // The handle is the entry index plus one, so entry 0 becomes 1.
    EXPECT_EQ(h, 1u) << "entry 0 gives a real, nonzero handle";
    EXPECT_EQ(second.Load("mount1", 0), h);
    EXPECT_EQ(first.Data(), second.Data());
    EXPECT_EQ(TheSpritePack.UseCount(0), 2u);
    EXPECT_EQ(first.Load("Runner", 0), h) << "a loaded handle keeps its sprite";
    EXPECT_EQ(TheSpritePack.UseCount(0), 2u);
    first.Release();
    EXPECT_FALSE(first.IsLoaded());
    EXPECT_EQ(TheSpritePack.UseCount(0), 1u);
    first.Release();  // twice: nothing
    EXPECT_EQ(TheSpritePack.UseCount(0), 1u);
    EXPECT_EQ(second.GetWidth(), 2);
    EXPECT_TRUE(TheSpritePack.IsCached(0));
  }
  EXPECT_EQ(TheSpritePack.UseCount(0), 0u);
  EXPECT_FALSE(TheSpritePack.IsCached(0));
  SpriteHandle missing;
  EXPECT_THROW(missing.Load("NoSuchSprite", 0), SpritePackError);
  EXPECT_FALSE(missing.IsLoaded());
  TheSpritePack.Reset();
}

TEST_F(SpritePackTest, ASurfaceTheDisplayCannotMakeEndsTheGameCleanly) {
  TheSpritePack.Reset();
  // The failed surface sets quit state shared by the whole process. It is reset before and after,
  // so this test starts from a known state and leaves none behind.
  TheThreadControl.ResetForTest();
  {
    platform::ScopedVideoFaults faults;
    // "Dup" is a raw sprite, so loading it asks the display for a surface and meets the planned
    // failure.
    faults.FailNext(platform::VideoCall::CreateSurface, platform::DDERR_OUTOFMEMORY);
    SpriteHandle handle;
    TraceCapture trace;
    // CheckDD runs the quit routine, whose last step frees the packs while
    // the load is still inside them.
    EXPECT_THROW(handle.Load("Dup", 0), SpritePackError);
    EXPECT_FALSE(handle.IsLoaded());
    EXPECT_EQ(QuitFlag.load(), 1);
    EXPECT_NE(trace.Text().find("Error Number 75 In Method [Cheap Ass]\r\n"), std::string::npos);
    // The directory was emptied in the middle of the load, which is why the load has to end with
    // an exception and leave the handle unloaded.
    EXPECT_EQ(TheSpritePack.EntryCount(), 0u);
  }
  TheThreadControl.ResetForTest();
  TheSpritePack.Reset();
}

// Packs that are broken in one way each; pack 1 of the good set is replaced.
class CorruptPackTest : public testing::Test {
 protected:
  // Writes the whole good set first, then replaces pack 1. Packs 2 to 7 stay valid, so a failure
  // comes from the bytes passed in.
  void WriteWithFirst(const std::vector<uint8_t>& plainFirst) {
    PackSet set;
    set.Write();
    ASSERT_TRUE(ScrambledFileWriter::WriteFile(SpritePack::kFileNames[0], plainFirst));
  }
  // "Last" lives in the intact pack 7. That it cannot be found shows that one bad pack discards
  // the whole directory, not just its own entries.
  void ExpectCleanFailure() {
    EXPECT_THROW(pack_.LoadIndex(), SpritePackError);
    EXPECT_EQ(pack_.EntryCount(), 0u);
    SpriteData* data = nullptr;
    TraceCapture trace;
    EXPECT_THROW(pack_.LoadSprite("Last", &data, 0), SpritePackError);
    EXPECT_THROW(pack_.FindOffset("Last"), SpritePackError);
    EXPECT_NE(trace.Text().find("NbIndex [0]"), std::string::npos);
  }

  TempGameFolder folder_;
  testing_support::DisplayFixture display_;
  SpritePack pack_;
};

std::vector<uint8_t> GoodFirst() {
  return PackSet().files[0].Build();
}

// Reads the offset from bytes 12 to 15 of the plain pack, so the pack needs at least 16 bytes.
uint32_t DirectoryOffset(const std::vector<uint8_t>& pack) {
  return ReadLe32(pack.data() + 12);
}

// A first pack broken in one way; each leaves the directory empty.
struct CorruptCase {
  const char* name;
  // A plain function pointer, so the table holds no pack data; a pack is built when its test asks
  // for it.
  std::vector<uint8_t> (*bytes)();
};

// Prints the name, because the default output would be the raw bytes of the struct, pointers
// included.
void PrintTo(const CorruptCase& c, std::ostream* os) {
  *os << c.name;
}

const CorruptCase kCorruptCases[] = {
    {"TruncatedPack",
     [] {
       std::vector<uint8_t> bytes = GoodFirst();
       bytes.resize(bytes.size() - 3);  // cut inside the last entry's name
       return bytes;
     }},
    {"EntryCountPastTheEnd",
     [] {
       std::vector<uint8_t> bytes = GoodFirst();
       bytes[DirectoryOffset(bytes)] = 0x40;  // 6 entries claimed as 64
       return bytes;
     }},
    {"HugeEntryCount",
     [] {
       std::vector<uint8_t> bytes = GoodFirst();
       // Sets the top byte of the count, turning 6 into 0xFF000006, over four billion entries. A
       // count taken on trust would ask for a huge amount of memory.
       bytes[DirectoryOffset(bytes) + 3] = 0xFF;
       return bytes;
     }},
    {"DirectoryOffsetPastTheEnd",
     [] {
       std::vector<uint8_t> bytes = GoodFirst();
       // Byte 14 is the third byte of the directory offset, so the offset grows to more than
       // 0x7F0000, far beyond this small pack.
       bytes[14] = 0x7F;
       return bytes;
     }},
    {"ShorterThanItsHeader",
     [] {
       // Five bytes end before the directory offset at byte 12 can be read.
       return std::vector<uint8_t>{1, 2, 3, 4, 5};
     }},
    {"DataOffsetOutsideTheFile",
     [] {
       SpritePackWriter w;
       w.AddRaw("Last", Raw(1, 1), {1});
       std::vector<uint8_t> bytes = w.Build();
       // Counts back from the end over the name (4), its length (2) and the data offset (4), then
       // steps 3 forward to the top byte. Offset 16 becomes 0x10000010 in a 64-byte file. The
       // index load has to refuse it, before the sprite itself is requested.
       bytes[bytes.size() - 4 - 2 - 4 + 3] = 0x10;  // data offset's high byte
       return bytes;
     }},
};

class CorruptPackCases : public CorruptPackTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPackCases, LeaveTheDirectoryEmpty) {
  WriteWithFirst(GetParam().bytes());
  ExpectCleanFailure();
}

// The case name becomes part of the test name, so names must be unique and limited to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Packs, CorruptPackCases, testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorruptPackTest, SpriteDataPastTheEndFailsThatSpriteOnly) {
  // A sprite whose header claims more pixels than the file holds.
  SpritePackWriter w;
  w.AddRaw("Big", Raw(1, 1), {1});
  std::vector<uint8_t> bytes = w.Build();
  bytes[16 + 6] = 0xFF;  // width 255: 255 pixels claimed, 1 there
  WriteWithFirst(bytes);
  SpriteData* data = nullptr;
  EXPECT_THROW(pack_.LoadSprite("Big", &data, 0), SpritePackError);
  EXPECT_FALSE(pack_.IsCached(0));
  EXPECT_EQ(pack_.UseCount(0), 0u);
  // The index loads, because the sprite's size is checked when the sprite is loaded. The directory
  // holds 8 entries here, 1 from the new pack and 7 from the others, so "Last" is entry 7.
  EXPECT_EQ(pack_.LoadSprite("Last", &data, 0), pack_.EntryCount() - 1);
}

TEST_F(CorruptPackTest, MissingPackFileThrows) {
  PackSet().Write();
  // Removes pack 5 of 7. The four packs before it are readable, yet the directory must end up
  // empty, not partly filled.
  platform::DeleteGameFile(SpritePack::kFileNames[4]);
  EXPECT_THROW(pack_.LoadIndex(), MemMapFileError);
  EXPECT_EQ(pack_.EntryCount(), 0u);
  SpriteData* data = nullptr;
  EXPECT_THROW(pack_.LoadSprite("Last", &data, 0), SpritePackError);
}

}  // namespace
