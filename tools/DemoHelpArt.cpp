// The five help pages: parchment in a leather frame, a title, the rows of
// the help's table (DemoHelpKeys.h) in two columns, a few words more, the
// page's number, and the three buttons where the help screen takes them.
#include <algorithm>
#include <string>
#include <vector>

#include "graphics/HelpScreen.h"
#include "tools/DemoArt.h"
#include "tools/DemoHelpKeys.h"
#include "tools/DemoLettering.h"
#include "tools/DemoPicture.h"

namespace tools {

namespace {

namespace lt = lettering;

constexpr int kW = 640;
constexpr int kH = 480;
constexpr int kLeather = 2;    // brown
constexpr int kRed = 4;        // the titles' and the keys' ink
constexpr int kParchment = 6;  // the pages' own ramp (DemoPagePaletteRgb)
constexpr uint8_t kGold = 250;
constexpr uint8_t kCream = 253;

constexpr int kScale = 2;
constexpr int kLineHeight = 20;
constexpr int kLeft = 40;           // the first column
constexpr int kSecondColumn = 200;  // where what a row does starts
constexpr int kRight = 604;
constexpr int kTop = 86;  // the first row

uint8_t Ink() {
  return DemoRamp(kLeather, 3);
}
uint8_t KeyInk() {
  return DemoRamp(kRed, 12);
}

struct Page {
  const char* title;
  std::vector<DemoHelpRow::Part> parts;
  std::vector<const char*> notes;  // said after the rows, as running text
  int secondColumn = kSecondColumn;
};

const Page kPages[HelpScreen::kLastPage] = {
    {"Walking and the mouse",
     {DemoHelpRow::kMoving, DemoHelpRow::kMouse},
     {"The cursor shows what a click does there; while you walk after it, it points the "
      "way."}},
    {"Keys",
     {DemoHelpRow::kFunctionKeys, DemoHelpRow::kOtherKeys},
     {"Ctrl and a letter opens a box: see the next page."}},
    {"Boxes",
     {DemoHelpRow::kBoxKeys},
     {"Ctrl+E, A, T and G close their box again; Escape closes the box in front. In the "
      "chat box, what you type goes to its line. Drag a box by its frame to move it."},
     150},
    {"Talking",
     {DemoHelpRow::kChat},
     {"What you type shows at the foot of the view; Backspace takes back a letter, F8 empties "
      "the line.",
      "Say \"sell\" to the merchant, \"learn\" to the trainer and \"join\" to Aldo.",
      "Shouts and pages can be turned off in the options (Escape)."},
     250},
    {"The demo town",
     {DemoHelpRow::kTown},
     {"The ways are told from where you enter the town."},
     170},
};

// Parchment, lighter in the middle, with a grain and a few stains.
void Paper(DemoPicture& pic) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double dx = (x - kW / 2.0) / (kW / 2.0), dy = (y - kH / 2.0) / (kH / 2.0);
      const double grain = DemoNoise(x, y, 4, 64, 64, 11) - 0.5;
      const double stain = DemoNoise(x, y, 80, 640, 480, 5);
      const double v = 27.5 - 6.0 * (dx * dx + dy * dy) + grain * 2.2 - (stain > 0.75 ? 1.5 : 0);
      pic.Set(x, y, DemoRamp(kParchment, static_cast<int>(v)));
    }
}

// A frame of leather round the page, a gold line inside it.
void Frame(DemoPicture& pic) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int edge = std::min(std::min(x, y), std::min(kW - 1 - x, kH - 1 - y));
      if (edge >= 12) continue;
      uint8_t v = DemoRamp(
          kLeather, 8 + (edge < 11 ? (11 - edge) / 3 : 0) + int(DemoNoise(x, y, 3, 48, 48, 3) * 3));
      if (edge == 0) v = DemoRamp(kLeather, 2);
      if (edge == 9) v = kGold;
      if (edge == 10 || edge == 11) v = DemoRamp(kParchment, 14 + edge - 10);
      pic.Set(x, y, v);
    }
}

// A rule under the title with a diamond in its middle.
void Rule(DemoPicture& pic, int y) {
  for (int x = 60; x < kW - 60; ++x) pic.Set(x, y, DemoRamp(kLeather, 10));
  for (int d = 0; d <= 5; ++d)
    for (int x = kW / 2 - (5 - d); x <= kW / 2 + (5 - d); ++x) {
      pic.Set(x, y - d, kGold);
      pic.Set(x, y + d, kGold);
    }
}

struct Caption {
  std::string text;
  int scale;
};

// A cross of two strokes `size` long about (cx, cy), with a dark rim.
void Cross(DemoPicture& pic, int cx, int cy, int size) {
  for (const int pass : {0, 1})
    for (int t = -size / 2; t <= size / 2; ++t)
      for (int w = -2 - (1 - pass); w <= 2 + (1 - pass); ++w) {
        const uint8_t v = pass == 0 ? DemoRamp(kLeather, 3) : kCream;
        pic.Set(cx + t + w / 2, cy + t - (w - w / 2), v);
        pic.Set(cx + t + w / 2, cy - t + (w - w / 2), v);
      }
}

