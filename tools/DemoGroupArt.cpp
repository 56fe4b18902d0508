/*
 * Paints the group box's pictures and adds them to the pack by name. Most positions are written as
 * screen coordinates and reduced by the picture's own origin, so they can be compared directly
 * with the widgets' places. One routine paints the button row both inside the full box and as
 * separate pictures, which keeps the versions aligned pixel for pixel.
 */
#include "tools/DemoGroupArt.h"

#include <string>

#include "tools/DemoPanelArt.h"

namespace tools {

namespace {

using namespace panel;

// Subtracted from screen x only; the box starts at screen y 0, so its rows need no shift.
constexpr int kOriginX = 63;
// The button row's picture stands at (211, 323) on the screen.
constexpr int kRowLeft = 211;
constexpr int kRowTop = 323;
constexpr int kRowWidth = 501 - 211;
constexpr int kRowHeight = 351 - 323;

// Edges in screen x; RowButtonAt makes them relative to the row.
struct RowButton {
  int left, right;
  const char* label;
};
constexpr RowButton kInvite{214, 267, "INVITE"};
constexpr RowButton kLeave{277, 331, "LEAVE"};
constexpr RowButton kExpel{339, 393, "EXPEL"};
constexpr RowButton kAutoShare{401, 498, "AUTO SPLIT"};

// A button of the row, lit or greyed, drawn with the row's origin at (x0, y0)
// of the picture.
void RowButtonAt(DemoPicture& pic, int x0, int y0, const RowButton& b, bool lit) {
  // INVITE lands 214 - 211 = 3 pixels into the row: x = 3 in a separate row, 151 in the box, where
  // the row starts at 148.
  LabelledButton(pic, x0 + b.left - kRowLeft, y0 + 2, b.right - b.left, 349 - 325, lit ? 1 : 0,
                 {b.label}, lit ? kCream : DemoRamp(0, 12));
}

void ButtonRow(DemoPicture& pic, int x0, int y0, bool invite, bool leave, bool expel) {
  // The ground fills the whole row, so a row laid over another leaves nothing of the old buttons
  // showing.
  pic.Fill(x0, y0, kRowWidth, kRowHeight, DemoRamp(2, 4));
  RowButtonAt(pic, x0, y0, kInvite, invite);
  RowButtonAt(pic, x0, y0, kLeave, leave);
  RowButtonAt(pic, x0, y0, kExpel, expel);
  RowButtonAt(pic, x0, y0, kAutoShare, true);
}

DemoPicture GroupPlayBox() {
  DemoPicture pic(577, 368);
  Ground(pic, 2);
  Label(pic, 197 - kOriginX, 40, "GROUP", kGold);
  // Column titles over the three columns (118, 115 and 37 wide, 4 apart).
  Label(pic, 197 - kOriginX, 78, "NAME", kGold);
  Label(pic, 319 - kOriginX, 78, "HEALTH", kGold);
  // The third column starts at 197 + 118 + 4 + 115 + 4 = 438, and the title is centred in its 37
  // pixels.
  Label(pic, 438 + (37 - LabelWidth("LEVEL")) / 2 - kOriginX, 78, "LEVEL", kGold);
  Sunken(pic, 195 - kOriginX, 89, 484 - 195, 302 - 89);
  ScrollColumn(pic, 485 - kOriginX, 98, 116, 276, 295);
  ButtonRow(pic, kRowLeft - kOriginX, kRowTop, true, false, false);
  return pic;
}

// Leave is lit in both separate rows; the one with it greyed is part of GroupPlayBox.
DemoPicture Row(bool invite, bool expel) {
  DemoPicture pic(kRowWidth, kRowHeight);
  ButtonRow(pic, 0, 0, invite, true, expel);
  return pic;
}

DemoPicture AutoShareMark(bool lit) {
  DemoPicture pic(360 - 255, 325 - 297);
  pic.Fill(0, 0, pic.width, pic.height, DemoRamp(2, 6));
  CentredLabel(pic, 0, 0, pic.width, pic.height, {"AUTO SPLIT OFF"},
               lit ? kCream : DemoRamp(0, 12));
  return pic;
}

DemoPicture NameBar() {
  DemoPicture pic(117, 13);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 117; ++x)
      pic.Set(x, y, (y == 0 || y == 12) ? DemoRamp(3, 24) : DemoRamp(3, 10 + y / 3));
  // Between the two bright edge lines the shade climbs from 10 to 13, a step every three rows.
  return pic;
}

// A full bar: whatever the member lacks is cut off its right end.
DemoPicture HitPointBar() {
  DemoPicture pic(114, 11);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 114; ++x)
      pic.Set(x, y, (y == 0 || y == 10 || x == 0 || x == 113) ? kOutline : DemoRamp(4, 26 - y));
  return pic;
}

// The join popup at (248, 92) on the screen.
DemoPicture JoinPopup() {
  DemoPicture pic(202, 76);
  Ground(pic, 3);
  // These turn screen positions into popup ones: ACCEPT at (270, 140) is drawn at (22, 48).
  auto x = [](int screenX) { return screenX - 248; };
  auto y = [](int screenY) { return screenY - 92; };
  Sunken(pic, x(265), y(106), 432 - 265 + 2, 132 - 106 + 2);
  LabelledButton(pic, x(270), y(140), 324 - 270, 159 - 140, 1, {"ACCEPT"});
  LabelledButton(pic, x(376), y(140), 429 - 376, 159 - 140, 4, {"DECLINE"});
  return pic;
}

}  // namespace

void AddDemoGroupArt(SpritePackWriter& pack) {
  AddPicture(pack, "GroupPlayBox", GroupPlayBox(), false);
  AddPicture(pack, "Leave", Row(false, false), false);
  AddPicture(pack, "Leader", Row(true, true), false);
  AddPicture(pack, "AutoSplitOff", AutoShareMark(true), false);
  AddPicture(pack, "AutoSplitOffGrey", AutoShareMark(false), false);
  AddPicture(pack, "GroupNameH", NameBar(), false);
  // Despite the name, this is the full bar.
  AddPicture(pack, "EmptyBar", HitPointBar(), false);
  AddPicture(pack, "GroupJoinPopup", JoinPopup(), false);
}

}  // namespace tools
