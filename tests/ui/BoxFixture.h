#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "graphics/DirectDrawDisplay.h"
#include "graphics/SpriteHandle.h"
#include "graphics/SpritePack.h"
#include "graphics/text/TextFont.h"
#include "platform/files/GameFiles.h"
#include "platform/text/FontLibrary.h"
#include "platform/time/Clock.h"
#include "platform/video/PngImage.h"
#include "platform/video/VideoPalette.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/TempGameFolder.h"
#include "tools/SpritePackWriter.h"
#include "ui/BoxControl.h"
#include "ui/BoxManager.h"
#include "ui/GameBox.h"

namespace testing_support {

// A box as the client's boxes build themselves: a fresh layout, its embedded
// style passed to SetLayout, then the edges.
class TestBox : public GameBox {
 public:
  explicit TestBox(PixelRect edges = {10, 10, 200, 150}) {
    auto layout = std::make_unique<BoxLayout>();
    BoxStyle* style = &layout->style;
    SetLayout(std::move(layout), style);
    BoxLayout* l = GetLayout();
    l->left = edges.left;
    l->top = edges.top;
    l->right = edges.right;
    l->bottom = edges.bottom;
  }
  BoxStyle& Style() { return GetLayout()->style; }
};

// One call of a control's callback, or of a probe's HandleEvent.
struct Call {
  uint32_t type;
  int32_t a;
  const BoxControl* control;
  bool hasPoint;
  BoxPoint point;
  GameBox* box;
};

// The calls the recording callback saw.
inline std::vector<Call>& RecordedCalls() {
  static std::vector<Call> calls;
  return calls;
}

inline void RecordCall(uint32_t type, int32_t a, void*, BoxPoint* point, GameBox* box,
                       BoxControl* control) {
  RecordedCalls().push_back({type, a, control, point != nullptr, point ? *point : BoxPoint{}, box});
}

inline void SetRect(ControlRecord& record, PixelRect rect) {
  record.left = rect.left;
  record.top = rect.top;
  record.right = rect.right;
  record.bottom = rect.bottom;
}

// A control that records what reaches it and answers with a chosen result.
class ProbeControl : public BoxControl {
 public:
  ProbeControl(PixelRect rect, uint8_t state, int32_t result) : result_(result) {
    auto record = std::make_unique<ControlRecord>();
    record->state = state;
    SetRect(*record, rect);
    Attach(nullptr, std::move(record), 0);
  }
  int32_t HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box) override {
    BoxControl::HandleEvent(type, a, b, point, box);
    RecordCall(type, a, b, point, box, this);
    return result_;
  }

 private:
  int32_t result_;
};

inline constexpr uint8_t kFocusBit = 1;
inline constexpr uint8_t kEventBit = 2;

