#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/TraceLog.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "platform/process/DebugOutput.h"
#include "tests/support/Eventually.h"
#include "tests/support/ImpairedLink.h"
#include "tests/support/InstantClock.h"
#include "tests/tilemap/TileSetFixture.h"
#include "tilemap/TileSetError.h"

namespace {

constexpr uint16_t kEmpty = 0x1414;

void Le16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

// A world file of hand-written bytes: the 576 table entries, then for block
// (bx, by) the four bytes 00 50 id 00..., one run of 16384 cells of
// 1 + bx + 24 by.
std::string BlockIdMap() {
  std::string bytes;
  for (uint32_t k = 0; k < 576; ++k) {
    const uint32_t at = 2304 + 4 * k;
    for (int b = 0; b < 4; ++b) bytes += static_cast<char>((at >> (8 * b)) & 0xFF);
  }
  for (uint16_t k = 0; k < 576; ++k) {
    Le16(bytes, 0x5000);
    Le16(bytes, static_cast<uint16_t>(1 + k));
  }
  return bytes;
}

uint16_t BlockId(int64_t wx, int64_t wy) {
  if (wx < 0 || wy < 0 || wx >= 3072 || wy >= 3072) return kEmpty;
  return static_cast<uint16_t>(1 + wx / 128 + 24 * (wy / 128));
}

int OpenFiles() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

class TileAreaTest : public testing_support::TileSetFixture {
 protected:
  void SetUp() override {
    WritePacks();
    Configure(tiles_);
    tiles_.Create();
    folder_.WriteHostFile("Game Files/WorldMap.Map", BlockIdMap());
  }
  uint16_t AreaAt(int32_t c, int32_t r) const { return tiles_.Region.Area[r * 256 + c]; }
  testing_support::InstantClock clock_;
};

TEST_F(TileAreaTest, TheOriginIsAlignedToTheBlocks) {
  struct Case {
    int32_t player;
    int32_t xPos, yPos;
    int32_t skipX, skipY;  // area cells before the world begins
    int32_t origin;        // the world cell of area cell 0 past the skip
  };
  const Case cases[] = {
      {0, 128, 128, 128, 128, 0},  {5, 127, 128, 122, 123, 0},   {700, 188, 188, 0, 0, 512},
      {1000, 104, 104, 0, 0, 896}, {3071, 127, 127, 0, 0, 2944},
  };
  for (const Case& c : cases) {
    tiles_.LoadArea(c.player - 128, c.player - 128, 0);
    EXPECT_EQ(tiles_.Region.xPos, c.xPos) << c.player;
    EXPECT_EQ(tiles_.Region.yPos, c.yPos) << c.player;
    EXPECT_EQ(tiles_.Region.World, 0);
    // The player's cell.
    EXPECT_EQ(AreaAt(tiles_.Region.xPos, tiles_.Region.yPos), BlockId(c.player, c.player))
        << c.player;
    for (int32_t r = 0; r < 256; r += 5)
      for (int32_t col = 0; col < 256; col += 3)
        ASSERT_EQ(AreaAt(col, r), BlockId(c.origin - c.skipX + col, c.origin - c.skipY + r))
            << c.player << " at " << col << ", " << r;
  }
  // Player at 5: area column 122 shows world column 0, the one before it lies outside.
  tiles_.LoadArea(5 - 128, 5 - 128, 0);
  EXPECT_EQ(AreaAt(122, 200), 1);
  EXPECT_EQ(AreaAt(121, 200), kEmpty);
  EXPECT_EQ(AreaAt(250, 200), 2);
  EXPECT_EQ(AreaAt(200, 123), 1);
  EXPECT_EQ(AreaAt(200, 122), kEmpty);
  // At 3071 the right and bottom halves lie outside the world.
  tiles_.LoadArea(3071 - 128, 3071 - 128, 0);
  EXPECT_EQ(AreaAt(127, 127), 576);
  EXPECT_EQ(AreaAt(128, 0), kEmpty);
  EXPECT_EQ(AreaAt(0, 128), kEmpty);
}

TEST(BlockDecodeTest, RunsSingleIdsAndTheirEnds) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    std::vector<std::pair<int, uint16_t>> expected;  // cells from, id (until the next)
  };
  std::vector<uint8_t> ended(32768, 0);
  const std::vector<Case> cases = {
      {"one run", {0x00, 0x50, 0x07, 0x00}, {{0, 7}}},
      {"ids and a run",
       {0x05, 0x00, 0x00, 0x10, 0x02, 0x10, 0x09, 0x00},
       {{0, 5}, {1, 4096}, {2, 9}, {4, 0}}},
      {"a run past the end is cut",
       {0x10, 0x10, 0x03, 0x00, 0x00, 0x50, 0x04, 0x00, 0x06, 0x00},
       {{0, 3}, {16, 4}}},
      {"a count without its id", {0x08, 0x00, 0x05, 0x10}, {{0, 8}, {1, 0}}},
      {"a stream the file ended", {0x00, 0x11, 0x02, 0x00}, {{0, 2}, {256, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> ids(16384, 0);
    TileSet::DecodeBlock(c.stream.data(), c.stream.size(), ids.data());
    for (size_t k = 0; k < c.expected.size(); ++k) {
      const int end = k + 1 < c.expected.size() ? c.expected[k + 1].first : 16384;
      for (int cell = c.expected[k].first; cell < end; ++cell)
        ASSERT_EQ(ids[cell], c.expected[k].second) << c.what << " cell " << cell;
    }
  }
}

// Streams the file ends: what the file does not hold reads as zeros, and
// cells the stream does not reach hold 0.
TEST_F(TileAreaTest, AStreamEndedByTheFileLeavesZeros) {
  // Blocks of the top row point past the end of the file; all others share
  // one stream of 256 cells of 2 that the end of the file cuts short.
  std::string bytes;
  for (uint32_t k = 0; k < 576; ++k) {
    const uint32_t at = k < 24 ? 1000000 : 2304;
    for (int b = 0; b < 4; ++b) bytes += static_cast<char>((at >> (8 * b)) & 0xFF);
  }
  Le16(bytes, 0x1100);
  Le16(bytes, 2);
  folder_.WriteHostFile("Game Files/WorldMap.Map", bytes);
  // Player at (1000, 128): area rows 0 to 127 show the top block row.
  tiles_.LoadArea(1000 - 128, 0, 0);
  ASSERT_EQ(tiles_.Region.yPos, 128);
  for (int32_t r = 0; r < 256; ++r)
    for (int32_t c = 0; c < 256; ++c) {
      const uint16_t expected = r >= 128 && r < 130 ? 2 : 0;
      ASSERT_EQ(AreaAt(c, r), expected) << c << ", " << r;
    }
}

TEST_F(TileAreaTest, TheTileListPreloadsItsIdsInOrder) {
  folder_.WriteHostFile("Game Files/Map1.Dat", std::string("\x01\x2C\x00\x57\x0C", 5));
  platform::DebugOutputCapture debug;
  tiles_.LoadArea(1000 - 128, 1000 - 128, 0);
  ASSERT_FALSE(graphics_.loads.empty());
  EXPECT_EQ(graphics_.loads.front(), "GreenGrass (1, 1)");
  EXPECT_EQ(graphics_.loads.back(), "tmpl1 32");
  // Id 87 after 300; the odd last byte is no id.
  EXPECT_EQ(debug.All(), "Y'a des BED_RICHE dans la map ?\r\n");
  EXPECT_EQ(clock_.Sleeps().back(), 100u);
}

TEST_F(TileAreaTest, AFailedLoadChangesNothingAndLeavesNoFileOpen) {
  folder_.WriteHostFile("Game Files/Map1.Dat", std::string("\x00\x01", 2));
  folder_.WriteHostFile("Game Files/DungeonMap.Map", BlockIdMap());
  tiles_.Teleport(1000, 1000, 0, 0);
  const std::vector<uint16_t> area(tiles_.Region.Area.get(), tiles_.Region.Area.get() + 256 * 256);
  const std::vector<uint8_t> composed = tiles_.Surfaces.ComposeSurface->CopyPixels();
  const std::vector<uint8_t> ring = tiles_.Surfaces.WorldSurface->CopyPixels();
  tiles_.Scroll.RingX = 64;
  // The first failure's trace machinery opens what it keeps; count after it.
  EXPECT_THROW(tiles_.Teleport(500, 500, 3, 0), TileSetError);
  const int openBefore = OpenFiles();

  struct Case {
    const char* what;
    std::function<void()> prepare;
    int32_t x, world;
  };
  const Case cases[] = {
      {"missing map",
       [&] { std::filesystem::remove(folder_.HostPath("Game Files/DungeonMap.Map")); }, 500, 1},
      {"short table",
       [&] { folder_.WriteHostFile("Game Files/DungeonMap.Map", BlockIdMap().substr(0, 2303)); },
       500, 1},
      {"list id 4096",
       [&] { folder_.WriteHostFile("Game Files/Map1.Dat", std::string("\x00\x01\x10\x00", 4)); },
       500, 0},
      {"list id without loader or wall set",
       [&] { folder_.WriteHostFile("Game Files/Map1.Dat", std::string("\x00\x01\x00\x10", 4)); },
       500, 0},
      {"world 3", [] {}, 500, 3},
      {"x 4000", [] {}, 4000, 0},
  };
  for (const Case& c : cases) {
    c.prepare();
    EXPECT_THROW(tiles_.Teleport(c.x, 500, c.world, 1), TileSetError) << c.what;
    EXPECT_EQ(std::vector<uint16_t>(tiles_.Region.Area.get(), tiles_.Region.Area.get() + 256 * 256),
              area)
        << c.what;
    EXPECT_EQ(tiles_.Region.xPos, 104) << c.what;
    EXPECT_EQ(tiles_.Region.yPos, 104) << c.what;
    EXPECT_EQ(tiles_.Region.World, 0) << c.what;
    EXPECT_EQ(tiles_.Scroll.RingX, 64) << c.what;
    EXPECT_EQ(tiles_.Fade.FadeRequested.load(), 0) << c.what;
    EXPECT_EQ(tiles_.Surfaces.ComposeSurface->CopyPixels(), composed) << c.what;
    EXPECT_EQ(tiles_.Surfaces.WorldSurface->CopyPixels(), ring) << c.what;
    EXPECT_EQ(OpenFiles(), openBefore) << c.what;
  }
}

// Loads that each take 1 ms of the clock.
class SlowGraphics : public testing_support::RecordingGraphics {
 public:
  explicit SlowGraphics(testing_support::InstantClock& clock) : clock_(clock) {}
  void LoadSprite(SpriteHandle&, const std::string& name) override {
    loads.push_back(name);
    clock_.Advance(1);
  }

 private:
  testing_support::InstantClock& clock_;
};

TEST_F(TileAreaTest, ALongPreloadSendsAKeepAliveEverySecond) {
  // The connection's datagrams leave over an in-process link, where they are counted.
  testing_support::ImpairedLink link;
  platform::ScopedNetwork network(link);
  TheServerConnection.SetHost("127.0.0.1");
  TheServerConnection.SetPort(11677);
  ASSERT_TRUE(TheServerConnection.Connect([](platform::SocketAddress, const uint8_t*, int32_t) {}));

  // 350 ids of a wall set of ten pieces, each id 10 ms: 3.5 s of loading.
  tiles_.AddCustomWallSet(3800, "Slow", 1, 0);
  std::string list;
  for (int k = 0; k < 350; ++k) list += std::string("\x0E\xD8", 2);  // 3800
  folder_.WriteHostFile("Game Files/Map1.Dat", list);
  // Each keep-alive is followed by a yield: it has left by the next one.
  uint64_t sent = 0;
  clock_.OnSleep([&](uint32_t ms) {
    if (ms != 0) return;
    ++sent;
    EXPECT_TRUE(testing_support::Eventually([&] { return link.GetCounts().sent == sent; })) << sent;
  });
  SlowGraphics slow(clock_);
  tiles_.SetGraphics(&slow);
  tiles_.LoadArea(1000 - 128, 1000 - 128, 0);
  tiles_.SetGraphics(&graphics_);
  EXPECT_EQ(slow.loads.size(), 3500u);
  EXPECT_EQ(clock_.Sleeps(), (std::vector<uint32_t>{0, 0, 0, 100}));
  EXPECT_EQ(link.GetCounts().sent, 3u);
  TheServerConnection.Close();
}

}  // namespace
