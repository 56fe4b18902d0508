#include <algorithm>
#include <cstdlib>

#include "tools/DemoArt.h"
#include "tools/DemoPicture.h"

namespace tools {

namespace {

constexpr uint8_t kEdge = 252;
constexpr uint8_t kGold = 250;
constexpr uint8_t kLight = 253;
constexpr int kSign = 16;

SpritePackWriter::Sprite KeyedHeader(int w, int h) {
  SpritePackWriter::Sprite header;
  header.width = static_cast<uint16_t>(w);
  header.height = static_cast<uint16_t>(h);
  header.colorKeyed = 1;
  header.colorKey = kDemoTransparent;
  return header;
}

// A raised panel with a dark rim, lit along its top.
void Panel(DemoPicture& p, int left, int top, int right, int bottom, int ramp, int shade) {
  p.Fill(left, top, right - left, bottom - top, kEdge);
  p.Fill(left + 1, top + 1, right - left - 2, bottom - top - 2, DemoRamp(ramp, shade));
  p.Fill(left + 1, top + 1, right - left - 2, 1, DemoRamp(ramp, shade + 6));
}

// A small green panel with cut corners and a light sign.
DemoPicture SignButton(bool plus) {
  DemoPicture p(kSign, kSign);
  Panel(p, 0, 0, kSign, kSign, 1, 10);
  for (int y = 0; y < kSign; ++y)
    for (int x = 0; x < kSign; ++x) {
      const int dx = std::min(x, kSign - 1 - x), dy = std::min(y, kSign - 1 - y);
      if (dx + dy < 2) p.Set(x, y, kDemoTransparent);
    }
  p.Fill(4, 7, 8, 2, kLight);
  if (plus) p.Fill(7, 4, 2, 8, kLight);
  return p;
}

// The frame of the active box around a picture of w x h.
DemoPicture Outline(int w, int h) {
  DemoPicture p(w + 2, h + 2);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int edge = std::min(std::min(x, y), std::min(p.width - 1 - x, p.height - 1 - y));
      if (edge < 2) p.Set(x, y, edge == 0 ? kEdge : kGold);
    }
  return p;
}

// A page-turn arrow pointing left or right, centred on (cx, cy).
void PageArrow(DemoPicture& p, int cx, int cy, bool right) {
  const uint8_t ink = DemoRamp(2, 6);
  for (int col = 0; col < 9; ++col) {
    const int x = right ? cx - 4 + col : cx + 4 - col;
    const int half = 8 - col;
    for (int y = cy - half; y <= cy + half; ++y) p.Set(x, y, ink);
  }
  p.Fill(right ? cx - 12 : cx + 5, cy - 2, 8, 5, ink);
}

// A sheet of paper with a faint grain, shaded towards the spine.
void Page(DemoPicture& p, int left, int top, int right, int bottom, bool spineRight) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const int toSpine = spineRight ? right - 1 - x : x - left;
      const int grain = static_cast<int>(DemoPointHash(x / 3, y / 2, 61) % 2);
      const int shade = 28 + grain - std::max(0, 6 - toSpine / 2);
      p.Set(x, y, DemoRamp(5, shade));
    }
  // The page's edge and a line under its top margin.
  p.Fill(left, top, right - left, 1, DemoRamp(2, 14));
  p.Fill(left, bottom - 1, right - left, 1, DemoRamp(2, 14));
  p.Fill(spineRight ? left : right - 1, top, 1, bottom - top, DemoRamp(2, 14));
}

}  // namespace

void AddDemoSkillArt(SpritePackWriter& pack) {
  const DemoPicture plus = SignButton(true);
  const DemoPicture minus = SignButton(false);
  pack.AddRaw("16x16 + Button", KeyedHeader(kSign, kSign), plus.pixels);
  pack.AddRaw("16x16 - Button", KeyedHeader(kSign, kSign), minus.pixels);
}

void AddDemoSpellbookArt(SpritePackWriter& pack) {
  constexpr int kW = kSpellbookWidth;
  constexpr int kH = kSpellbookHeight;
  DemoPicture book(kW, kH);
  // The leather cover, its corners rounded off.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int dx = std::min(x, kW - 1 - x), dy = std::min(y, kH - 1 - y);
      if (dx + dy < 6) continue;
      const bool rim = dx < 3 || dy < 3;
      const int grain = static_cast<int>(DemoPointHash(x / 2, y / 2, 17) % 3);
      book.Set(x, y, rim ? kEdge : DemoRamp(4, 7 + grain));
    }
  // The two pages and the shadow of the spine between them.
  Page(book, 46, 36, 272, 310, true);
  Page(book, 282, 36, 508, 310, false);
  for (int x = 272; x < 282; ++x) {
    const int fromMiddle = std::abs(2 * (x - 272) - 9);
    book.Fill(x, 38, 1, 270, DemoRamp(2, 8 + fromMiddle));
  }
  // The page areas' corners.
  PageArrow(book, 72, 287, false);
  PageArrow(book, 478, 287, true);
  // The panels the cast, close and unused buttons write their captions on.
  Panel(book, 145, 11, 209, 27, 2, 6);
  Panel(book, 237, 11, 301, 27, 2, 6);
  Panel(book, 340, 11, 404, 27, 2, 6);
  pack.AddRaw("Spellbook", KeyedHeader(kW, kH), book.pixels);

  const DemoPicture outline = Outline(kW, kH);
  pack.AddRaw("SpellBookOutline", KeyedHeader(outline.width, outline.height), outline.pixels);
}

}  // namespace tools