// The sprites of the box tests: "Panel", 4 x 3 with colours 1 to 12 (offsets
// that a placed draw ignores), "Frame", 2 x 2 of colour 13, "Backdrop", a
// 120 x 80 pattern of colours 32 to 95, and plain ones of colours 40 to 47.
inline void WriteBoxSprites() {
  SpritePackWriter pack;
  SpritePackWriter::Sprite raw;
  raw.width = 4;
  raw.height = 3;
  raw.offsetX = 7;
  raw.offsetY = 9;
  pack.AddRaw("Panel", raw, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  SpritePackWriter::Sprite frame;
  frame.width = 2;
  frame.height = 2;
  pack.AddRaw("Frame", frame, {13, 13, 13, 13});
  SpritePackWriter::Sprite backdrop;
  backdrop.width = 120;
  backdrop.height = 80;
  std::vector<uint8_t> pattern(120 * 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      pattern[y * 120 + x] = static_cast<uint8_t>(32 + (x / 4 + y / 4) % 64);
  pack.AddRaw("Backdrop", backdrop, pattern);
  // The list's scroll sprites and the choice row, then item pictures, each
  // of one colour: 40 to 47.
  const struct {
    const char* name;
    uint16_t width, height;
    uint8_t colour;
  } plain[] = {{"16x16 Button", 16, 16, 40},     {"16x16 Up arrow", 16, 16, 41},
               {"16x16 Down arrow", 16, 16, 42}, {"64x16 Button", 64, 16, 43},
               {"Item 20", 20, 10, 44},          {"Item 100", 100, 10, 45},
               {"Item 120", 120, 10, 46},        {"Picture 20", 10, 20, 47}};
  for (const auto& p : plain) {
    SpritePackWriter::Sprite sprite;
    sprite.width = p.width;
    sprite.height = p.height;
    pack.AddRaw(p.name, sprite, std::vector<uint8_t>(size_t(p.width) * p.height, p.colour));
  }
  EXPECT_TRUE(platform::CreateGameFolder("Game Files"));
  ASSERT_TRUE(pack.Write(SpritePack::kFileNames[0]));
  for (int f = 1; f < 7; ++f) ASSERT_TRUE(SpritePackWriter().Write(SpritePack::kFileNames[f]));
}

// Headless display, the fixed-metrics font as the framework font (cells 8
// wide and 16 high, each character a 7 x 8 box from row 4 of its cell), the
// test sprites, the manual clock, no active box and no recorded calls.
class BoxTest : public ::testing::Test {
 protected:
  static constexpr uint8_t kWhite = 255;  // where white text lands on the fresh palette

  BoxTest() {
    WriteBoxSprites();
    TheSpritePack.Reset();
    panel_.Load("Panel");
    frame_.Load("Frame");
    font_.Create();
    BoxManager::SetFont(&font_);
    BoxManager::SetActive(nullptr);
    RecordedCalls().clear();
  }
  ~BoxTest() override {
    BoxManager::SetActive(nullptr);
    BoxManager::SetFont(nullptr);
    panel_.Release();
    frame_.Release();
    TheSpritePack.Reset();
  }

  // The back surface's pixels that are not colour 0: x, y, colour.
  using Pixel = std::tuple<int, int, int>;
  std::set<Pixel> Drawn() const {
    const std::vector<uint8_t> px = BackSurface->CopyPixels();
    std::set<Pixel> out;
    for (size_t i = 0; i < px.size(); ++i)
      if (px[i]) out.insert({static_cast<int>(i % 640), static_cast<int>(i / 640), px[i]});
    return out;
  }
  // The smallest rectangle holding every pixel of a colour; empty when none.
  PixelRect Bounds(uint8_t colour) const {
    PixelRect r{640, 480, 0, 0};
    for (const auto& [x, y, c] : Drawn()) {
      if (c != colour) continue;
      r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
           std::max(r.bottom, y + 1)};
    }
    return r;
  }
  void ClearBack() { BackSurface->ColorFill(nullptr, 0); }

  // A palette of shades on the display, so every index shows in a golden
  // picture; 190, the dotted frame, is yellow.
  std::array<platform::PaletteEntry, platform::kPaletteSize> SetShadePalette() {
    std::array<platform::PaletteEntry, platform::kPaletteSize> entries;
    for (uint32_t i = 0; i < platform::kPaletteSize; ++i)
      entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>((i * 3) & 0xFF),
                    static_cast<uint8_t>(255 - i), 0};
    entries[0] = {16, 16, 24, 0};
    entries[255] = {255, 255, 255, 0};
    entries[190] = {255, 220, 0, 0};
    display_.Display().DisplayPalette()->SetEntries(0, platform::kPaletteSize, entries.data());
    return entries;
  }
  // The back surface as a picture with the palette.
  platform::PngImage BackImage(
      const std::array<platform::PaletteEntry, platform::kPaletteSize>& palette) const {
    platform::PngImage image;
    image.width = 640;
    image.height = 480;
    image.pixels = BackSurface->CopyPixels();
    image.palette = palette;
    return image;
  }

  TempGameFolder folder_;
  DisplayFixture display_;
  platform::ScopedManualClock clock_{0};
  platform::ScopedFontLibrary fonts_{platform::FontLibrary::Glyphs::FixedMetrics};
  TextFont font_{[] {
    platform::FontDescription d;
    d.faceName = "Arial";
    d.height = 16;
    return d;
  }()};
  SpriteHandle panel_;
  SpriteHandle frame_;
};

}  // namespace testing_support
