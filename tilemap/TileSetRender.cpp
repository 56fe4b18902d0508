// The frame the drawing thread presents: the view a step further into its
// scroll, the objects, the debug texts, the labels and status bars, and the
// fade-in.

#include <cstdio>
#include <string>
#include <tuple>

#include "core/ClientConfig.h"
#include "core/TraceLog.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/PaletteFader.h"
#include "net/ServerConnection.h"
#include "platform/text/DeviceContext.h"
#include "tilemap/TileSet.h"
#include "tilemap/TileSetError.h"

namespace {

constexpr const char* kHelpHint = "Press F1 for Help";
constexpr uint32_t kWhite = 0xFFFFFF;

void Fill(platform::VideoSurface& surface, const platform::Rect& rect, uint8_t color) {
  // DrawBar relies on this: an empty bar has no filled part and a full one no empty part, and
  // neither may count as a failure.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  if (surface.ColorFill(&rect, color) != platform::DD_OK)
    throw TileSetError("a status bar was not filled");
}

platform::SurfaceDC BackDC(const platform::SurfacePtr& back) {
  return platform::SurfaceDC(back, TheDisplay ? TheDisplay->DisplayPalette() : nullptr);
}

// Datagrams the transport has yet to handle on their way out.
size_t OutgoingDatagrams() {
  CPacketTransport* transport = TheServerConnection.Transport();
  return transport ? transport->OutgoingQueueSize() : 0;
}

// "[n]", appended piece by piece: GCC 12 at -O3 sees a false overlap
// (-Wrestrict) in "[" + std::string.
std::string Bracketed(long long n) {
  std::string text = "[";
  text += std::to_string(n);
  text += ']';
  return text;
}

}  // namespace

void TileSet::DrawDebugTexts(const platform::SurfacePtr& back) {
  if (TheClientConfig.DebugMode.load() == 0 || !largeFont_) return;
  platform::SurfaceDC dc = BackDC(back);
  char rate[32];
  // The buffer is fixed at 32 bytes; snprintf cuts a longer number short and still ends the
  // string.
  std::snprintf(rate, sizeof rate, "( %2.2f )", static_cast<double>(Frames.Rate));
  const std::string position = std::to_string(world_->PlayerX()) + ", " +
                               std::to_string(world_->PlayerY()) + ", " +
                               std::to_string(world_->PlayerWorld());
  largeFont_->DrawText(dc, 10, 10, kWhite, 0,
                       Bracketed(static_cast<long long>(OutgoingDatagrams())), 0);
  largeFont_->DrawText(dc, 10, 30, kWhite, 0, Bracketed(world_->ObjectCount()), 0);
  largeFont_->DrawText(dc, 480, 10, kWhite, 0, position, 0);
  largeFont_->DrawText(dc, 520, 40, kWhite, 0, rate, 0);
}

void TileSet::DrawLabels(const platform::SurfacePtr& back, const TileSetPlayerBars& bars) {
  if (!smallFont_) return;
  platform::SurfaceDC dc = BackDC(back);
  // kBarLabelLeft must hold a position for every entry of Art.BarLabels, since the label's index
  // is used for both.
  for (size_t k = 0; k < Art.BarLabels.size(); ++k)
    smallFont_->DrawText(dc, kBarLabelLeft[k], 11, kWhite, 0, Art.BarLabels[k], 0);
  if (bars.experience < kHelpHintExperience)
    smallFont_->DrawText(dc, 522, 22, kWhite, 0, kHelpHint, 0);
}

void TileSet::DrawBar(platform::VideoSurface& back, int32_t bar, int64_t value, int64_t maximum,
                      const char* filledLine, const char* emptyLine) {
  // A zero or negative value or maximum becomes 0 of 1, which draws an empty bar and keeps the
  // divisions below from dividing by zero.
  if (value <= 0 || maximum <= 0) {
    value = 0;
    maximum = 1;
  }
  if (value > maximum) value = maximum;
  const int32_t x = kBarLeft[static_cast<size_t>(bar)];
  const int32_t filled = static_cast<int32_t>(value * kBarWidth / maximum);
  // The percentage is rounded down first, then turned into a step from 0 to 6, so a bar needs
  // seven colours. 50 of 100 gives 300 / 100 = 3, 16 percent still gives 0, and step 6 is reached
  // by a full bar alone.
  const int64_t sixth = (value * 100 / maximum) * 6 / 100;
  // The two fills meet at x + filled, so together they cover the bar's width without a gap and no
  // old pixels show through.
  TraceFailure(filledLine, [&] {
    Fill(back, {x, kBarTop, x + filled, kBarBottom},
         kBarColors[static_cast<size_t>(bar)][static_cast<size_t>(sixth)]);
  });
  TraceFailure(emptyLine, [&] {
    Fill(back, {x + filled, kBarTop, x + kBarWidth, kBarBottom}, kBarEmptyColor);
  });
}

