#include "tools/DemoChatArt.h"

#include <array>
#include <string>

#include "tools/DemoPanelArt.h"

namespace tools {

namespace {

using namespace panel;

// A 24 x 24 mode button of a ramp with its label.
DemoPicture ModeButton(const std::string& label, int ramp) {
  DemoPicture pic(24, 24);
  Raised(pic, 0, 0, 24, 24, ramp);
  CentredLabel(pic, 0, 0, 24, 24, {label}, kCream);
  return pic;
}

// The chat box's picture; its origin lies at (64, 0) on the screen, so each
// part is placed at its widget's frame minus (64, 0).
DemoPicture ChatBox() {
  DemoPicture pic(576, 480);
  Ground(pic, 2);
  auto at = [](int screenX) { return screenX - 64; };
  // The lists, each with its title, and their scroll columns.
  Label(pic, at(140), 74, "CHANNELS", kGold);
  Sunken(pic, at(138), 84, 304 - 138, 222 - 84);
  ScrollColumn(pic, at(285), 90, 108, 194, 211);
  Label(pic, at(382), 74, "USERS", kGold);
  Sunken(pic, at(380), 84, 628 - 380, 222 - 84);
  ScrollColumn(pic, at(606), 91, 108, 194, 211);
  Sunken(pic, at(78), 240, 627 - 78, 436 - 240);
  Label(pic, at(80), 20, "CHAT", kGold);
  // The buttons at the left and in the middle.
  struct Button {
    int left, top, right, bottom;
    std::initializer_list<std::string> lines;
  };
  const Button buttons[] = {
      {83, 50, 120, 88, {"JOIN"}},         {83, 96, 120, 133, {"LEAVE"}},
      {83, 141, 120, 178, {"IGNORE"}},     {83, 186, 120, 224, {"ALLOW"}},
      {323, 48, 361, 87, {"PAGES", "ON"}}, {323, 188, 361, 225, {"IGNORE", "LIST"}},
  };
  for (const Button& b : buttons) {
    Raised(pic, at(b.left), b.top, b.right - b.left, b.bottom - b.top, 5);
    CentredLabel(pic, at(b.left), b.top, b.right - b.left, b.bottom - b.top, b.lines, kCream);
  }
  // The message line and the place of the mode buttons.
  Sunken(pic, at(104), 449, 628 - 104, 471 - 449);
  Sunken(pic, at(74), 447, 26, 26);
  return pic;
}

DemoPicture PagesOff() {
  DemoPicture pic(38, 39);
  Raised(pic, 0, 0, 38, 39, 4);
  CentredLabel(pic, 0, 0, 38, 39, {"PAGES", "OFF"}, kCream);
  return pic;
}

DemoPicture PageNamePanel() {
  DemoPicture pic(163, 31);
  Raised(pic, 0, 0, 163, 31, 6);
  // The page-name line at (103, 452) on the screen, the panel at (75, 443).
  Sunken(pic, 103 - 75 - 2, 452 - 443 - 2, 222 - 103 + 4, 467 - 452 + 4);
  return pic;
}

DemoPicture SelectionBar(int width) {
  DemoPicture pic(width, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < width; ++x)
      pic.Set(x, y, (y == 0 || y == 11) ? DemoRamp(3, 24) : DemoRamp(3, 12 + y / 3));
  return pic;
}

// The join popup at (249, 92) on the screen.
DemoPicture JoinPopup() {
  DemoPicture pic(201, 75);
  Ground(pic, 3);
  auto x = [](int screenX) { return screenX - 249; };
  auto y = [](int screenY) { return screenY - 92; };
  Label(pic, 10, y(107), "CHANNEL", kCream);
  Sunken(pic, x(320), y(101), 435 - 320 + 2, 117 - 101 + 2);
  Label(pic, 10, y(131), "PASSWORD", kCream);
  Sunken(pic, x(320), y(126), 435 - 320 + 2, 141 - 126 + 2);
  Raised(pic, x(325), y(147), 368 - 325, 160 - 147, 1);
  CentredLabel(pic, x(325), y(147), 368 - 325, 160 - 147, {"JOIN"}, kCream);
  Raised(pic, x(391), y(147), 434 - 391, 160 - 147, 4);
  CentredLabel(pic, x(391), y(147), 434 - 391, 160 - 147, {"CANCEL"}, kCream);
  return pic;
}

// The ignore-list popup at (251, 92) on the screen.
DemoPicture IgnorePopup() {
  DemoPicture pic(158, 182);
  Ground(pic, 6);
  auto x = [](int screenX) { return screenX - 251; };
  auto y = [](int screenY) { return screenY - 92; };
  CentredLabel(pic, 0, 6, 158, 20, {"IGNORE LIST"}, kGold);
  Sunken(pic, x(255), y(122), 404 - 255 + 2, 215 - 122 + 2);
  Raised(pic, x(282), y(217), 349 - 282, 230 - 217, 4);
  CentredLabel(pic, x(282), y(217), 349 - 282, 230 - 217, {"REMOVE"}, kCream);
  Raised(pic, x(257), y(247), 279 - 257, 260 - 247, 1);
  CentredLabel(pic, x(257), y(247), 279 - 257, 260 - 247, {"ADD"}, kCream);
  Sunken(pic, x(286), y(244), 397 - 286 + 2, 261 - 244 + 2);
  return pic;
}

}  // namespace

void AddDemoChatArt(SpritePackWriter& pack) {
  AddPicture(pack, "ChatBox", ChatBox(), false);
  AddPicture(pack, "ChannelListingH", SelectionBar(112), false);
  AddPicture(pack, "ChatPlayerListingH", SelectionBar(118), false);
  AddPicture(pack, "ChatPageOffToggle", PagesOff(), false);
  AddPicture(pack, "ChatToggleChannel", ModeButton("CH", 3), false);
  AddPicture(pack, "ChatTogglePage", ModeButton("PG", 6), false);
  AddPicture(pack, "ChatToggleSpeak", ModeButton("SAY", 1), false);
  AddPicture(pack, "ChatTogglePageName", PageNamePanel(), false);
  AddPicture(pack, "ChannelJoinPopup", JoinPopup(), false);
  AddPicture(pack, "IgnoreListPopUp", IgnorePopup(), false);
}

}  // namespace tools
