#pragma once

#include <cstdint>
#include <vector>

#include "tools/SpritePackWriter.h"

namespace tools {

// Generated art of the demo game folder: the game palette and its brightness
// steps, the intro picture "ISP.PCX", the five help pages, and the seven
// sprite packs with the pictures, palettes, icons and cursors the client reads
// by name at start. Everything is drawn by code (its lettering in a bitmap
// font of its own, DemoLettering.h); nothing comes from the original game.

// 256 red, green, blue triples: 0 black, 1 the shadow grey, ramps of eight
// hues, the interface colours at 250 to 255 (255 white).
std::vector<uint8_t> DemoPaletteRgb(int brightnessPercent = 100);

// The login screens' 640 x 480 pictures in the demo palette
// (DemoScreenArt.cpp): the splash "ISP.PCX", the game's seal on the night
// sea; the isle seen across the sea from a cliff that keeps the screens'
// labels on dark ground, behind the menu and the character list ("Menu"),
// under the game's name for the title ("MRVOption") and with a line of its
// own for the load screen ("Loadscreen").
std::vector<uint8_t> DemoIntroPixels();
std::vector<uint8_t> DemoMenuPixels();
std::vector<uint8_t> DemoTitlePixels();
std::vector<uint8_t> DemoLoadScreenPixels();
// The help pages 1 to 5 (DemoHelpArt.cpp): what the keys, the mouse, the
// boxes and the chat line do and who stands where in the demo town, as the
// table of DemoHelpKeys.h has it, with the buttons where the help takes them.
std::vector<uint8_t> DemoHelpPixels(int page);
// The help pages' palette: the demo palette with a parchment ramp in place
// of ramp 6 (the cursor's colours at 250 to 255 kept).
std::vector<uint8_t> DemoPagePaletteRgb();

// "LightBox", the item grids' highlight: a light frame around one 27 x 27
// cell, keyed on colour 0 so that the item shows through.
inline constexpr int kLightBoxSize = 27;
void AddDemoLightBox(SpritePackWriter& pack);
// The box framework's scroll sprites ("16x16 Button", "16x16 Up arrow",
// "16x16 Down arrow"), its choice row ("64x16 Button") and its "Backdrop",
// sized so that a box of it at (160, 120) sits centred.
inline constexpr int kBackdropWidth = 320;
inline constexpr int kBackdropHeight = 240;
void AddDemoBoxArt(SpritePackWriter& pack);
// The trade box's "Scroll", a parchment with its list area, the scroll
// arrows, "+" and "-", the two buttons and the band of the money labels
// drawn in where the box places its controls, and "ScrollOutline", the
// frame of the active box, one pixel larger on every side.
inline constexpr int kScrollWidth = 380;
inline constexpr int kScrollHeight = 270;
void AddDemoTradeArt(SpritePackWriter& pack);
// The skill box's "16x16 + Button" and "16x16 - Button", the signs of its
// train rows on small raised panels.
void AddDemoSkillArt(SpritePackWriter& pack);
// "Spellbook", an open book on its leather cover with the page areas'
// corner arrows and the three buttons' panels drawn in where the book
// places its controls, and "SpellBookOutline", the frame of the active box,
// one pixel larger on every side.
inline constexpr int kSpellbookWidth = 540;
inline constexpr int kSpellbookHeight = 320;
void AddDemoSpellbookArt(SpritePackWriter& pack);
// The statistics sheet "LargeStatBox": a panel with the list's dark field
// on the left, the points label's band under it and, on the right, a
// figure's shadow among the thirteen frames of the worn items' slots, where
// the sheet places them.
inline constexpr int kStatBoxWidth = 470;
inline constexpr int kStatBoxHeight = 290;
void AddDemoStatArt(SpritePackWriter& pack);
// The backpack "BackPack": a leather bag drawn round the item area (74, 147)
// to (279, 310), which the box fills, with a plate for the money caption
// below it (keyed on colour 0), and "BackPackOutline", the frame of the
// active box, one pixel larger on every side.
inline constexpr int kBackpackWidth = 360;
inline constexpr int kBackpackHeight = 420;
void AddDemoBackpackArt(SpritePackWriter& pack);
// "Escape", the options box's picture: a panel with sunken rows where the
// box writes its captions and a sill under its two buttons, and "EscapeO",
// the frame of the active box, one pixel larger on every side.
inline constexpr int kOptionsWidth = 420;
inline constexpr int kOptionsHeight = 250;
void AddDemoOptionsArt(SpritePackWriter& pack);

// "P" and "M", the creation pages' pictures.
inline constexpr int kCreationPictureWidth = 56;
inline constexpr int kCreationPictureHeight = 96;

// The seven packs, in file order.
std::vector<SpritePackWriter> DemoSpritePacks();

// Writes "ISP.PCX" and "Help\\Help1.PCX" to "Help\\Help5.Pcx" into the game
// folder; false when a file can't be written.
[[nodiscard]] bool WriteDemoPictures();
// Writes the seven sprite packs into "Game Files".
[[nodiscard]] bool WriteDemoSpritePacks();

}  // namespace tools
