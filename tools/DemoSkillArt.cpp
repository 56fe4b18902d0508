#include <algorithm>
#include <cstdlib>

#include "tools/DemoArt.h"
#include "tools/DemoPanelArt.h"
#include "tools/DemoPicture.h"

namespace tools {

namespace {

constexpr int kSign = 16;

// A small green panel with cut corners and a light sign.
DemoPicture SignButton(bool plus) {
  DemoPicture p(kSign, kSign);
  panel::Raised(p, 0, 0, kSign, kSign, 1);
  for (int y = 0; y < kSign; ++y)
    for (int x = 0; x < kSign; ++x) {
      const int dx = std::min(x, kSign - 1 - x), dy = std::min(y, kSign - 1 - y);
      if (dx + dy < 2) p.Set(x, y, kDemoTransparent);
    }
  p.Fill(4, 7, 8, 2, panel::kCream);
  if (plus) p.Fill(7, 4, 2, 8, panel::kCream);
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

// A sheet of paper with a faint grain, shaded towards the spine, with a
// thin edge where it does not meet the spine.
void Page(DemoPicture& p, int left, int top, int right, int bottom, bool spineRight) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const int toSpine = spineRight ? right - 1 - x : x - left;
      const int grain = static_cast<int>(DemoPointHash(x / 3, y / 2, 61) % 2);
      const int shade = 28 + grain - std::max(0, 6 - toSpine / 2);
      p.Set(x, y, DemoRamp(5, shade));
    }
  const uint8_t edge = DemoRamp(2, 14);
  p.Fill(left, top, right - left, 1, edge);
  p.Fill(left, bottom - 1, right - left, 1, edge);
  p.Fill(spineRight ? left : right - 1, top, 1, bottom - top, edge);
}

}  // namespace

void AddDemoSkillArt(SpritePackWriter& pack) {
  panel::AddPicture(pack, "16x16 + Button", SignButton(true), true);
  panel::AddPicture(pack, "16x16 - Button", SignButton(false), true);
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
      book.Set(x, y, rim ? panel::kOutline : DemoRamp(4, 7 + grain));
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
  for (int left : {145, 237, 340}) panel::Raised(book, left, 11, 64, 16, 2);
  panel::AddPicture(pack, "Spellbook", book, true);
  panel::AddPicture(pack, "SpellBookOutline", panel::ActiveFrame(kW, kH), true);
}

}  // namespace tools
