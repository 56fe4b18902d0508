/*
 * Draws the building blocks of the demo's panels pixel by pixel and hands finished pictures to the
 * sprite pack. Later drawing covers earlier: Ground fills the whole picture and so comes first,
 * then the raised and sunken boxes, then their labels. Labels use the lettering's fixed cells for
 * both measuring and painting.
 */
#include "tools/DemoPanelArt.h"

#include <algorithm>

namespace tools::panel {

int LabelWidth(const std::string& text) {
  return lettering::CellTextWidth(text);
}

void Label(DemoPicture& pic, int x, int y, const std::string& text, uint8_t colour) {
  lettering::Paint(pic, lettering::CellText(text), x, y, lettering::Plain(colour));
}

void CentredLabel(DemoPicture& pic, int x0, int y0, int w, int h,
                  std::initializer_list<std::string> lines, uint8_t colour) {
  // The last line has no gap below it, hence the - 2. Each line is centred by its own width, and
  // text larger than the box spills over its edges evenly.
  const int total = static_cast<int>(lines.size()) * (kGlyphHeight + 2) - 2;
  int y = y0 + (h - total) / 2;
  for (const std::string& line : lines) {
    Label(pic, x0 + (w - LabelWidth(line)) / 2, y, line, colour);
    y += kGlyphHeight + 2;
  }
}

void Raised(DemoPicture& pic, int x0, int y0, int w, int h, int ramp) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The later tests win, so the top right and bottom left corners take the outline.
      uint8_t v = DemoRamp(ramp, 12 + (h - y) * 6 / std::max(h, 1));
      if (x == 0 || y == 0) v = DemoRamp(ramp, 26);
      if (x == w - 1 || y == h - 1) v = kOutline;
      pic.Set(x0 + x, y0 + y, v);
    }
}

void Sunken(DemoPicture& pic, int x0, int y0, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t v = DemoRamp(2, 2);
      if (x == 0 || y == 0) v = kOutline;
      if (x == w - 1 || y == h - 1) v = DemoRamp(2, 16);
      pic.Set(x0 + x, y0 + y, v);
    }
}

void Ground(DemoPicture& pic, int ramp) {
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      // The distance to the nearest border gives a rim of outline, gold, outline; inside it a
      // 4-pixel checker adds one shade to the gradient.
      const int edge = std::min(std::min(x, y), std::min(pic.width - 1 - x, pic.height - 1 - y));
      uint8_t v = DemoRamp(ramp, 6 + (y * 8) / pic.height + ((x / 4 + y / 4) % 2));
      if (edge < 3) v = edge == 1 ? kGold : kOutline;
      pic.Set(x, y, v);
    }
}

void ScrollColumn(DemoPicture& pic, int x0, int upTop, int barTop, int downTop, int bottom) {
  const int w = 18;
  Raised(pic, x0, upTop, w, barTop - upTop, 4);
  Sunken(pic, x0, barTop, w, downTop - barTop);
  Raised(pic, x0, downTop, w, bottom - downTop, 4);
  for (int row = 0; row < 5; ++row) {
    // The arrow grows from 2 to 10 pixels, centred in the 18, and is mirrored at the bottom.
    for (int x = 8 - row; x <= 9 + row; ++x) {
      pic.Set(x0 + x, upTop + 5 + row, kCream);
      pic.Set(x0 + x, bottom - 6 - row, kCream);
    }
  }
}

DemoPicture ActiveFrame(int w, int h) {
  DemoPicture pic(w + 2, h + 2);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const int edge = std::min(std::min(x, y), std::min(pic.width - 1 - x, pic.height - 1 - y));
      // Pixels further in keep the new picture's initial value.
      if (edge < 2) pic.Set(x, y, edge == 0 ? kOutline : kGold);
    }
  return pic;
}

void AddPicture(SpritePackWriter& pack, const std::string& name, const DemoPicture& pic,
                bool keyed) {
  // Both sides must fit in 16 bits. The key colour is stored even when `keyed` is false.
  SpritePackWriter::Sprite header;
  header.width = uint16_t(pic.width);
  header.height = uint16_t(pic.height);
  header.colorKeyed = keyed ? 1 : 0;
  header.colorKey = kDemoTransparent;
  pack.AddRaw(name, header, pic.pixels);
}

void LabelledButton(DemoPicture& pic, int x0, int y0, int w, int h, int ramp,
                    std::initializer_list<std::string> lines, uint8_t colour) {
  // Raised sets every pixel of the box, so the label must follow it.
  Raised(pic, x0, y0, w, h, ramp);
  CentredLabel(pic, x0, y0, w, h, lines, colour);
}

}  // namespace tools::panel
