/*
 * Turns strings into one-bit masks and paints them onto a DemoPicture. A character is looked up in
 * a constant glyph table, placed either in a fixed cell or at the running column that Layout adds
 * up, and stamped into a mask at scale 1. The finished line is enlarged as a whole, then Paint
 * lays it on the picture as shadow, outline and fill. Measuring and drawing go through the same
 * width code, so centring and wrapping agree with what is painted.
 */
#include "tools/DemoLettering.h"

#include <algorithm>
#include <array>

namespace tools::lettering {

namespace {

// Each row string must be kGlyphColumns characters long: the loops below index it by column and do
// not look for its terminator.
struct Glyph {
  char c;
  std::array<const char*, kGlyphRows> rows;  // '#' set
};

// The glyphs by character code; the font's own, drawn for the demo.
constexpr Glyph kGlyphs[] = {
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  ", "     ", "     "}},
    {'"', {" # # ", " # # ", "     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    {'#', {" # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # ", "     ", "     "}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##", "     ", "     "}},
    {'&', {" ##  ", "#  # ", "# #  ", " #   ", "# # #", "#  # ", " ## #", "     ", "     "}},
    {'\'', {"  #  ", "  #  ", "     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # ", "     ", "     "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   ", "     ", "     "}},
    {'*', {"     ", "  #  ", "# # #", " ### ", "# # #", "  #  ", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     ", "     ", "     "}},
    {',', {"     ", "     ", "     ", "     ", "     ", "     ", "  #  ", " #   ", "     "}},
    {'-', {"     ", "     ", "     ", " ### ", "     ", "     ", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", "     ", "  #  ", "     ", "     "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    ", "     ", "     "}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### ", "     ", "     "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### ", "     ", "     "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####", "     ", "     "}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### ", "     ", "     "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # ", "     ", "     "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### ", "     ", "     "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### ", "     ", "     "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   ", "     ", "     "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### ", "     ", "     "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  ", "     ", "     "}},
    {':', {"     ", "     ", "     ", "  #  ", "     ", "     ", "  #  ", "     ", "     "}},
    {';', {"     ", "     ", "     ", "  #  ", "     ", "     ", "  #  ", " #   ", "     "}},
    {'<', {"   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # ", "     ", "     "}},
    {'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     ", "     ", "     "}},
    {'>', {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   ", "     ", "     "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  ", "     ", "     "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #", "     ", "     "}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### ", "     ", "     "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### ", "     ", "     "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### ", "     ", "     "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####", "     ", "     "}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    ", "     ", "     "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####", "     ", "     "}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #", "     ", "     "}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### ", "     ", "     "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  ", "     ", "     "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #", "     ", "     "}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####", "     ", "     "}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #", "     ", "     "}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #", "     ", "     "}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### ", "     ", "     "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    ", "     ", "     "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #", "     ", "     "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #", "     ", "     "}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### ", "     ", "     "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "     "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### ", "     ", "     "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  ", "     ", "     "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # ", "     ", "     "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #", "     ", "     "}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "     "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####", "     ", "     "}},
    {'[', {" ### ", " #   ", " #   ", " #   ", " #   ", " #   ", " ### ", "     ", "     "}},
    {']', {" ### ", "   # ", "   # ", "   # ", "   # ", "   # ", " ### ", "     ", "     "}},
    {'_', {"     ", "     ", "     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {'a', {"     ", "     ", " ### ", "    #", " ####", "#   #", " ####", "     ", "     "}},
    {'b', {"#    ", "#    ", "# ## ", "##  #", "#   #", "#   #", "#### ", "     ", "     "}},
    {'c', {"     ", "     ", " ### ", "#    ", "#    ", "#   #", " ### ", "     ", "     "}},
    {'d', {"    #", "    #", " ## #", "#  ##", "#   #", "#   #", " ####", "     ", "     "}},
    {'e', {"     ", "     ", " ### ", "#   #", "#####", "#    ", " ### ", "     ", "     "}},
    {'f', {"  ## ", " #  #", " #   ", "###  ", " #   ", " #   ", " #   ", "     ", "     "}},
    {'g', {"     ", "     ", " ####", "#   #", "#   #", "#   #", " ####", "    #", " ### "}},
    {'h', {"#    ", "#    ", "# ## ", "##  #", "#   #", "#   #", "#   #", "     ", "     "}},
    {'i', {"  #  ", "     ", " ##  ", "  #  ", "  #  ", "  #  ", " ### ", "     ", "     "}},
    {'j', {"   # ", "     ", "  ## ", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'k', {"#    ", "#    ", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "     ", "     "}},
    {'l', {" ##  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### ", "     ", "     "}},
    {'m', {"     ", "     ", "## # ", "# # #", "# # #", "#   #", "#   #", "     ", "     "}},
    {'n', {"     ", "     ", "# ## ", "##  #", "#   #", "#   #", "#   #", "     ", "     "}},
    {'o', {"     ", "     ", " ### ", "#   #", "#   #", "#   #", " ### ", "     ", "     "}},
    {'p', {"     ", "     ", "#### ", "#   #", "#   #", "#   #", "#### ", "#    ", "#    "}},
    {'q', {"     ", "     ", " ####", "#   #", "#   #", "#   #", " ####", "    #", "    #"}},
    {'r', {"     ", "     ", "# ## ", "##  #", "#    ", "#    ", "#    ", "     ", "     "}},
    {'s', {"     ", "     ", " ####", "#    ", " ### ", "    #", "#### ", "     ", "     "}},
    {'t', {" #   ", " #   ", "###  ", " #   ", " #   ", " #  #", "  ## ", "     ", "     "}},
    {'u', {"     ", "     ", "#   #", "#   #", "#   #", "#  ##", " ## #", "     ", "     "}},
    {'v', {"     ", "     ", "#   #", "#   #", "#   #", " # # ", "  #  ", "     ", "     "}},
    {'w', {"     ", "     ", "#   #", "#   #", "# # #", "# # #", " # # ", "     ", "     "}},
    {'x', {"     ", "     ", "#   #", " # # ", "  #  ", " # # ", "#   #", "     ", "     "}},
    {'y', {"     ", "     ", "#   #", "#   #", "#   #", "#   #", " ####", "    #", " ### "}},
    {'z', {"     ", "     ", "#####", "   # ", "  #  ", " #   ", "#####", "     ", "     "}},
};

// Also the width given to a character without a glyph. "A B" at scale 1 takes 5 + 1 + 3 + 1 + 5 =
// 15 columns.
constexpr int kBlankColumns = 3;

// Scans the table in order and returns a pointer into it, which stays valid for the whole run.
// Null means no entry, as for the space or '$', and callers then leave a blank.
const Glyph* Find(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

// The set columns of a glyph, first and last; an empty glyph has none.
bool Columns(const Glyph& g, int& first, int& last) {
  // Both bounds start outside the glyph on the wrong side, so the first set pixel replaces them.
  // '!' ends with first = last = 2, one column wide; if no pixel is set, last stays -1 and the
  // result is false.
  first = kGlyphColumns;
  last = -1;
  for (const char* row : g.rows)
    for (int x = 0; x < kGlyphColumns; ++x)
      if (row[x] == '#') {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return last >= 0;
}

// Taking off firstColumn puts that glyph column on x0: Layout's value trims the empty left side,
// while 0 keeps the glyph where it stands in its cell. Pixels are only added, so neighbours
// already stamped survive.
void Stamp(Mask& mask, const Glyph& g, int x0, int firstColumn) {
  for (int y = 0; y < kGlyphRows; ++y)
    for (int x = 0; x < kGlyphColumns; ++x)
      if (g.rows[size_t(y)][x] == '#') mask.Set(x0 + x - firstColumn, y);
}

// The proportional places: each character's column in the text and its
// glyph's first column.
struct Placed {
  const Glyph* glyph;
  int x;
  int first;
};
// Walks the text once with x as the next free column. Blanks and unknown characters move x but get
// no entry, so the result may be shorter than the text and its indexes do not match the text's.
std::vector<Placed> Layout(std::string_view text, int& width) {
  std::vector<Placed> placed;
  int x = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph* g = Find(text[i]);
    int first = 0, last = -1;
    const bool drawn = g && Columns(*g, first, last);
    const int w = drawn ? last - first + 1 : kBlankColumns;
    if (drawn) placed.push_back({g, x, first});
    // The gap column goes between characters and not after the last, so the width ends at the last
    // glyph: "Hi" is 5 + 1 + 3 = 9. Empty text gives 0.
    x += w + (i + 1 < text.size() ? 1 : 0);
  }
  width = x;
  return placed;
}

// Splits each pixel into a 2 x 2 block, whose quarters are numbered left to right, then down.
// Neighbours beyond the mask read as unset.
Mask Scale2x(const Mask& m) {
  Mask out(m.width * 2, m.height * 2);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      const bool p = m.At(x, y), a = m.At(x, y - 1), b = m.At(x + 1, y), c = m.At(x - 1, y),
                 d = m.At(x, y + 1);
      // A quarter takes the value of the two neighbours touching it when they agree and each
      // differs from the neighbour opposite the other. An unset pixel with only its upper and left
      // neighbours set gets just its top left quarter filled, which turns the step into a slope.
      const bool e[4] = {(c == a && c != d && a != b) ? a : p, (a == b && a != c && b != d) ? b : p,
                         (d == c && d != b && c != a) ? c : p,
                         (b == d && b != a && d != c) ? d : p};
      // Only filled in: a stroke's corners stay square, its diagonals smooth.
      for (int i = 0; i < 4; ++i)
        if (e[i] || p) out.Set(2 * x + i % 2, 2 * y + i / 2);
    }
  return out;
}

// The same idea with 3 x 3 blocks. The letters a to i name the neighbourhood row by row, with e
// the pixel itself, so the diagonal neighbours count here too.
Mask Scale3x(const Mask& m) {
  Mask out(m.width * 3, m.height * 3);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      const bool a = m.At(x - 1, y - 1), b = m.At(x, y - 1), c = m.At(x + 1, y - 1),
                 d = m.At(x - 1, y), e = m.At(x, y), f = m.At(x + 1, y), g = m.At(x - 1, y + 1),
                 h = m.At(x, y + 1), i = m.At(x + 1, y + 1);
      // Each flag marks one corner of the block, named after the two side neighbours that agree
      // there: db is top left, bf top right, dh bottom left, hf bottom right.
      const bool db = d == b && b != f && d != h, bf = b == f && b != d && f != h,
                 dh = d == h && d != b && h != f, hf = h == f && d != h && b != f;
      // Corners follow their flag alone. The middle of a side also needs e to differ from the
      // diagonal at its far end: with db true and e unset, the top middle is filled only if c is
      // set (bf is false then). The centre stays e.
      const bool px[9] = {db ? d : e, (db && e != c) || (bf && e != a) ? b : e,
                          bf ? f : e, (db && e != g) || (dh && e != a) ? d : e,
                          e,          (bf && e != i) || (hf && e != c) ? f : e,
                          dh ? d : e, (dh && e != i) || (hf && e != g) ? h : e,
                          hf ? f : e};
      for (int k = 0; k < 9; ++k)  // filled in only, as Scale2x
        if (px[k] || e) out.Set(3 * x + k % 3, 3 * y + k / 3);
    }
  return out;
}

// Every pixel within `radius` (a round ring) of a set one.
Mask Grown(const Mask& m, int radius) {
  // The result has a margin of `radius` on every side, so source pixel (x, y) lies at (x + radius,
  // y + radius). Paint moves the ring back by the same amount.
  Mask out(m.width + 2 * radius, m.height + 2 * radius);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      if (!m.At(x, y)) continue;
      // The added `radius` in the limit widens the disc slightly. Radius 1 allows up to 2, so the
      // diagonals count and a pixel grows to 3 x 3; radius 2 allows up to 6, which takes (2, 1)
      // but leaves out the corner (2, 2).
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
          if (dx * dx + dy * dy <= radius * radius + radius)
            out.Set(x + radius + dx, y + radius + dy);
    }
  return out;
}

}  // namespace

// The space has no table entry, so it is accepted separately.
bool HasGlyph(char c) {
  return c == ' ' || Find(c) != nullptr;
}

// Four characters take 4 * 6 - 1 = 23 columns, the last without a gap. Empty text needs its own
// case: the formula would give -1, which Mask would convert to a huge size.
int CellTextWidth(std::string_view text) {
  return text.empty() ? 0 : static_cast<int>(text.size()) * (kGlyphColumns + 1) - 1;
}

// A character without a glyph still uses up its cell, so later ones keep their columns.
Mask CellText(std::string_view text) {
  Mask mask(CellTextWidth(text), kGlyphRows);
  for (size_t i = 0; i < text.size(); ++i)
    if (const Glyph* g = Find(text[i]))
      Stamp(mask, *g, static_cast<int>(i) * (kGlyphColumns + 1), 0);
  return mask;
}

int TextWidth(std::string_view text, int scale) {
  // For scales of 1 and up this equals the width of the mask Text returns, so a caller can place
  // text before drawing it.
  int width = 0;
  (void)Layout(text, width);  // only the width is wanted
  return width * scale;
}

Mask Text(std::string_view text, int scale) {
  int width = 0;
  // Layout has to run before the mask exists, because the mask's size is fixed when it is made.
  const std::vector<Placed> placed = Layout(text, width);
  Mask mask(width, kGlyphRows);
  for (const Placed& p : placed) Stamp(mask, *p.glyph, p.x, p.first);
  return Scaled(mask, scale);
}

Mask Scaled(const Mask& mask, int scale) {
  Mask out = mask;
  // A scale below 1 counts as 1; a 0 would stay even after halving and never leave the first loop.
  // Scale 12 runs as 2, 2, 3, while 10 runs once through Scale2x and leaves 5 for the plain
  // enlargement.
  int left = std::max(scale, 1);
  while (left % 2 == 0) {
    out = Scale2x(out);
    left /= 2;
  }
  while (left % 3 == 0) {
    out = Scale3x(out);
    left /= 3;
  }
  if (left == 1) return out;
  // Any other factor: plain larger pixels.
  Mask big(out.width * left, out.height * left);
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x)
      if (out.At(x / left, y / left)) big.Set(x, y);
  return big;
}

Style Plain(uint8_t colour, int shadow, uint8_t shadowColour) {
  Style style;
  // The colour is captured by value because the Style outlives this call.
  style.fill = [colour](int, int, int) { return colour; };
  style.shadow = shadow;
  style.shadowColour = shadowColour;
  return style;
}

// The order matters, as each layer covers the one before: shadow, ring, then fill. (x0, y0) is the
// corner of the text itself, so with x0 = 10, outline 2 and shadow 3 the ring starts at column 8
// and its shadow at 11. style.fill must be set, since calling an empty std::function throws.
void Paint(DemoPicture& pic, const Mask& mask, int x0, int y0, const Style& style) {
  const Mask ring = style.outline > 0 ? Grown(mask, style.outline) : mask;
  const int r = style.outline;
  if (style.shadow > 0)
    for (int y = 0; y < ring.height; ++y)
      for (int x = 0; x < ring.width; ++x)
        if (ring.At(x, y))
          pic.Set(x0 - r + x + style.shadow, y0 - r + y + style.shadow, style.shadowColour);
  if (r > 0)
    for (int y = 0; y < ring.height; ++y)
      for (int x = 0; x < ring.width; ++x)
        if (ring.At(x, y)) pic.Set(x0 - r + x, y0 - r + y, style.outlineColour);
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      if (mask.At(x, y)) pic.Set(x0 + x, y0 + y, style.fill(x, y, mask.height));
}

// The returned width leaves out the outline and shadow.
int Write(DemoPicture& pic, int x, int y, std::string_view text, int scale, const Style& style) {
  const Mask mask = Text(text, scale);
  Paint(pic, mask, x, y, style);
  return mask.width;
}

void WriteCentred(DemoPicture& pic, int cx, int y, std::string_view text, int scale,
                  const Style& style) {
  // Half the width is rounded down: 9 columns around cx = 50 start at 46 and end at 54.
  Write(pic, cx - TextWidth(text, scale) / 2, y, text, scale, style);
}

// Fills each line greedily. With width 12 at scale 1, "AB" measures 11 and "AB C" 21, so C starts
// a new line. Leading blanks vanish, doubled ones inside a line stay, and empty text gives no
// lines.
std::vector<std::string> Wrap(std::string_view text, int scale, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    // Without this, adding 1 to npos below would wrap to 0 and start the text over.
    if (end == std::string_view::npos) end = text.size();
    const std::string word(text.substr(start, end - start));
    const std::string longer = line.empty() ? word : line + " " + word;
    // The test for an empty line lets an overlong word stand alone without an empty line before
    // it.
    if (!line.empty() && TextWidth(longer, scale) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace tools::lettering