// A raised button of leather with its caption, dimmed when it does nothing
// on this page.
void Button(DemoPicture& pic, const HelpScreen::Button& b, const std::vector<Caption>& lines,
            bool lit) {
  const int w = b.right - b.left + 1, h = b.bottom - b.top + 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int edge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
      uint8_t v = DemoRamp(lit ? kLeather : kParchment, (lit ? 14 : 18) + (h - y) * 6 / h);
      if (edge < 2)
        v = edge == 0 ? DemoRamp(kLeather, 2) : (lit ? kGold : DemoRamp(kParchment, 12));
      if (edge == 2 && (x == 2 || y == 2)) v = DemoRamp(lit ? kLeather : kParchment, 24);
      pic.Set(b.left + x, b.top + y, v);
    }
  const lt::Style style =
      lit ? lt::Plain(kCream, 1, DemoRamp(kLeather, 3)) : lt::Plain(DemoRamp(kParchment, 10));
  // Glyph rows below the baseline are left out of the centring.
  int height = -2;
  for (const Caption& c : lines) height += lt::kCapitalRows * c.scale + 4;
  int y = b.top + (h - height) / 2;
  for (const Caption& c : lines) {
    lt::WriteCentred(pic, b.left + w / 2, y, c.text, c.scale, style);
    y += lt::kCapitalRows * c.scale + 4;
  }
}

// The rows of a part: what in red in the first column, what it does in ink
// from the second, broken into lines that fit; the next free line's top.
int Rows(DemoPicture& pic, int y, DemoHelpRow::Part part, int second) {
  for (const DemoHelpRow& row : kDemoHelpRows) {
    if (row.part != part) continue;
    lt::Write(pic, kLeft, y, row.what, kScale, lt::Plain(KeyInk()));
    for (const std::string& line : lt::Wrap(row.does, kScale, kRight - second)) {
      lt::Write(pic, second, y, line, kScale, lt::Plain(Ink()));
      y += kLineHeight;
    }
  }
  return y;
}

}  // namespace

std::vector<uint8_t> DemoPagePaletteRgb() {
  std::vector<uint8_t> rgb = DemoPaletteRgb();
  // Parchment from a dark brown to a pale cream, in place of the purple.
  for (int s = 0; s <= 30; ++s) {
    const double t = s / 30.0;
    const uint8_t i = DemoRamp(kParchment, s);
    rgb[3 * i] = static_cast<uint8_t>(52 + (250 - 52) * t);
    rgb[3 * i + 1] = static_cast<uint8_t>(36 + (238 - 36) * t);
    rgb[3 * i + 2] = static_cast<uint8_t>(20 + (205 - 20) * t);
  }
  return rgb;
}

std::vector<uint8_t> DemoHelpPixels(int page) {
  const int last = int(HelpScreen::kLastPage);
  page = std::clamp(page, 1, last);
  const Page& p = kPages[page - 1];
  DemoPicture pic(kW, kH);
  Paper(pic);
  Frame(pic);
  lt::Style title = lt::Plain(DemoRamp(kRed, 10), 2, DemoRamp(kParchment, 16));
  lt::WriteCentred(pic, kW / 2, 26, p.title, 3, title);
  Rule(pic, 68);

  int y = kTop;
  for (size_t i = 0; i < p.parts.size(); ++i) {
    if (i > 0) y += kLineHeight / 2;
    y = Rows(pic, y, p.parts[i], p.secondColumn);
  }
  for (const char* note : p.notes) {
    y += kLineHeight / 2;
    for (const std::string& line : lt::Wrap(note, kScale, kRight - kLeft)) {
      lt::Write(pic, kLeft, y, line, kScale, lt::Plain(Ink()));
      y += kLineHeight;
    }
  }

  const std::string number = "Page " + std::to_string(page) + " of " + std::to_string(last);
  lt::WriteCentred(pic, (HelpScreen::kCloseButton.right + HelpScreen::kPreviousButton.left) / 2,
                   421, number, kScale, lt::Plain(DemoRamp(kLeather, 8)));
  const HelpScreen::Button& close = HelpScreen::kCloseButton;
  Button(pic, close, {}, true);
  Cross(pic, (close.left + close.right) / 2, close.top + 26, 22);
  lt::WriteCentred(pic, (close.left + close.right) / 2, close.bottom - 17, "CLOSE", 1,
                   lt::Plain(kCream, 1, DemoRamp(kLeather, 3)));
  Button(pic, HelpScreen::kPreviousButton, {{"< Back", kScale}}, page > 1);
  Button(pic, HelpScreen::kNextButton, {{"Next >", kScale}}, page < last);
  return pic.pixels;
}

}  // namespace tools
