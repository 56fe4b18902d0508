#pragma once

#include <initializer_list>
#include <string>

#include "tools/DemoLettering.h"
#include "tools/DemoPicture.h"
#include "tools/SpritePackWriter.h"

// What the demo's box pictures are drawn with: panels, wells, framed
// grounds, scroll columns and labels of 5 x 7 capitals (the cells of the
// demo's font, DemoLettering.h), in the demo palette's interface colours.
namespace tools::panel {

inline constexpr uint8_t kGold = 250;
inline constexpr uint8_t kOutline = 252;
inline constexpr uint8_t kCream = 253;

inline constexpr int kGlyphWidth = lettering::kGlyphColumns;
inline constexpr int kGlyphHeight = lettering::kCapitalRows;

// The width of a label of capitals and blanks.
int LabelWidth(const std::string& text);
// Capitals, blanks, digits and signs from (x, y), the top-left of the first
// letter, a cell of 6 columns each.
void Label(DemoPicture& pic, int x, int y, const std::string& text, uint8_t colour);
// Lines of capitals centred in a rectangle.
void CentredLabel(DemoPicture& pic, int x0, int y0, int w, int h,
                  std::initializer_list<std::string> lines, uint8_t colour);
// A raised panel of a ramp, light on its top and left edges.
void Raised(DemoPicture& pic, int x0, int y0, int w, int h, int ramp);
// A sunken field: a dark well with a shaded rim.
void Sunken(DemoPicture& pic, int x0, int y0, int w, int h);
// The ground of a box: a ramp shaded from top to bottom in a gold frame.
void Ground(DemoPicture& pic, int ramp);
// A scroll column 18 pixels wide: an up arrow, the bar and a down arrow.
void ScrollColumn(DemoPicture& pic, int x0, int upTop, int barTop, int downTop, int bottom);
// A raised button of a ramp with its label.
void LabelledButton(DemoPicture& pic, int x0, int y0, int w, int h, int ramp,
                    std::initializer_list<std::string> lines, uint8_t colour = kCream);
// The frame a box shows while active around a background of w x h: a
// picture one pixel larger on every side, an outline and a gold line inside
// it, transparent within.
DemoPicture ActiveFrame(int w, int h);
// Adds the picture as a plain sprite, keyed on the transparent colour or not.
void AddPicture(SpritePackWriter& pack, const std::string& name, const DemoPicture& pic,
                bool keyed);

}  // namespace tools::panel
