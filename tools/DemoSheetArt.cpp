/*
 * Draws the character sheet's pictures with the panel helpers and adds them to a sprite pack by
 * name. StatsBox works from screen positions and shifts them into its own picture; Arrow and
 * SkillBar draw from their own top left corner.
 */
#include "tools/DemoSheetArt.h"

#include <string>

#include "tools/DemoPanelArt.h"

namespace tools {

namespace {

using namespace panel;

// The screen column of StatsBox's left edge, taken off each screen x: 400 becomes 336. Rows need
// no shift.
constexpr int kOriginX = 64;

// A well around a label's frame (screen pixels), with a caption above it.
void Field(DemoPicture& pic, int left, int top, int right, int bottom, const std::string& caption) {
  // Two pixels wider than the frame on every side: 238 to 340 gives a well from x 172, 106 wide.
  Sunken(pic, left - 2 - kOriginX, top - 2, right - left + 4, bottom - top + 4);
  if (!caption.empty()) Label(pic, left - kOriginX, top - 12, caption, kGold);
}

DemoPicture StatsBox() {
  DemoPicture pic(576, 368);
  Ground(pic, 2);
  Label(pic, 400 - kOriginX, 20, "CHARACTER", kGold);
  // The rows top to bottom: attributes 1, 2, 3, 5, 6, 4 and 7.
  struct Row {
    const char* name;
    int top, bottom;
  };
  const Row rows[] = {{"STRENGTH", 56, 70}, {"DEXTERITY", 101, 115}, {"CONSTITUTION", 147, 160},
                      {"WISDOM", 192, 205}, {"CHARISMA", 237, 251},  {"INTELLIGENCE", 284, 296},
                      {"LUCK", 328, 341}};
  for (const Row& row : rows) {
    Label(pic, 76 - kOriginX, row.top - 12, row.name, kCream);
    // The values' frames run from 122 to 164, widened by two pixels as in Field.
    Sunken(pic, 120 - kOriginX, row.top - 2, 164 - 122 + 4, row.bottom - row.top + 4);
  }
  Field(pic, 238, 147, 340, 160, "HIT POINTS");
  Field(pic, 238, 192, 340, 205, "MANA");
  // No caption above, as its label stands to the left instead.
  Field(pic, 298, 239, 340, 252, "");
  Label(pic, 238 - kOriginX, 242, "POINTS", kGold);
  Field(pic, 298, 270, 340, 283, "");
  Field(pic, 473, 214, 622, 228, "EXPERIENCE");
  Field(pic, 473, 245, 622, 258, "NEXT LEVEL");
  // The skill list and its scroll column.
  Label(pic, 380 - kOriginX, 62, "SKILLS", kGold);
  Sunken(pic, 378 - kOriginX, 72, 604 - 378, 202 - 72);
  ScrollColumn(pic, 606 - kOriginX, 74, 91, 180, 195);
  return pic;
}

DemoPicture Arrow(int height, bool up) {
  DemoPicture pic(16, height);
  Raised(pic, 0, 0, 16, height, 1);
  // The tip's row, set so the five rows sit about the middle: height 15 up fills rows 4 to 8,
  // height 13 down fills 9 back to 5. The rows widen from 2 to 10 pixels.
  const int tip = up ? height / 2 - 3 : height / 2 + 3;
  for (int row = 0; row < 5; ++row)
    for (int x = 7 - row; x <= 8 + row; ++x) pic.Set(x, up ? tip + row : tip - row, kCream);
  return pic;
}

DemoPicture SkillBar() {
  DemoPicture pic(153, 14);
  // Light lines at top and bottom; between them y / 3 brightens the ramp from step 8 to 12.
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 153; ++x)
      pic.Set(x, y, (y == 0 || y == 13) ? DemoRamp(5, 24) : DemoRamp(5, 8 + y / 3));
  return pic;
}

}  // namespace

void AddDemoSheetArt(SpritePackWriter& pack) {
  AddPicture(pack, "StatsBox", StatsBox(), false);
  DemoPicture commit(144, 32);
  LabelledButton(commit, 0, 0, 144, 32, 1, {"ACCEPT CHANGES"});
  AddPicture(pack, "AcceptChangeButton", commit, false);
  AddPicture(pack, "StatsArrowUp", Arrow(15, true), false);
  AddPicture(pack, "StatsArrowDown", Arrow(13, false), false);
  AddPicture(pack, "StatsSkillListingH", SkillBar(), false);
}

}  // namespace tools