void TileSet::Render(uint8_t walking) {
  try {
    TraceFailure("* ERR = x55-1\r\n", [&] {
      // A pending redraw is composed into the view surface before that surface is copied below;
      // otherwise this frame would still show the old picture. ScrollBlit clears the request
      // itself.
      if (Redraw.IsSet()) ScrollBlit();
    });
    const platform::SurfacePtr back = BackSurface.Use();
    if (!back) throw TileSetError("no back surface to draw the frame on");
    // The scroll advances once per frame, before the view and the objects are drawn, so both use
    // the same scroll state. Moving it between them would make objects slide against the ground.
    Scroll.NextFrame();

    TraceFailure("* ERR = x55-2\r\n", [&] {
      if (back->Blt(&Surfaces.ScreenRect, Surfaces.ViewSurface.get(), &Scroll.SmoothCurrent,
                    platform::DDBLT_WAIT) != platform::DD_OK)
        throw TileSetError("the view was not copied to the back surface");
      Frames.Count();
      DrawDebugTexts(back);
    });

    TraceFailure("* ERR = x55-3\r\n", [&] {
      // The objects follow the scroll.
      TraceFailure("* ERR = x55-3-1-3\r\n", [&] {
        world_->DrawObjects(Scroll.LagX(), Scroll.LagY(), walking != 0, back.get(), true);
      });
      TraceFailure("* ERR = x55-3-1-5\r\n", [&] {
        // An odd count means highlighting is on. The cursor's size is subtracted from 640 and 480,
        // which places it in the bottom right corner.
        if (attackCursor_ && (world_->HighlightCount() & 1) != 0)
          attackCursor_->Draw(640 - attackCursor_->GetWidth(), 480 - attackCursor_->GetHeight(),
                              nullptr, 0, nullptr, back.get(), false, 0, 0);
      });
    });

    // Labels and bars are left out while either the view's fade or the palette fader is running.
    if (Fade.AtRest() && ThePaletteFader.IsFading() == 0) {
      const TileSetPlayerBars bars = world_->PlayerBars();
      TraceFailure("* ERR = x55-4\r\n", [&] {
        TraceFailure("* ERR = x55-4-1\r\n", [&] { DrawLabels(back, bars); });
        DrawBar(*back, 0, bars.hitPoints, bars.maxHitPoints, "* ERR = x55-4-4\r\n",
                "* ERR = x55-4-5\r\n");
      });
      // The third bar measures progress within the level, not total experience. With 1200 points,
      // a level start of 1000 and a next level at 1500, it shows 200 of 500, or 40 percent.
      const int64_t experience = bars.experience - bars.levelStartExperience;
      const int64_t levelSpan = bars.nextLevelExperience - bars.levelStartExperience;
      for (const auto& [bar, value, maximum] :
           {std::tuple<int32_t, int64_t, int64_t>{1, bars.mana, bars.maxMana},
            std::tuple<int32_t, int64_t, int64_t>{2, experience, levelSpan}}) {
        try {
          // No trace lines are passed, because the catch below writes one with the numbers.
          // DrawBar clamps its own copies, so the trace shows the values as the world model gave
          // them.
          DrawBar(*back, bar, value, maximum, nullptr, nullptr);
        } catch (...) {
          TheTraceLog << "* ERR = x55-5 Current = " << value << ", Max = " << maximum << "\r\n";
          throw;
        }
      }
    }

    TraceFailure("* ERR = x55-6\r\n", [&] {
      if (!Fade.Step()) return;
      TheTraceLog << "* FADING!!!\r\n";
      // ComputeLight must be called with the world lock held. The lock is taken after Step has
      // reported work, so frames without a fade do not wait for it here.
      const TileSetWorldLock worldLock(*world_, 0);
      world_->ComputeLight(1, Fade.FadeLevel);
    });
  } catch (...) {
    // The exception is passed on after this line, so the caller must handle a frame that failed
    // partway, when the back surface may be half drawn.
    TheTraceLog << "* ERR = x55\r\n";
    throw;
  }
}

void TileSet::AnimateWater() {
  const platform::SurfacePtr back = BackSurface.Use();
  if (!back) return;
  ++waterCounter_;
  // The counter is halved, so the pattern moves one cell diagonally at every second call.
  const int32_t shift = static_cast<int32_t>(waterCounter_ / 2);
  for (int32_t i = 25; i <= Geometry.ViewHeight + 26; ++i)
    for (int32_t j = 25; j <= Geometry.ViewWidth + 26; ++j) {
      const uint16_t id = VisibleId(j, i);
      // The cells that get the overlay are ids 2, 11 and 470 to 500, both ends included.
      if (id != 2 && id != 11 && (id < 470 || id > 500)) continue;
      // The shifted position feeds the recipe's choice of sprite, while the screen position below
      // comes from the unshifted j and i. The water thus changes its picture in place. Tile 4 is
      // drawn over the cell whatever its own id, with translucent set to 1.
      Window.DrawAt(j + shift, i + shift);
      DrawTile(Geometry.TileWidth * (j - 25) - Scroll.SmoothCurrent.left,
               Geometry.TileHeight * (i - 25) - Scroll.SmoothCurrent.top, 4, &Surfaces.ScreenRect,
               0, nullptr, false, back.get(), false, 1);
    }
}
