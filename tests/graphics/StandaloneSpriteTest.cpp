/*
 * Checks Sprite, which loads its own surface or palette by name through TheSpritePack and draws it
 * with clipping, wrapping, mirroring and thinning. The fixture writes one filled pack and six
 * empty ones and resets TheSpritePack so that it reads them. The tests cover loading, replacing
 * and failing, and a table of draw cases compares the whole target surface with rows of text.
 * Other tests check device contexts and surfaces made by Create.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ThreadControl.h"
#include "graphics/Sprite.h"
#include "graphics/SpritePack.h"
#include "graphics/packs/ScrambledFileWriter.h"
#include "graphics/packs/SpritePackError.h"
#include "platform/files/GameFiles.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/graphics/RampPalette.h"
#include "tests/support/HexBytes.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/VideoFaults.h"
#include "tools/SpritePackWriter.h"

namespace {

using platform::Rect;
using testing_support::SurfaceRows;
using Rows = std::vector<std::string>;

class StandaloneSpriteTest : public testing::Test {
 protected:
  StandaloneSpriteTest() {
    SpritePackWriter first;
    SpritePackWriter::Sprite raw;
    raw.width = 4;
    raw.height = 2;
    raw.colorKey = 0x0C;
    raw.colorKeyed = 1;
    raw.offsetX = 1;
    raw.mirrorOffsetX = -1;
    raw.mirrorOffsetY = 1;
    // The key 0x0C appears once in each row, so drawing has a hole to leave. The entry has flag 0,
    // which the shared LoadSprite passes over, while Sprite::Load has to find it.
    first.AddRaw("Warning Box", raw, {1, 2, 0x0C, 3, 4, 0x0C, 5, 6}, 0);
    // Clears the key and the offsets, which "Black Tile" would otherwise inherit.
    raw = {};
    raw.width = 30;
    raw.height = 2;
    std::vector<uint8_t> wide(60);
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(100 + i);
    first.AddRaw("Black Tile", raw, wide);
    first.AddPalette("Bright1", testing_support::RampPalette());
    SpritePackWriter::Sprite nck;
    nck.width = 2;
    nck.height = 1;
    first.AddNck("Runs", nck, {0x00, 0x00, 0x00, 0x01, 0x00, 0x07, 0x00});
    // A constructor cannot use ASSERT_TRUE, which needs a return statement, so a failure here is
    // reported and the setup continues.
    EXPECT_TRUE(platform::CreateGameFolder("Game Files"));
    EXPECT_TRUE(first.Write(SpritePack::kFileNames[0]));
    // The other six packs are empty but must exist, because a missing file makes the index load
    // fail.
    for (int f = 1; f < 7; ++f) EXPECT_TRUE(SpritePackWriter().Write(SpritePack::kFileNames[f]));
    TheSpritePack.Reset();
  }
  // This body runs before the members are destroyed, so TheSpritePack is reset while the display
  // and the folder still exist.
  ~StandaloneSpriteTest() override { TheSpritePack.Reset(); }

  testing_support::TempGameFolder folder_;
  testing_support::DisplayFixture display_;
};

TEST_F(StandaloneSpriteTest, LoadsRawPixelsUnshearedAtTheSurfacePitch) {
  Sprite sprite;
  ASSERT_TRUE(sprite.Load("black tile"));
  ASSERT_NE(sprite.GetSurface(), nullptr);
  EXPECT_EQ(sprite.GetWidth(), 30);
  EXPECT_EQ(sprite.GetHeight(), 2);
  int32_t pitch = 0;
  uint8_t* px = sprite.Lock(&pitch);
  ASSERT_NE(px, nullptr);
  // Rows are 30 pixels wide but start 32 bytes apart, so pixel (0, 1) is at px[32] and must be
  // 130.
  EXPECT_EQ(pitch, 32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 30; ++x) EXPECT_EQ(px[y * pitch + x], 100 + y * 30 + x);
  sprite.Unlock(px);
}

TEST_F(StandaloneSpriteTest, LoadRefusesOtherKindsAndMissingNames) {
  Sprite sprite;
  ASSERT_TRUE(sprite.Load("Warning Box"));
  platform::VideoSurface* before = sprite.GetSurface();
  EXPECT_THROW((void)sprite.Load("Runs"), SpritePackError);
  EXPECT_THROW((void)sprite.Load("Bright1"), SpritePackError);
  EXPECT_THROW((void)sprite.Load("Nowhere"), SpritePackError);
  // A refused load leaves the sprite as it was, with the same surface and size.
  EXPECT_EQ(sprite.GetSurface(), before);
  EXPECT_EQ(sprite.GetWidth(), 4);
}

// Packs found by fuzzing, in plain bytes: one RAW entry "A".
TEST_F(StandaloneSpriteTest, LoadChecksTheSizeAgainstThePackBeforeAllocating) {
  // 65535 x 65535 pixels in a 60-byte pack: refused at once, not after 4 GiB.
  ASSERT_TRUE(ScrambledFileWriter::WriteFile(
      SpritePack::kFileNames[0],
      testing_support::FromHex(
          "00000000000000000000000030000000000000000100ffffffff0000000000000000"
          "0000000000000000000000000000010000000010000000010041")));
  // Makes TheSpritePack read the pack that was just written, not the fixture's.
  TheSpritePack.Reset();
  Sprite sprite;
  // Written out instead of EXPECT_THROW because the message matters: it shows that the size check
  // refused the sprite, not a failed allocation. The claimed size is 4294836225 bytes, too large
  // for a signed 32-bit value.
  try {
    (void)sprite.Load("A");
    FAIL() << "a sprite larger than its pack loaded";
  } catch (const SpritePackError& e) {
    EXPECT_NE(std::string(e.what()).find("read past the end"), std::string::npos) << e.what();
  }
  EXPECT_EQ(sprite.GetSurface(), nullptr);
}

TEST_F(StandaloneSpriteTest, ASpriteOfWidthZeroLoadsEmpty) {
  ASSERT_TRUE(ScrambledFileWriter::WriteFile(
      SpritePack::kFileNames[0],
      testing_support::FromHex(
          "0000000000000000000000003000000000000000010000000100000000000000000000"
          "00000000000000000000000000010000000110000000010041")));
  TheSpritePack.Reset();
  Sprite sprite;
  // No pixels at all is still a valid sprite, and its height of 1 is kept.
  EXPECT_TRUE(sprite.Load("A"));
  EXPECT_EQ(sprite.GetWidth(), 0);
  EXPECT_EQ(sprite.GetHeight(), 1);
}

TEST_F(StandaloneSpriteTest, LoadingAgainReplacesTheOldSurface) {
  Sprite sprite;
  ASSERT_TRUE(sprite.Load("Warning Box"));
  // A weak pointer watches the surface without keeping it alive, so expired() proves that the
  // sprite gave up the last reference.
  std::weak_ptr<platform::VideoSurface> old = sprite.SharedSurface();
  ASSERT_TRUE(sprite.Load("Black Tile"));
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(sprite.GetWidth(), 30);
  ASSERT_TRUE(sprite.Create(5, 5, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(sprite.GetWidth(), 5);
}

TEST_F(StandaloneSpriteTest, ASurfaceTheDisplayRefusesLoadsFalseAndLeavesTheSprite) {
  Sprite sprite;
  ASSERT_TRUE(sprite.Load("Warning Box"));
  platform::VideoSurface* before = sprite.GetSurface();
  TheThreadControl.ResetForTest();
  {
    platform::ScopedVideoFaults faults;
    faults.FailNext(platform::VideoCall::CreateSurface, platform::DDERR_OUTOFMEMORY);
    // A display failure returns false, whereas a wrong kind or an unknown name throws. The old
    // surface must survive, so it may not be dropped before the new one exists.
    EXPECT_FALSE(sprite.Load("Black Tile"));
  }
  TheThreadControl.ResetForTest();
  EXPECT_EQ(sprite.GetSurface(), before);
  EXPECT_EQ(sprite.GetWidth(), 4);
}

TEST_F(StandaloneSpriteTest, PaletteEntriesAreTheTriplesWithFlagsZero) {
  Sprite sprite;
  sprite.LoadPalette("Bright1");
  const platform::PaletteEntry* p = sprite.GetPalette();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], (platform::PaletteEntry{10, 20, 30, 0}));
  EXPECT_EQ(p[1], (platform::PaletteEntry{11, 21, 31, 0}));
  // The ramp wraps at 256: 10 + 255 = 265 becomes 9, and likewise 19 and 29.
  EXPECT_EQ(p[255], (platform::PaletteEntry{9, 19, 29, 0}));
}

// clip and wrap count only when their flag is set; otherwise Draw receives a null pointer. In
// expected, each character is one target pixel and a dot is one left untouched.
struct SpriteDrawCase {
  const char* name;
  int x, y;
  bool clipGiven;
  Rect clip;
  bool wrapGiven;
  Rect wrap;
  bool mirror;
  int translucent;
  bool dither, flag;
  Rows expected;
};

// ctest lists the case by its name and place, not by its bytes.
void PrintTo(const SpriteDrawCase& c, std::ostream* os) {
  *os << c.name << " at (" << c.x << ", " << c.y << ")";
}

class SpriteDrawCases : public StandaloneSpriteTest,
                        public testing::WithParamInterface<SpriteDrawCase> {};

TEST_P(SpriteDrawCases, DrawsTheStatedPixels) {
  const SpriteDrawCase& c = GetParam();
  platform::SurfacePtr target = display_.MakeSurface(10, 5);
  Sprite sprite;
  ASSERT_TRUE(
      sprite.Load("Warning Box"));  // 1 2 C 3 / 4 C 5 6, key C, offset (1, 0), mirror (-1, 1)
  sprite.SetTranslucent(c.flag);
  // Dither is shared by all sprites, so it is cleared straight after the draw to keep it out of
  // later cases.
  Sprite::Dither = c.dither;
  sprite.Draw(c.x, c.y, c.clipGiven ? &c.clip : nullptr, 0, c.wrapGiven ? &c.wrap : nullptr,
              target.get(), c.mirror, 0, c.translucent);
  Sprite::Dither = false;
  EXPECT_EQ(SurfaceRows(*target), c.expected);
}

// Fills the rectangle fields of cases that pass no clip or wrap; its value never reaches Draw.
const Rect kNone{};
// Plain draws at (1, 1) plus offset (1, 0), so the 1 lands at (2, 1). MirrorUsesTheMirrorOffsets
// starts at (3, 0) and reaches the same corner through (-1, 1). Thinned drawing keeps just the 1
// and the 6, the pixels here whose target x + y is odd; it takes either translucent or Dither
// together with the sprite's flag. Wrap also passes translucent, yet expects all six pixels.
// ClipEdge passes no clip and is cut by the target's own edge.
const SpriteDrawCase kSpriteCases[] = {
    {"Plain",
     1,
     1,
     false,
     kNone,
     false,
     kNone,
     false,
     0,
     false,
     false,
     {"..........", "..12.3....", "..4.56....", "..........", ".........."}},
    {"MirrorUsesTheMirrorOffsets",
     3,
     0,
     false,
     kNone,
     false,
     kNone,
     true,
     0,
     false,
     false,
     {"..........", "..3.21....", "..65.4....", "..........", ".........."}},
    {"Translucent",
     1,
     1,
     false,
     kNone,
     false,
     kNone,
     false,
     1,
     false,
     false,
     {"..........", "..1.......", ".....6....", "..........", ".........."}},
    {"DitherAndFlag",
     1,
     1,
     false,
     kNone,
     false,
     kNone,
     false,
     0,
     true,
     true,
     {"..........", "..1.......", ".....6....", "..........", ".........."}},
    {"DitherWithoutFlag",
     1,
     1,
     false,
     kNone,
     false,
     kNone,
     false,
     0,
     true,
     false,
     {"..........", "..12.3....", "..4.56....", "..........", ".........."}},
    {"WhollyClipped",
     1,
     1,
     true,
     {7, 0, 10, 5},
     false,
     kNone,
     false,
     0,
     false,
     false,
     {"..........", "..........", "..........", "..........", ".........."}},
    {"ClipEdge",
     -2,
     1,
     false,
     kNone,
     false,
     kNone,
     false,
     0,
     false,
     false,
     {"..........", "2.3.......", ".56.......", "..........", ".........."}},
    {"Wrap",
     7,
     4,
     false,
     kNone,
     true,
     {0, 0, 10, 5},
     false,
     1,
     false,
     false,
     {"56......4.", "..........", "..........", "..........", ".3......12"}},
    // Wholly past the right edge: moved back by one period.
    {"WrapOnePeriod",
     11,
     1,
     false,
     kNone,
     true,
     {0, 0, 10, 5},
     false,
     0,
     false,
     false,
     {"..........", "..12.3....", "..4.56....", "..........", ".........."}},
    {"WrapMirror",
     9,
     3,
     false,
     kNone,
     true,
     {0, 0, 10, 5},
     true,
     0,
     false,
     false,
     {".4......65", "..........", "..........", "..........", "21......3."}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SpriteDrawCases, testing::ValuesIn(kSpriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StandaloneSpriteTest, DeviceContextHoldsTheSurfaceUntilReleased) {
  Sprite sprite;
  // Without a surface GetDC still returns an object, one that reports itself invalid, so the
  // result can be queried without a null check.
  EXPECT_FALSE(sprite.GetDC()->IsValid());
  ASSERT_TRUE(sprite.Create(16, 8, 0, 0, 0, 0, 0, 0));
  auto dc = sprite.GetDC();
  EXPECT_TRUE(dc->IsValid());
  EXPECT_EQ(dc->View().width, 16);
  platform::SurfaceDesc desc;
  // Locks the surface directly, to see the error code while the device context is held.
  EXPECT_EQ(sprite.GetSurface()->Lock(desc, 0), platform::DDERR_SURFACEBUSY);
  // Takes the context over by move; after this the surface can be locked again.
  sprite.ReleaseDC(std::move(dc));
  uint8_t* px = sprite.Lock();
  EXPECT_NE(px, nullptr);
  sprite.Unlock(px);
}

TEST_F(StandaloneSpriteTest, CreateMakesAKeyedSurfaceOfTheSize) {
  Sprite sprite;
  // The first two arguments are the size and the fourth is the color key. The last four are not
  // checked here.
  ASSERT_TRUE(sprite.Create(7, 3, 1, 9, 2, 3, 4, 5));
  EXPECT_EQ(sprite.GetWidth(), 7);
  EXPECT_EQ(sprite.GetHeight(), 3);
  EXPECT_EQ(sprite.GetColorKey(), 9);
  uint8_t key = 0;
  ASSERT_TRUE(sprite.GetSurface()->SourceColorKey(key));
  EXPECT_EQ(key, 9);
  platform::SurfacePtr target = display_.MakeSurface(10, 5);
  sprite.Draw(0, 0, nullptr, 0, nullptr, nullptr, false, 0, 0);  // no target: nothing
  Sprite empty;
  empty.Draw(0, 0, nullptr, 0, nullptr, target.get(), false, 0, 0);  // no surface: nothing
  EXPECT_EQ(SurfaceRows(*target)[0], "..........");
}

}  // namespace
