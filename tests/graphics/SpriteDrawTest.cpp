/*
 * Draws small sprites with known pixels and compares the target, usually a 10 x 5 surface shown as
 * text rows with one character a pixel. The fixture writes the sprite packs to a temporary folder
 * and resets the global TheSpritePack; a SpriteHandle then loads a sprite by name, and Draw takes
 * target, clip, wrap and flags from DrawOptions. A table covers placing, clipping and flags, each
 * case drawn alone and inside a draw batch. The single tests after it cover null options, empty
 * handles and surfaces that are lost or locked.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "graphics/DirectDrawDisplay.h"
#include "graphics/SpriteHandle.h"
#include "graphics/SpritePack.h"
#include "platform/files/GameFiles.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/VideoFaults.h"
#include "tools/SpritePackWriter.h"

namespace {

using platform::Rect;
using testing_support::SurfaceRows;
using Bytes = std::vector<uint8_t>;
using Rows = std::vector<std::string>;

// The run-length sprite of the decoder's own table, 6 x 3, placed one column
// right of its position (mirrored: one column left).
const Bytes kNck = {
    0x01, 0x00, 0x00, 0x03, 0x00, 0x02, 0x03, 0x04, 0x01, 0x05, 0x00, 0x00,
    0x01, 0x00, 0x05, 0x02, 0x00, 0x00, 0x01, 0x02, 0x00, 0x06, 0x07, 0x08,
    0x09, 0x0A, 0x0B, 0x02, 0x00, 0x00, 0x01, 0x02, 0x01, 0x00,
};

// A RAW sprite, 4 x 2, whose colour key is 0x0C:   1 2 C 3 / 4 C 5 6
const Bytes kRaw = {1, 2, 0x0C, 3, 4, 0x0C, 5, 6};

// Puts the sprites into the first pack file and writes the other six with none, so that each of
// the seven names exists. It is a function of its own because ASSERT_TRUE returns from where it
// stands, which a constructor does not allow.
void WritePacks() {
  SpritePackWriter first;
  SpritePackWriter::Sprite nck;
  nck.width = 6;
  nck.height = 3;
  nck.offsetX = 1;
  nck.mirrorOffsetX = -1;
  first.AddNck("Nck", nck, kNck);
  SpritePackWriter::Sprite raw;
  raw.width = 4;
  raw.height = 2;
  raw.colorKey = 0x0C;
  raw.colorKeyed = 1;
  first.AddRaw("Keyed", raw, kRaw);
  // raw is changed in place from sprite to sprite, so the order of these lines counts. "Opaque"
  // keeps the key 0x0C but has colorKeyed off; "FarOffsets" must switch it on again.
  raw.colorKeyed = 0;
  first.AddRaw("Opaque", raw, kRaw);
  raw.offsetX = 5;
  raw.offsetY = 5;
  raw.colorKeyed = 1;
  first.AddRaw("FarOffsets", raw, kRaw);
  SpritePackWriter::Sprite empty;
  empty.kind = 3;
  first.AddHeaderOnly("Empty", empty);
  // A 20 x 1 run of 0x20..0x33.
  Bytes wide = {0x00, 0x00, 0x05, 0x00, 0x00};
  for (int i = 0; i < 20; ++i) wide.push_back(static_cast<uint8_t>(0x20 + i));
  wide.push_back(0x00);
  SpritePackWriter::Sprite w;
  w.width = 20;
  w.height = 1;
  first.AddNck("Wide", w, wide);
  EXPECT_TRUE(platform::CreateGameFolder("Game Files"));
  ASSERT_TRUE(first.Write(SpritePack::kFileNames[0]));
  for (int f = 1; f < 7; ++f) ASSERT_TRUE(SpritePackWriter().Write(SpritePack::kFileNames[f]));
}

class SpriteDrawTest : public testing::Test {
 protected:
  // The members are built before this body runs, so the packs land in the temporary folder. The
  // reset comes after the writing, so that the next Load reads these files and not what an earlier
  // test had loaded.
  SpriteDrawTest() {
    WritePacks();
    TheSpritePack.Reset();
  }
  ~SpriteDrawTest() override { TheSpritePack.Reset(); }

  // Options that draw on target_.
  DrawOptions OnTarget() const {
    DrawOptions o;
    o.target = target_.get();
    return o;
  }

  testing_support::TempGameFolder folder_;
  testing_support::DisplayFixture display_;
  // Made by display_, so it has to be declared after it.
  platform::SurfacePtr target_ = display_.MakeSurface(10, 5);  // the cases' 10 x 5 target
};

// One row of the table. clip and wrap count only when their Given flag is set; otherwise Draw gets
// a null pointer rather than a pointer to an empty rectangle.
struct DrawCase {
  const char* name;
  const char* sprite;
  int x, y;
  bool clipGiven;
  Rect clip;
  bool wrapGiven;
  Rect wrap;
  uint32_t flags;
  Rows expected;  // the 10 x 5 target
};

// ctest lists the case by its name and place, not by its bytes.
void PrintTo(const DrawCase& c, std::ostream* os) {
  *os << c.name << ": " << c.sprite << " at (" << c.x << ", " << c.y << ")";
}

class SpriteDrawTable : public SpriteDrawTest, public testing::WithParamInterface<DrawCase> {};

TEST_P(SpriteDrawTable, DrawsTheStatedPixels) {
  const DrawCase& c = GetParam();
  SpriteHandle sprite;
  sprite.Load(c.sprite, 0);
  DrawOptions o = OnTarget();
  o.clip = c.clipGiven ? &c.clip : nullptr;
  o.wrap = c.wrapGiven ? &c.wrap : nullptr;
  o.flags = c.flags;
  o.outlineColor = 0x0F;
  // The same pixels on their own and among the draws of a batch.
  for (const bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "in a batch" : "alone");
    // Cleared before each round, or the batched draw could pass on the pixels of the lone one.
    ASSERT_EQ(target_->ColorFill(nullptr, 0), platform::DD_OK);
    {
      // The optional lives in this block so that the batch is closed before the rows are read
      // below.
      std::optional<platform::VideoSurface::DrawBatch> batch;
      if (batched) batch.emplace(*target_);
      EXPECT_EQ(sprite.Draw(c.x, c.y, &o), 0);
    }
    EXPECT_EQ(SurfaceRows(*target_), c.expected);
  }
}

constexpr uint32_t kMirror = DrawOptions::kMirror;
constexpr uint32_t kPlaced = DrawOptions::kPlaced;
// The outline colour replaces the two end pixels of each run: 234 becomes F3F, and a lone 5
// becomes F. Mirrored, it takes the left end and the column just right of the run, so BA9876
// becomes FA9876F, seven columns wide. Shadow pixels get none.
constexpr uint32_t kOutline = DrawOptions::kOutline;
// Worked for "Keyed" at (2, 1): on row 1 columns 2 and 4 have an odd sum, but 4 holds the key, so
// just the 1 shows; on row 2 they are column 3, again the key, and column 5, the 6.
constexpr uint32_t kTranslucent = DrawOptions::kTranslucent;
// With no clip given, the part of the sprite that lies on the target is stretched over all of it.
// Column c takes source column c * 4 / 10, so 1 2 C 3 gives 11122...33; at x = -2 just C and 3
// remain and fill five columns each.
constexpr uint32_t kStretch = DrawOptions::kStretch;
const Rect kNone{};

// The shadow, printed as 1, is tied to the target, not the sprite: it falls where column + row is
// even. NckOffset therefore shows sprite columns 1, 3 and 5 on row 3, while NckWrap shows 0, 2 and
// 4 on row 0. The right edge of a clip is exclusive: RawClipGiven, 3 to 5, draws columns 3 and 4.
// Wrapped pieces keep the mirror flag but drop stretch and translucency: in RawWrap, 1 2 goes to
// columns 8 and 9 and C 3 to columns 0 and 1.
const DrawCase kCases[] = {
    // Run-length: the header's offset moves it one column right unless placed.
    {"NckOffset",
     "Nck",
     1,
     1,
     false,
     kNone,
     false,
     kNone,
     0,
     {"..........", "...234.5..", "..6789AB..", "...1.1.1..", ".........."}},
    {"NckPlaced",
     "Nck",
     2,
     1,
     false,
     kNone,
     false,
     kNone,
     kPlaced,
     {"..........", "...234.5..", "..6789AB..", "...1.1.1..", ".........."}},
    {"NckClipLeft",
     "Nck",
     -3,
     1,
     false,
     kNone,
     false,
     kNone,
     0,
     {"..........", "34.5......", "89AB......", ".1.1......", ".........."}},
    {"NckClipRight",
     "Nck",
     5,
     1,
     false,
     kNone,
     false,
     kNone,
     0,
     {"..........", ".......234", "......6789", ".......1.1", ".........."}},
    {"NckClipTop",
     "Nck",
     1,
     -1,
     false,
     kNone,
     false,
     kNone,
     0,
     {"..6789AB..", "...1.1.1..", "..........", "..........", ".........."}},
    {"NckClipBottom",
     "Nck",
     1,
     3,
     false,
     kNone,
     false,
     kNone,
     0,
     {"..........", "..........", "..........", "...234.5..", "..6789AB.."}},
    {"NckClipGivenLargerThanTarget",
     "Nck",
     5,
     1,
     true,
     {-50, -50, 500, 500},
     false,
     kNone,
     0,
     {"..........", ".......234", "......6789", ".......1.1", ".........."}},
    {"NckOutline",
     "Nck",
     1,
     1,
     false,
     kNone,
     false,
     kNone,
     kOutline,
     {"..........", "...F3F.F..", "..F789AF..", "...1.1.1..", ".........."}},
    // Mirrored: the mirror offset moves it one column left; no shadow.
    {"NckMirror",
     "Nck",
     3,
     1,
     false,
     kNone,
     false,
     kNone,
     kMirror,
     {"..........", "..5.432...", "..BA9876..", "..........", ".........."}},
    {"NckMirrorOutline",
     "Nck",
     3,
     1,
     false,
     kNone,
     false,
     kNone,
     kMirror | kOutline,
     {"..........", "..FFF32F..", "..FA9876F.", "..........", ".........."}},
    // Wrapped pieces drop the outline.
    {"NckWrap",
     "Nck",
     5,
     3,
     false,
     kNone,
     true,
     {0, 0, 10, 5},
     kOutline,
     {"1.....1.1.", "..........", "..........", ".5.....234", "AB....6789"}},
    // RAW: keyed pixels (C) are transparent, unkeyed ones are not.
    {"RawKeyed",
     "Keyed",
     2,
     1,
     false,
     kNone,
     false,
     kNone,
     0,
     {"..........", "..12.3....", "..4.56....", "..........", ".........."}},
    {"RawOpaque",
     "Opaque",
     2,
     1,
     false,
     kNone,
     false,
     kNone,
     0,
     {"..........", "..12C3....", "..4C56....", "..........", ".........."}},
    {"RawClipLeft",
     "Keyed",
     -1,
     1,
     false,
     kNone,
     false,
     kNone,
     0,
     {"..........", "2.3.......", ".56.......", "..........", ".........."}},
    {"RawClipRight",
     "Keyed",
     8,
     1,
     false,
     kNone,
     false,
     kNone,
     0,
     {"..........", "........12", "........4.", "..........", ".........."}},
    {"RawClipTop",
     "Keyed",
     2,
     -1,
     false,
     kNone,
     false,
     kNone,
     0,
     {"..4.56....", "..........", "..........", "..........", ".........."}},
    {"RawClipBottom",
     "Keyed",
     2,
     4,
     false,
     kNone,
     false,
     kNone,
     0,
     {"..........", "..........", "..........", "..........", "..12.3...."}},
    {"RawClipGiven",
     "Keyed",
     2,
     1,
     true,
     {3, 0, 5, 5},
     false,
     kNone,
     0,
     {"..........", "...2......", "....5.....", "..........", ".........."}},
    {"RawOffsets",
     "FarOffsets",
     -3,
     -4,
     false,
     kNone,
     false,
     kNone,
     0,
     {"..........", "..12.3....", "..4.56....", "..........", ".........."}},
    {"RawMirror",
     "Keyed",
     2,
     1,
     false,
     kNone,
     false,
     kNone,
     kMirror,
     {"..........", "..3.21....", "..65.4....", "..........", ".........."}},
    // Checkerboard: column c on row Y when c + Y is odd, and never the key,
    // keyed or not.
    {"RawTranslucent",
     "Keyed",
     2,
     1,
     false,
     kNone,
     false,
     kNone,
     kTranslucent,
     {"..........", "..1.......", ".....6....", "..........", ".........."}},
    {"RawTranslucentUnkeyed",
     "Opaque",
     2,
     1,
     false,
     kNone,
     false,
     kNone,
     kTranslucent,
     {"..........", "..1.......", ".....6....", "..........", ".........."}},
    {"RawStretch",
     "Keyed",
     2,
     1,
     false,
     kNone,
     false,
     kNone,
     kStretch,
     {"11122...33", "11122...33", "11122...33", "444..55566", "444..55566"}},
    {"RawStretchClipped",
     "Keyed",
     -2,
     0,
     false,
     kNone,
     false,
     kNone,
     kStretch,
     {".....33333", ".....33333", ".....33333", "5555566666", "5555566666"}},
    // Mirror takes precedence over stretch and translucency.
    {"RawMirrorBeforeStretch",
     "Keyed",
     2,
     1,
     false,
     kNone,
     false,
     kNone,
     kMirror | kStretch | kTranslucent,
     {"..........", "..3.21....", "..65.4....", "..........", ".........."}},
    {"RawWrap",
     "Keyed",
     8,
     4,
     false,
     kNone,
     true,
     {0, 0, 10, 5},
     kTranslucent | kStretch,
     {"56......4.", "..........", "..........", "..........", ".3......12"}},
    {"RawWrapMirror",
     "Keyed",
     8,
     4,
     false,
     kNone,
     true,
     {0, 0, 10, 5},
     kMirror,
     {".4......65", "..........", "..........", "..........", "21......3."}},
};

// The case name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteDrawTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteDrawTest, WrapExampleOnTheRing) {
  platform::SurfacePtr ring = display_.MakeSurface(736, 528);
  const Rect wrap{0, 0, 736, 528};
  SpriteHandle sprite;
  sprite.Load("Wide", 0);
  DrawOptions o;
  o.wrap = &wrap;
  o.target = ring.get();
  // Columns 730 to 735 take the first 6 of the 20 pixels; the other 14 go on at column 0 of the
  // same row and end at 13, so 14 and 729 must stay 0.
  sprite.Draw(730, 7, &o);
  const std::vector<uint8_t> px = ring->CopyPixels();
  for (int c = 0; c < 6; ++c) EXPECT_EQ(px[7 * 736 + 730 + c], 0x20 + c) << c;
  for (int c = 6; c < 20; ++c) EXPECT_EQ(px[7 * 736 + c - 6], 0x20 + c) << c;
  EXPECT_EQ(px[7 * 736 + 14], 0);
  EXPECT_EQ(px[7 * 736 + 729], 0);
}

TEST_F(SpriteDrawTest, NoShadowRunsLeavesTheShadowOut) {
  SpriteHandle sprite;
  sprite.Load("Nck", 0);
  DrawOptions o = OnTarget();
  // A global switch, set back right after the draw, or later tests would lose their shadows.
  NoShadowRuns = true;
  sprite.Draw(1, 1, &o);
  NoShadowRuns = false;
  EXPECT_EQ(SurfaceRows(*target_),
            (Rows{"..........", "...234.5..", "..6789AB..", "..........", ".........."}));
}

TEST_F(SpriteDrawTest, NullOptionsDrawOnTheBackSurfaceClippedToTheScreen) {
  SpriteHandle sprite;
  sprite.Load("Keyed", 0);
  platform::SurfacePtr back = BackSurface.Get();
  ASSERT_NE(back, nullptr);
  // Two columns and one row of the 4 x 2 sprite fit on the 640 x 480 screen, so 1 and 2 land in
  // its last two pixels and the rest is cut off.
  EXPECT_EQ(sprite.Draw(638, 479, nullptr), 0);
  const std::vector<uint8_t> px = back->CopyPixels();
  EXPECT_EQ(px[479 * 640 + 638], 1);
  EXPECT_EQ(px[479 * 640 + 639], 2);
}

TEST_F(SpriteDrawTest, DrawExSetsOnlyTheFlagsItIsGiven) {
  SpriteHandle sprite;
  sprite.Load("Keyed", 0);
  // The single true is the mirror switch; the rows equal those of RawMirror, so no other flag
  // slipped in.
  sprite.DrawEx(2, 1, nullptr, 0, nullptr, target_.get(), true, 0, 0);
  EXPECT_EQ(SurfaceRows(*target_),
            (Rows{"..........", "..3.21....", "..65.4....", "..........", ".........."}));
}

TEST_F(SpriteDrawTest, EmptyKindDrawsNothingAndReturnsOne) {
  SpriteHandle sprite;
  sprite.Load("Empty", 0);
  DrawOptions o = OnTarget();
  // 1 means that the handle has nothing to draw. The opposite does not hold: 0 also comes back
  // when a lost target could not be restored and no pixel was written.
  EXPECT_EQ(sprite.Draw(0, 0, &o), 1);
  EXPECT_EQ(sprite.GetKind(), 3);
  // An empty or released handle draws nothing either.
  SpriteHandle none;
  EXPECT_EQ(none.Draw(0, 0, &o), 1);
  SpriteHandle released;
  released.Load("Keyed", 0);
  released.Release();
  EXPECT_EQ(released.Draw(0, 0, &o), 1);
  EXPECT_EQ(SurfaceRows(*target_)[0], "..........");
}

TEST_F(SpriteDrawTest, ALostTargetIsRestoredAndDrawnOn) {
  SpriteHandle sprite;
  sprite.Load("Nck", 0);
  DrawOptions o = OnTarget();
  target_->MarkLost();
  sprite.Draw(1, 1, &o);
  EXPECT_FALSE(target_->IsLost());
  EXPECT_EQ(SurfaceRows(*target_)[2], "..6789AB..");
}

// Inside a batch a run-length draw writes the batch's pixels and takes no
// lock of its own: a failing Lock stops the draw alone, not the batched one.
TEST_F(SpriteDrawTest, ADrawInABatchTakesNoLockOfItsOwn) {
  SpriteHandle sprite;
  sprite.Load("Nck", 0);
  DrawOptions o = OnTarget();
  platform::ScopedVideoFaults faults;
  faults.FailNext(platform::VideoCall::Lock, platform::DDERR_GENERIC, 0, 1000);
  sprite.Draw(1, 1, &o);
  EXPECT_EQ(SurfaceRows(*target_)[2], "..........");
  {
    // The Lock faults are still armed here, so the pixels can come only through the batch. The
    // block closes it before the rows are read.
    const platform::VideoSurface::DrawBatch batch(*target_);
    sprite.Draw(1, 1, &o);
  }
  EXPECT_EQ(SurfaceRows(*target_)[2], "..6789AB..");
}

// The batch changes nothing of what Lock answers: a target the thread has
// locked itself is busy, a lost one is restored and drawn on.
TEST_F(SpriteDrawTest, InABatchALockedTargetIsBusyAndALostOneIsRestored) {
  SpriteHandle sprite;
  sprite.Load("Nck", 0);
  DrawOptions o = OnTarget();
  const platform::VideoSurface::DrawBatch batch(*target_);
  platform::SurfaceDesc desc;
  // The batch stays open for the rest of the test. The lock taken here makes the first draw give
  // up; it is released before the rows are read and before the surface is marked lost.
  ASSERT_EQ(target_->Lock(desc), platform::DD_OK);
  sprite.Draw(1, 1, &o);
  ASSERT_EQ(target_->Unlock(), platform::DD_OK);
  EXPECT_EQ(SurfaceRows(*target_)[2], "..........");
  target_->MarkLost();
  sprite.Draw(1, 1, &o);
  EXPECT_FALSE(target_->IsLost());
  EXPECT_EQ(SurfaceRows(*target_)[2], "..6789AB..");
}

TEST_F(SpriteDrawTest, ATargetThatStaysLostIsGivenUpOn) {
  SpriteHandle sprite;
  sprite.Load("Nck", 0);
  DrawOptions o = OnTarget();
  platform::ScopedVideoFaults faults;
  faults.FailNext(platform::VideoCall::Restore, platform::DDERR_GENERIC, 0, 1000);
  target_->MarkLost();
  // With each Restore failing, Draw has to return instead of retrying for ever.
  EXPECT_EQ(sprite.Draw(1, 1, &o), 0);
  EXPECT_TRUE(target_->IsLost());
}

}  // namespace
