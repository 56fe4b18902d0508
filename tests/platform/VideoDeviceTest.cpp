/*
 * Runs the DirectDraw-like video layer on a headless device and checks result codes, pixels,
 * palettes and presented frames. Tests draw into 8-bit surfaces through Lock, fills and blits,
 * then read them back with CopyPixels or look at what the device's presenter received after a Flip
 * or palette change. Full-screen tests share FlipChain, which has to set the cooperative level
 * before the mode and the mode before the surfaces. Threaded tests check who may touch a surface
 * during a lock or a batch, and how long a surface lives once its slot is cleared. Injected faults
 * stand for failures that a headless device would not produce by itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/video/PngImage.h"
#include "platform/video/SurfaceSlot.h"
#include "platform/video/VideoDevice.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoPresenter.h"
#include "platform/video/VideoSurface.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/VideoFaults.h"

namespace {

using namespace platform;

// Uses EXPECT because the fatal ASSERT macros return without a value and so do not compile in a
// function that returns one. After a failed creation the caller gets whatever the pointer holds.
std::shared_ptr<VideoDevice> NewDevice() {
  std::shared_ptr<VideoDevice> device;
  EXPECT_EQ(VideoDevice::CreateHeadless(device), DD_OK);
  return device;
}

SurfacePtr NewSurface(VideoDevice& device, uint32_t w, uint32_t h) {
  SurfacePtr s;
  EXPECT_EQ(device.CreateSurface(OffscreenSurfaceDesc(w, h), s), DD_OK);
  return s;
}

// Full screen: exclusive level, 640 x 480 x 8, a primary with one back buffer.
struct FlipChain {
  std::shared_ptr<VideoDevice> device = NewDevice();
  SurfacePtr primary, back;
  // The order matters: without the exclusive level, SetDisplayMode and the creation of a flip
  // chain both answer DDERR_NOEXCLUSIVEMODE. The back buffer is not created separately but fetched
  // from the primary.
  FlipChain() {
    EXPECT_EQ(device->SetCooperativeLevel(1, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(device->SetDisplayMode(640, 480, 8), DD_OK);
    EXPECT_EQ(device->CreateSurface(FlipChainDesc(1), primary), DD_OK);
    EXPECT_EQ(primary->GetAttachedSurface(DDSCAPS_BACKBUFFER, back), DD_OK);
  }
};

// Takes the lock itself, so it fails if the calling thread already has the surface locked. Locked
// rows are pitch bytes apart, which can be more than the width.
void SetPixel(VideoSurface& s, uint32_t x, uint32_t y, uint8_t v) {
  SurfaceDesc d;
  ASSERT_EQ(s.Lock(d), DD_OK);
  d.pixels[y * d.pitch + x] = v;
  ASSERT_EQ(s.Unlock(), DD_OK);
}

// CopyPixels returns rows packed at the width, without the padding that Lock shows, so the index
// uses Width and not the pitch.
uint8_t GetPixel(const VideoSurface& s, uint32_t x, uint32_t y) {
  return s.CopyPixels()[y * s.Width() + x];
}

// Fills a surface with rows of values: row y, column x -> rows[y][x].
void Fill(VideoSurface& s, const std::vector<std::vector<uint8_t>>& rows) {
  SurfaceDesc d;
  ASSERT_EQ(s.Lock(d), DD_OK);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) d.pixels[y * d.pitch + x] = rows[y][x];
  ASSERT_EQ(s.Unlock(), DD_OK);
}

// Cuts the packed copy into one vector per row, so that a whole surface can be compared with a
// literal table.
std::vector<std::vector<uint8_t>> Rows(const VideoSurface& s) {
  auto pixels = s.CopyPixels();
  std::vector<std::vector<uint8_t>> rows(s.Height());
  for (uint32_t y = 0; y < s.Height(); ++y)
    rows[y].assign(pixels.begin() + y * s.Width(), pixels.begin() + (y + 1) * s.Width());
  return rows;
}

TEST(VideoDevice, ModeAndCooperativeLevelRules) {
  auto device = NewDevice();
  SurfaceDesc mode;
  ASSERT_EQ(device->GetDisplayMode(mode), DD_OK);
  EXPECT_EQ(mode.width, 1024u);
  EXPECT_EQ(mode.bitsPerPixel, 32u);
  // The mode itself is valid, as the later call shows; it is refused here only because the
  // exclusive level is not set yet.
  EXPECT_EQ(device->SetDisplayMode(640, 480, 8), DDERR_NOEXCLUSIVEMODE);
  // Exclusive without full screen is refused, and the next line shows that the pair is accepted.
  EXPECT_EQ(device->SetCooperativeLevel(1, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
  ASSERT_EQ(device->SetCooperativeLevel(1, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  EXPECT_EQ(device->SetDisplayMode(800, 600, 8), DDERR_INVALIDMODE);
  EXPECT_EQ(device->SetDisplayMode(640, 480, 16), DDERR_INVALIDMODE);
  ASSERT_EQ(device->SetDisplayMode(640, 480, 8), DD_OK);
  ASSERT_EQ(device->GetDisplayMode(mode), DD_OK);
  EXPECT_EQ(mode.width, 640u);
  EXPECT_EQ(mode.height, 480u);
  EXPECT_EQ(mode.bitsPerPixel, 8u);
  // Goes back to the mode the device started with, 1024 wide, not to an earlier SetDisplayMode.
  ASSERT_EQ(device->RestoreDisplayMode(), DD_OK);
  ASSERT_EQ(device->GetDisplayMode(mode), DD_OK);
  EXPECT_EQ(mode.width, 1024u);
}

TEST(VideoDevice, FlipChainStartsBlackAndFlipExchangesTheBuffers) {
  FlipChain chain;
  ASSERT_NE(chain.primary, chain.back);
  EXPECT_EQ(chain.primary->Width(), 640u);
  EXPECT_EQ(chain.back->Height(), 480u);
  EXPECT_TRUE(chain.primary->Caps() & DDSCAPS_PRIMARYSURFACE);
  EXPECT_TRUE(chain.back->Caps() & DDSCAPS_BACKBUFFER);
  for (uint8_t v : chain.primary->CopyPixels()) ASSERT_EQ(v, 0);
  for (uint8_t v : chain.back->CopyPixels()) ASSERT_EQ(v, 0);
  // Only one primary at a time.
  SurfaceDesc desc;
  desc.flags = DDSD_CAPS;
  desc.caps = DDSCAPS_PRIMARYSURFACE;
  SurfacePtr second;
  EXPECT_EQ(chain.device->CreateSurface(desc, second), DDERR_PRIMARYSURFACEALREADYEXISTS);

  // Flip exchanges the pixels while the two surface pointers keep their roles: the 7 drawn through
  // back is read through primary afterwards, with no need to fetch the back buffer again.
  SetPixel(*chain.back, 10, 20, 7);
  ASSERT_EQ(chain.primary->Flip(), DD_OK);
  EXPECT_EQ(GetPixel(*chain.primary, 10, 20), 7);
  EXPECT_EQ(GetPixel(*chain.back, 10, 20), 0);  // the old front frame
  auto frame = chain.device->Presenter().LastFrame();
  ASSERT_TRUE(frame);
  // Frame numbers start at 1, and the frame's pixels are packed 640 to a row, so (10, 20) is at 20
  // * 640 + 10.
  EXPECT_EQ(frame->number, 1u);
  EXPECT_EQ(frame->pixels[20 * 640 + 10], 7);
  // Only the primary can start a flip; its back buffer refuses.
  EXPECT_EQ(chain.back->Flip(), DDERR_NOTFLIPPABLE);
}

TEST(VideoDevice, WindowedPrimaryIsItsOwnBackBuffer) {
  auto device = NewDevice();
  ASSERT_EQ(device->SetCooperativeLevel(1, DDSCL_NORMAL), DD_OK);
  SurfaceDesc desc;
  // A back buffer can be asked for only at the exclusive level, so at the normal level the same
  // request has to be reduced to a plain primary.
  desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.backBufferCount = 1;
  SurfacePtr primary;
  EXPECT_EQ(device->CreateSurface(desc, primary), DDERR_NOEXCLUSIVEMODE);
  desc.flags = DDSD_CAPS;
  desc.caps = DDSCAPS_PRIMARYSURFACE;
  ASSERT_EQ(device->CreateSurface(desc, primary), DD_OK);
  SurfacePtr back;
  EXPECT_EQ(primary->GetAttachedSurface(DDSCAPS_BACKBUFFER, back), DDERR_NOTFOUND);
  SetPixel(*primary, 639, 479, 9);
  // With no back buffer to exchange, Flip presents the primary's own pixels and leaves them in
  // place. Pixel (639, 479) is the last one of the frame, hence back().
  ASSERT_EQ(primary->Flip(), DD_OK);
  EXPECT_EQ(GetPixel(*primary, 639, 479), 9);
  EXPECT_EQ(device->Presenter().LastFrame()->pixels.back(), 9);
}

TEST(VideoSurface, NewSurfacesAreZeroAndRowsArePitchApart) {
  auto device = NewDevice();
  SurfacePtr s = NewSurface(*device, 30, 5);
  // The width of 30 is rounded up to a pitch of 32, which leaves two padding bytes after each row.
  // The loop below runs over 32 * 5 bytes, so it checks that the padding is zero too.
  EXPECT_EQ(s->Pitch(), 32);
  SurfaceDesc d;
  ASSERT_EQ(s->Lock(d), DD_OK);
  EXPECT_EQ(d.width, 30u);
  EXPECT_EQ(d.height, 5u);
  EXPECT_EQ(d.pitch, 32);
  for (int i = 0; i < 32 * 5; ++i) ASSERT_EQ(d.pixels[i], 0);
  d.pixels[1 * d.pitch + 0] = 5;  // row 1, column 0
  ASSERT_EQ(s->Unlock(), DD_OK);
  EXPECT_EQ(GetPixel(*s, 0, 1), 5);

  SurfaceDesc bad;
  bad.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  bad.width = 0;
  bad.height = 4;
  SurfacePtr none;
  EXPECT_EQ(device->CreateSurface(bad, none), DDERR_INVALIDPARAMS);
  // A zero width is a bad parameter, but a width that is merely too large reports a lack of
  // memory. Neither failure hands out a surface.
  bad.width = 100000;
  EXPECT_EQ(device->CreateSurface(bad, none), DDERR_OUTOFMEMORY);
  EXPECT_EQ(none, nullptr);
}

TEST(VideoSurface, LockBelongsToOneThreadAtATime) {
  auto device = NewDevice();
  SurfacePtr s = NewSurface(*device, 8, 8);
  // Unlock without a lock is an error and not a silent no-op.
  EXPECT_EQ(s->Unlock(), DDERR_NOTLOCKED);
  SurfaceDesc d;
  ASSERT_EQ(s->Lock(d), DD_OK);
  SurfaceDesc again;
  EXPECT_EQ(s->Lock(again), DDERR_SURFACEBUSY);  // no deadlock on oneself
  EXPECT_EQ(s->ColorFill(nullptr, 3), DDERR_SURFACEBUSY);
  // The start value 1 is neither DD_OK nor one of the expected errors, so a thread that stored no
  // result would fail the checks.
  std::atomic<VideoResult> tryResult{1}, waitResult{1}, unlockResult{1};
  std::thread([&] {
    SurfaceDesc other;
    // Flags of 0 mean try once: the call returns busy instead of waiting, so the join cannot hang
    // while this thread holds the lock. The failed Lock also gives the other thread no right to
    // unlock.
    tryResult = s->Lock(other, 0);
    unlockResult = s->Unlock();
  }).join();
  EXPECT_EQ(tryResult, DDERR_SURFACEBUSY);
  EXPECT_EQ(unlockResult, DDERR_NOTLOCKED);
  // The waiting lock comes only after this thread's write and unlock.
  int seen = -1;
  // The waiter starts while this thread still holds the lock. Whether it reaches Lock before or
  // after the Unlock below, it can only get in once the 1 has been written.
  std::thread waiter([&] {
    SurfaceDesc other;
    waitResult = s->Lock(other, DDLOCK_WAIT);
    seen = other.pixels[0];
    other.pixels[0] = 4;
    s->Unlock();
  });
  d.pixels[0] = 1;
  ASSERT_EQ(s->Unlock(), DD_OK);
  waiter.join();
  EXPECT_EQ(waitResult, DD_OK);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(GetPixel(*s, 0, 0), 4);
}

TEST(VideoSurface, BlitCases) {
  auto device = NewDevice();
  SurfacePtr src = NewSurface(*device, 4, 2);
  Fill(*src, {{1, 2, 3, 200}, {5, 200, 7, 8}});
  // Low and high are both 200, so just that one value is transparent. It stands once in each
  // source row, at different columns, so that a mirrored or shifted key would show.
  ColorKey key{200, 200};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  using R = std::vector<std::vector<uint8_t>>;
  struct Case {
    const char* what;
    Rect dest;
    uint32_t flags;
    uint32_t effects;
    R expected;  // 6 x 3 target that starts all 9
  };
  // The first two cases show that a stored key has no effect until DDBLT_KEYSRC asks for it. The
  // stretch picks source column x * 4 / 6, rounded down: 0, 0, 1, 2, 2, 3 gives 1, 1, 2, 3, 3,
  // 200. Rows go by y * 2 / 3, so source row 0 appears twice and row 1 once.
  const Case cases[] = {
      {"plain copy",
       {1, 0, 5, 2},
       DDBLT_WAIT,
       0,
       {{9, 1, 2, 3, 200, 9}, {9, 5, 200, 7, 8, 9}, {9, 9, 9, 9, 9, 9}}},
      {"source key",
       {1, 0, 5, 2},
       DDBLT_WAIT | DDBLT_KEYSRC,
       0,
       {{9, 1, 2, 3, 9, 9}, {9, 5, 9, 7, 8, 9}, {9, 9, 9, 9, 9, 9}}},
      {"mirror left-right",
       {0, 1, 4, 3},
       DDBLT_WAIT | DDBLT_DDFX,
       DDBLTFX_MIRRORLEFTRIGHT,
       {{9, 9, 9, 9, 9, 9}, {200, 3, 2, 1, 9, 9}, {8, 7, 200, 5, 9, 9}}},
      {"mirror up-down, keyed",
       {2, 0, 6, 2},
       DDBLT_WAIT | DDBLT_DDFX | DDBLT_KEYSRC,
       DDBLTFX_MIRRORUPDOWN,
       {{9, 9, 5, 9, 7, 8}, {9, 9, 1, 2, 3, 9}, {9, 9, 9, 9, 9, 9}}},
      {"stretch to 6 x 3",
       {0, 0, 6, 3},
       DDBLT_WAIT,
       0,
       {{1, 1, 2, 3, 3, 200}, {1, 1, 2, 3, 3, 200}, {5, 5, 200, 7, 7, 8}}},
  };
  for (const Case& c : cases) {
    // A new target filled with 9, a value the source lacks, shows which pixels the blit left
    // alone.
    SurfacePtr dst = NewSurface(*device, 6, 3);
    ASSERT_EQ(dst->ColorFill(nullptr, 9), DD_OK);
    BltFx fx;
    fx.effects = c.effects;
    EXPECT_EQ(dst->Blt(&c.dest, src.get(), nullptr, c.flags, &fx), DD_OK) << c.what;
    EXPECT_EQ(Rows(*dst), c.expected) << c.what;
  }
}

TEST(VideoSurface, BlitsNeverWriteOutsideTheirRectangles) {
  auto device = NewDevice();
  SurfacePtr src = NewSurface(*device, 4, 4);
  SurfacePtr dst = NewSurface(*device, 4, 4);
  ASSERT_EQ(src->ColorFill(nullptr, 1), DD_OK);
  // In turn: left of the surface, past its right edge at 4, left greater than right, and past the
  // bottom edge at 4. A bad rectangle is refused whole, not clipped, whether it names the target,
  // the source or a fill.
  const Rect outside[] = {{-1, 0, 3, 3}, {0, 0, 5, 1}, {2, 2, 1, 3}, {0, 3, 4, 5}};
  for (const Rect& r : outside) {
    EXPECT_EQ(dst->Blt(&r, src.get(), nullptr, DDBLT_WAIT), DDERR_INVALIDRECT);
    EXPECT_EQ(dst->Blt(nullptr, src.get(), &r, DDBLT_WAIT), DDERR_INVALIDRECT);
    BltFx fx;
    fx.fillColor = 4;
    EXPECT_EQ(dst->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DDERR_INVALIDRECT);
  }
  // The whole 4 x 4 source placed at (2, 2) would reach column and row 6.
  EXPECT_EQ(dst->BltFast(2, 2, src.get(), nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->BltFast(0, 0, nullptr, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDPARAMS);
  // The source holds 1 and the fill colour is 4, so a target still all 0 proves that no refused
  // call drew even a part.
  for (uint8_t v : dst->CopyPixels()) ASSERT_EQ(v, 0);
  // A 2 x 2 part at (2, 2) ends exactly on the edge and fits. No key was set on the source, so the
  // colour key flag skips nothing.
  Rect part{1, 1, 3, 3};
  EXPECT_EQ(dst->BltFast(2, 2, src.get(), &part, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(Rows(*dst), (std::vector<std::vector<uint8_t>>{
                            {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}}));
}

TEST(VideoSurface, AClippedBlitCopiesOnlyWhatFallsInsideClipAndSurface) {
  auto device = NewDevice();
  SurfacePtr src = NewSurface(*device, 3, 2);
  Fill(*src, {{1, 2, 3}, {4, 200, 6}});
  ColorKey key{200, 200};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  using R = std::vector<std::vector<uint8_t>>;
  struct Case {
    const char* what;
    int32_t x, y;
    bool clipped;
    Rect clip;
    R expected;  // 4 x 3 target that starts all 9
  };
  // Unlike BltFast, BltClipped accepts positions off the surface and trims. At (-1, -1) the first
  // source row and column fall away and 200, 6 lands at (0, 0). The clip that ends at x = 3 leaves
  // one column of a blit at x = 2, and the surface still limits it where the clip reaches beyond.
  // In the last case y plus the height of 2 does not fit in 32 bits, yet the call must succeed and
  // draw nothing.
  const Case cases[] = {
      {"inside", 1, 1, false, {}, {{9, 9, 9, 9}, {9, 1, 2, 3}, {9, 4, 200, 6}}},
      {"over the top-left corner", -1, -1, false, {}, {{200, 6, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}}},
      {"over the right edge", 2, 0, false, {}, {{9, 9, 1, 2}, {9, 9, 4, 200}, {9, 9, 9, 9}}},
      {"cut by the clip", 0, 0, true, {1, 0, 4, 1}, {{9, 2, 3, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}}},
      {"clip outside the surface",
       2,
       1,
       true,
       {-5, -5, 3, 9},
       {{9, 9, 9, 9}, {9, 9, 1, 9}, {9, 9, 4, 9}}},
      {"far away",
       INT32_MIN + 1,
       INT32_MAX - 1,
       false,
       {},
       {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}}},
  };
  for (const Case& c : cases) {
    SurfacePtr dst = NewSurface(*device, 4, 3);
    ASSERT_EQ(dst->ColorFill(nullptr, 9), DD_OK);
    EXPECT_EQ(dst->BltClipped(c.x, c.y, src.get(), c.clipped ? &c.clip : nullptr, DDBLTFAST_WAIT),
              DD_OK)
        << c.what;
    EXPECT_EQ(Rows(*dst), c.expected) << c.what;
  }
  // Keyed; and a draw that shows nothing makes no call (an injected failure waits).
  SurfacePtr dst = NewSurface(*device, 4, 3);
  ScopedVideoFaults faults;
  // The blit at x = 4 starts just past the last column, so it succeeds and leaves the fault armed
  // for the next one, which is visible and fails. The third draws as usual.
  faults.FailNext(VideoCall::Blt, DDERR_SURFACELOST);
  EXPECT_EQ(dst->BltClipped(4, 0, src.get(), nullptr, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(dst->BltClipped(0, 0, src.get(), nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(dst->BltClipped(0, 0, src.get(), nullptr, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY),
            DD_OK);
  // The 0 at column 1 of row 1 also shows that the failed blit wrote nothing: it was not keyed and
  // would have left 200 there.
  EXPECT_EQ(Rows(*dst), (R{{1, 2, 3, 0}, {4, 0, 6, 0}, {0, 0, 0, 0}}));
}

TEST(VideoSurface, ABatchKeepsTheSurfaceToItsThreadUntilTheOutermostEnds) {
  auto device = NewDevice();
  SurfacePtr s = NewSurface(*device, 8, 4);
  SurfacePtr src = NewSurface(*device, 2, 2);
  ASSERT_EQ(src->ColorFill(nullptr, 5), DD_OK);
  // Tries from a thread of its own, because the batch admits the calling thread. It does not wait,
  // and it unlocks if it got in, so the surface is left as it was found.
  const auto tryLockElsewhere = [&] {
    VideoResult result = DD_OK;
    std::thread([&] {
      SurfaceDesc d;
      result = s->Lock(d, 0);
      if (result == DD_OK) s->Unlock();
    }).join();
    return result;
  };
  std::atomic<int> seen{-1};
  // Declared outside the batch because it can be joined only after the batch ends; joining inside
  // would wait for a thread that is itself waiting for the surface.
  std::thread waiter;
  {
    VideoSurface::DrawBatch outer(*s);
    {
      VideoSurface::DrawBatch inner(*s);
      SurfaceDesc d;
      ASSERT_EQ(s->Lock(d), DD_OK);
      EXPECT_EQ(s->Lock(d), DDERR_SURFACEBUSY);  // Lock still pairs with Unlock
      // Even the batch's own thread cannot blit into the surface while it has it locked.
      EXPECT_EQ(s->BltFast(0, 0, src.get(), nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
      d.pixels[0] = 7;
      ASSERT_EQ(s->Unlock(), DD_OK);
      EXPECT_EQ(s->BltFast(2, 2, src.get(), nullptr, DDBLTFAST_WAIT), DD_OK);
      // The fill covers the 7 and the blit at (2, 2), and the clipped blit then puts 5s at columns
      // 6 and 7. That gives the row 2 checked below: six 3s and two 5s.
      EXPECT_EQ(s->ColorFill(nullptr, 3), DD_OK);
      EXPECT_EQ(s->BltClipped(6, 2, src.get(), nullptr, DDBLTFAST_WAIT), DD_OK);
    }
    // The inner batch has ended, the outer one still holds the surface.
    EXPECT_EQ(tryLockElsewhere(), DDERR_SURFACEBUSY);
    waiter = std::thread([&] {
      SurfaceDesc d;
      if (s->Lock(d) != DD_OK) return;
      seen = d.pixels[0];
      s->Unlock();
    });
    SurfaceDesc d;
    // Locking and unlocking inside the batch does not let the waiter in; only the end of the outer
    // batch does.
    ASSERT_EQ(s->Lock(d), DD_OK);
    d.pixels[0] = 9;  // written before the batch ends, so the waiter sees it
    ASSERT_EQ(s->Unlock(), DD_OK);
    EXPECT_EQ(Rows(*s)[2], (std::vector<uint8_t>{3, 3, 3, 3, 3, 3, 5, 5}));
  }
  waiter.join();
  EXPECT_EQ(seen.load(), 9);
  EXPECT_EQ(tryLockElsewhere(), DD_OK);
}

// The batch's pixels go to its own thread only, and only while Lock would
// give them: not while that thread has locked the surface, nor once it is lost.
TEST(VideoSurface, BatchPixelsAreTheBatchThreadsWhileLockWouldGiveThem) {
  auto device = NewDevice();
  SurfacePtr s = NewSurface(*device, 8, 4);
  EXPECT_EQ(s->BatchPixels().pixels, nullptr);
  {
    VideoSurface::DrawBatch batch(*s);
    // Taken before the Lock, since BatchPixels gives null while the surface is locked. Both must
    // describe the same memory and pitch.
    const PixelView view = s->BatchPixels();
    SurfaceDesc d;
    ASSERT_EQ(s->Lock(d), DD_OK);
    EXPECT_EQ(view.pixels, d.pixels);
    EXPECT_EQ(view.pitch, d.pitch);
    EXPECT_EQ(view.width, 8);
    EXPECT_EQ(view.height, 4);
    EXPECT_EQ(s->BatchPixels().pixels, nullptr);
    ASSERT_EQ(s->Unlock(), DD_OK);
    // Starts as a real pointer, so the null seen after the join must have come from the other
    // thread's call.
    uint8_t* elsewhere = view.pixels;
    std::thread([&] { elsewhere = s->BatchPixels().pixels; }).join();
    EXPECT_EQ(elsewhere, nullptr);
    s->MarkLost();
    EXPECT_EQ(s->BatchPixels().pixels, nullptr);
  }
  // The surface that Released() returns can be asked as well and has no pixels to give.
  EXPECT_EQ(VideoSurface::Released()->BatchPixels().pixels, nullptr);
}

// Two threads that each hold a batch and blit to or from the other's surface would wait for each
// other for ever. So a thread inside a batch gets DDERR_WASSTILLDRAWING at once, even with
// DDBLTFAST_WAIT, whether the busy surface is the source or the target.
TEST(VideoSurface, AThreadInABatchDoesNotWaitForAnotherThreadsBatch) {
  auto device = NewDevice();
  SurfacePtr mine = NewSurface(*device, 4, 4);
  SurfacePtr theirs = NewSurface(*device, 4, 4);
  VideoSurface::DrawBatch batch(*mine);
  VideoResult into = DD_OK, from = DD_OK;
  // This thread keeps its batch on mine while it sits in join, so a blit that waited would hang
  // the test.
  std::thread([&] {
    VideoSurface::DrawBatch other(*theirs);
    from = theirs->BltFast(0, 0, mine.get(), nullptr, DDBLTFAST_WAIT);
  }).join();
  std::thread([&] {
    VideoSurface::DrawBatch other(*theirs);
    into = mine->BltFast(0, 0, theirs.get(), nullptr, DDBLTFAST_WAIT);
  }).join();
  EXPECT_EQ(from, DDERR_WASSTILLDRAWING);
  EXPECT_EQ(into, DDERR_WASSTILLDRAWING);
  // Its own blits between the two go on as usual.
  EXPECT_EQ(theirs->BltFast(0, 0, mine.get(), nullptr, DDBLTFAST_WAIT), DD_OK);
}

TEST(VideoSurface, OverlappingBlitWithinOneSurfaceReadsTheSourceFirst) {
  auto device = NewDevice();
  SurfacePtr s = NewSurface(*device, 5, 1);
  Fill(*s, {{1, 2, 3, 4, 5}});
  // Columns 0 to 3 move to 1 to 4. A plain left-to-right copy in place would read its own output
  // and spread the first pixel: 1, 1, 1, 1, 1.
  Rect src{0, 0, 4, 1};
  ASSERT_EQ(s->BltFast(1, 0, s.get(), &src, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Rows(*s)[0], (std::vector<uint8_t>{1, 1, 2, 3, 4}));
}

TEST(VideoSurface, LostSurfacesRefuseWorkUntilRestored) {
  FlipChain chain;
  SurfacePtr off = NewSurface(*chain.device, 4, 4);
  // Filled with 6 so that the 0 read after Restore shows that the old contents do not come back.
  ASSERT_EQ(chain.back->ColorFill(nullptr, 6), DD_OK);
  // Takes the primary and its back buffer but spares the off-screen surface.
  chain.device->LoseSurfaces();
  EXPECT_TRUE(chain.primary->IsLost());
  EXPECT_TRUE(chain.back->IsLost());
  EXPECT_FALSE(off->IsLost());
  SurfaceDesc d;
  EXPECT_EQ(chain.back->Lock(d), DDERR_SURFACELOST);
  EXPECT_EQ(chain.back->ColorFill(nullptr, 1), DDERR_SURFACELOST);
  EXPECT_EQ(chain.back->BltFast(0, 0, off.get(), nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
  // Rectangles are checked before loss, so the 640 x 480 source fails on its size first. The small
  // rectangle below gets past that check and meets the lost surface.
  EXPECT_EQ(off->BltFast(0, 0, chain.back.get(), nullptr, DDBLTFAST_WAIT),
            DDERR_INVALIDRECT);  // the source is larger than the target
  Rect small{0, 0, 4, 4};
  EXPECT_EQ(off->BltFast(0, 0, chain.back.get(), &small, DDBLTFAST_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(chain.primary->Flip(), DDERR_SURFACELOST);
  ASSERT_EQ(chain.primary->Restore(), DD_OK);  // restores its back buffer too
  EXPECT_FALSE(chain.back->IsLost());
  EXPECT_EQ(GetPixel(*chain.back, 3, 3), 0);
  EXPECT_EQ(chain.back->Lock(d), DD_OK);
  EXPECT_EQ(chain.back->Unlock(), DD_OK);
  // A single surface can be made lost as well.
  off->MarkLost();
  EXPECT_EQ(off->Lock(d), DDERR_SURFACELOST);
  EXPECT_EQ(off->Restore(), DD_OK);
  EXPECT_EQ(off->Lock(d), DD_OK);
  EXPECT_EQ(off->Unlock(), DD_OK);
}

TEST(VideoPalette, DisplayPaletteChangesReachTheScreenWithoutAFrame) {
  FlipChain chain;
  std::array<PaletteEntry, 256> entries{};
  entries[255] = {255, 255, 255, PC_NOCOLLAPSE};
  PalettePtr palette;
  // Without DDPCAPS_8BIT the palette is refused.
  EXPECT_EQ(chain.device->CreatePalette(0, entries.data(), palette), DDERR_INVALIDPARAMS);
  ASSERT_EQ(chain.device->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_INITIALIZE,
                                        entries.data(), palette),
            DD_OK);
  // Setting the palette on the back buffer does not reach the screen: the history checked below
  // holds just two entries, both from later calls.
  ASSERT_EQ(chain.back->SetPalette(palette), DD_OK);
  const uint64_t before = chain.device->Presenter().PaletteChangeCount();
  ASSERT_EQ(chain.primary->SetPalette(palette), DD_OK);
  EXPECT_EQ(chain.device->Presenter().CurrentPalette()[255], (PaletteEntry{255, 255, 255, 4}));
  PaletteEntry red{200, 0, 0, PC_NOCOLLAPSE};
  ASSERT_EQ(palette->SetEntries(7, 1, &red), DD_OK);
  EXPECT_EQ(chain.device->Presenter().CurrentPalette()[7], red);
  // One change for attaching the palette to the primary and one for SetEntries. The history keeps
  // a full palette for each, so index 7 is still zero in the first and red in the second.
  EXPECT_EQ(chain.device->Presenter().PaletteChangeCount(), before + 2);
  auto history = chain.device->Presenter().PaletteHistory();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0][7], (PaletteEntry{}));
  EXPECT_EQ(history[1][7], red);
  chain.device->Presenter().ClearPaletteHistory();
  // Writing the same red again still counts as a change. The 70 writes run into the history's
  // limit, which caps its size at kPaletteHistory.
  for (int i = 0; i < 70; ++i) palette->SetEntries(7, 1, &red);
  EXPECT_EQ(chain.device->Presenter().PaletteHistory().size(), VideoPresenter::kPaletteHistory);
  // No flip has taken place, so the palette got to the screen without any frame being presented.
  EXPECT_EQ(chain.device->Presenter().FrameCount(), 0u);
  // 250 + 7 is 257, one past the 256 entries. A start of 256 is refused even with a count of 0.
  EXPECT_EQ(palette->SetEntries(250, 7, entries.data()), DDERR_INVALIDPARAMS);
  EXPECT_EQ(palette->SetEntries(256, 0, entries.data()), DDERR_INVALIDPARAMS);
  PaletteEntry out[2];
  ASSERT_EQ(palette->GetEntries(6, 2, out), DD_OK);
  EXPECT_EQ(out[1], red);
  // A palette that is not the display palette changes nothing on the screen.
  PalettePtr other;
  ASSERT_EQ(chain.device->CreatePalette(DDPCAPS_8BIT, entries.data(), other), DD_OK);
  const uint64_t changes = chain.device->Presenter().PaletteChangeCount();
  ASSERT_EQ(other->SetEntries(7, 1, &entries[0]), DD_OK);
  EXPECT_EQ(chain.device->Presenter().PaletteChangeCount(), changes);
}

TEST(SurfaceSlot, AClearedSurfaceStaysValidForTheThreadThatHoldsIt) {
  auto device = NewDevice();
  SurfaceSlot slot;
  slot = NewSurface(*device, 16, 16);
  // The weak pointer watches the surface without keeping it alive, so only the slot and held own
  // it.
  std::weak_ptr<VideoSurface> watch = slot.Get();
  SurfacePtr held = slot.Get();  // the drawing thread's reference
  // Drops the slot's reference only; the surface lives on through held and can still be drawn to.
  slot.Reset();
  EXPECT_FALSE(slot);
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(held->ColorFill(nullptr, 2), DD_OK);
  held.reset();
  EXPECT_TRUE(watch.expired());
  // Calls through an empty slot fail cleanly instead of crashing.
  SurfaceDesc d;
  // The arrow on an empty slot leads to an object that answers DDERR_INVALIDOBJECT, not to a null
  // pointer, so callers need no check of their own.
  EXPECT_EQ(slot->Lock(d), DDERR_INVALIDOBJECT);
  EXPECT_EQ(slot->ColorFill(nullptr, 1), DDERR_INVALIDOBJECT);
  EXPECT_EQ(slot->Flip(), DDERR_INVALIDOBJECT);
  EXPECT_EQ(slot->Restore(), DDERR_INVALIDOBJECT);
}

// Draws through the slot succeed until the release and fail cleanly after
// it; the surface goes once the last draw that held it returns.
TEST(SurfaceSlot, ReleaseWhileAnotherThreadDrawsIsSafe) {
  auto device = NewDevice();
  SurfaceSlot slot;
  slot = NewSurface(*device, 64, 64);
  std::weak_ptr<VideoSurface> surface = slot.Get();
  std::atomic<bool> stop{false};
  // The counters are checked after the join, because a failed assertion inside the drawing thread
  // could not stop the test.
  std::atomic<int> draws{0}, failedBeforeRelease{0}, succeededAfterFailure{0}, other{0};
  std::atomic<bool> released{false}, sawFailure{false};
  std::thread drawer([&] {
    while (!stop) {
      const VideoResult r = slot->ColorFill(nullptr, uint8_t(draws.fetch_add(1)));
      if (r == DDERR_INVALIDOBJECT) {
        if (!released) ++failedBeforeRelease;
        sawFailure = true;
      } else if (r == DD_OK) {
        if (sawFailure) ++succeededAfterFailure;
      } else {
        ++other;
      }
    }
  });
  while (draws < 100) std::this_thread::yield();
  // Set before the Reset. In the other order the drawer could meet the empty slot while released
  // was still false and count a correct failure as an early one.
  released = true;
  slot.Reset();
  // Another 100 draws after the Reset make sure that some of them start on the empty slot, so
  // sawFailure cannot depend on timing.
  const int at = draws;
  while (draws < at + 100) std::this_thread::yield();
  stop = true;
  drawer.join();
  EXPECT_EQ(failedBeforeRelease, 0);
  EXPECT_TRUE(sawFailure);
  EXPECT_EQ(succeededAfterFailure, 0);
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(surface.expired());
  EXPECT_EQ(slot->ColorFill(nullptr, 0), DDERR_INVALIDOBJECT);
}

TEST(VideoFaults, InjectedFailuresAreReturnedOnce) {
  ScopedVideoFaults faults;
  // The last argument is the number of calls let through first: the first CreateSurface succeeds,
  // the second fails and the third succeeds again. Without it, as below, the very next call fails.
  faults.FailNext(VideoCall::CreateSurface, DDERR_OUTOFMEMORY, 1);
  auto device = NewDevice();
  SurfaceDesc desc;
  desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.width = desc.height = 2;
  SurfacePtr s;
  EXPECT_EQ(device->CreateSurface(desc, s), DD_OK);
  EXPECT_EQ(device->CreateSurface(desc, s), DDERR_OUTOFMEMORY);
  EXPECT_EQ(device->CreateSurface(desc, s), DD_OK);
  faults.FailNext(VideoCall::CreateDevice, DDERR_GENERIC);
  std::shared_ptr<VideoDevice> none;
  EXPECT_EQ(VideoDevice::CreateHeadless(none), DDERR_GENERIC);
  EXPECT_EQ(none, nullptr);
}

// A frame of 16 vertical stripes, 40 pixels each, in palette indices 0..15.
void DrawStripes(VideoSurface& s) {
  for (uint8_t i = 0; i < 16; ++i) {
    // Right and bottom are exclusive, so stripe 15 covers columns 600 to 639 and the 16 stripes
    // fill the 640 exactly.
    Rect r{i * 40, 0, i * 40 + 40, 480};
    ASSERT_EQ(s.ColorFill(&r, i), DD_OK);
  }
}

std::array<PaletteEntry, 256> StripePalette() {
  std::array<PaletteEntry, 256> p{};
  // The colours differ in all three channels, so swapped channels would show. Entry 5 is 80, 175,
  // 25, and at i = 15 the values 240, 15, 75 still fit in a byte.
  for (int i = 0; i < 16; ++i) p[i] = {uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 5), 0};
  return p;
}

TEST(HeadlessVideo, WritesThePngOfAFrameWithPaletteStripes) {
  testing_support::TempGameFolder folder;
  FlipChain chain;
  auto entries = StripePalette();
  PalettePtr palette;
  ASSERT_EQ(chain.device->CreatePalette(DDPCAPS_8BIT, entries.data(), palette), DD_OK);
  ASSERT_EQ(chain.primary->SetPalette(palette), DD_OK);
  DrawStripes(*chain.back);
  ASSERT_EQ(chain.primary->Flip(), DD_OK);
  const std::string path = folder.HostPath("stripes.png");
  ASSERT_TRUE(chain.device->Presenter().WriteLastFramePng(path));
  auto image = PngImage::Read(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 640u);
  EXPECT_EQ(image->height, 480u);
  for (uint32_t y : {0u, 239u, 479u}) {
    // Steps of 13 hit each 40-pixel stripe at least three times, and x / 40 is the index drawn
    // there.
    for (uint32_t x = 0; x < 640; x += 13) ASSERT_EQ(image->pixels[y * 640 + x], x / 40);
  }
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(image->palette[i],
              (PaletteEntry{entries[i].red, entries[i].green, entries[i].blue, 0}));
  }
  // What the screen shows: each stripe in its palette colour.
  std::vector<uint32_t> rgb;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(chain.device->Presenter().ReadBackScreen(rgb, w, h));
  // Row 100, fourth pixel of stripe 5: its entry 80, 175, 25 packed with red in the high bits,
  // then green, then blue.
  EXPECT_EQ(rgb[100 * 640 + 5 * 40 + 3], (uint32_t(80) << 16) | (uint32_t(175) << 8) | 25);
  EXPECT_FALSE(PngImage::Read(folder.HostPath("missing.png")));
}

TEST(HeadlessVideo, DumpsEveryNthFrameWhenAFolderIsNamed) {
  testing_support::TempGameFolder folder;
  setenv("MRV_FRAME_DUMP_DIR", folder.Path().c_str(), 1);
  setenv("MRV_FRAME_DUMP_EVERY", "2", 1);
  // The variables must be set before the device is created and can go right after it, since the
  // dumps below still happen. Removing them at once keeps later tests from writing files.
  FlipChain chain;
  unsetenv("MRV_FRAME_DUMP_DIR");
  unsetenv("MRV_FRAME_DUMP_EVERY");
  for (int i = 0; i < 5; ++i) {
    // Frame n is filled with n, so the value in a dumped file tells which frame it holds: number 4
    // must contain 4.
    ASSERT_EQ(chain.back->ColorFill(nullptr, uint8_t(i + 1)), DD_OK);
    ASSERT_EQ(chain.primary->Flip(), DD_OK);
  }
  EXPECT_FALSE(folder.HostFileExists("frame-000001.png"));
  EXPECT_TRUE(folder.HostFileExists("frame-000002.png"));
  EXPECT_FALSE(folder.HostFileExists("frame-000003.png"));
  auto fourth = PngImage::Read(folder.HostPath("frame-000004.png"));
  ASSERT_TRUE(fourth);
  EXPECT_EQ(fourth->pixels[12345], 4);
}

}  // namespace
