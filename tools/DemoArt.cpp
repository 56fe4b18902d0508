/*
 * Builds the demo's palettes and pictures in memory and writes them out as sprite packs and PCX
 * files. Pixels are palette indices, one byte each, row by row, so the shapes drawn here depend on
 * the layout DemoPaletteRgb sets up. DemoSpritePacks gathers the pictures of this file and of the
 * other art helpers into seven packs, and WriteDemoSpritePacks pairs each with its file name by
 * position. Both writers create their folder first and stop at the first failure.
 */
#include "tools/DemoArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/files/GameFiles.h"
#include "tools/DemoChatArt.h"
#include "tools/DemoCursors.h"
#include "tools/DemoDrawingArt.h"
#include "tools/DemoGroupArt.h"
#include "tools/DemoInventoryArt.h"
#include "tools/DemoObjectArt.h"
#include "tools/DemoPicture.h"
#include "tools/DemoSheetArt.h"
#include "tools/DemoTileArt.h"
#include "tools/NckEncoder.h"
#include "tools/PcxWriter.h"

namespace tools {

namespace {

constexpr int kW = 640;
constexpr int kH = 480;
// The sprite pack file names, in file order.
const char* const kPackNames[7] = {
    "Game Files\\MRVGameFile.vsf",  "Game Files\\MRVGameFile2.vsf", "Game Files\\MRVGameFile3.vsf",
    "Game Files\\MRVGameFile4.vsf", "Game Files\\MRVGameFile5.vsf", "Game Files\\MRVGameFile6.vsf",
    "Game Files\\MRVGameFile7.vsf",
};

// Limits before the cast, since converting a double outside the byte's range is undefined; the
// fraction is dropped, so 254.2 gives 254.
uint8_t Clamp(double v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

// Without the last two arguments the sprite has no colour key and index 0 is an ordinary colour;
// pictures with cut corners or a see-through middle pass keyed 1 and key 0.
SpritePackWriter::Sprite Header(uint16_t w, uint16_t h, uint32_t keyed = 0, uint8_t key = 0) {
  SpritePackWriter::Sprite s;
  s.width = w;
  s.height = h;
  s.colorKeyed = keyed;
  s.colorKey = key;
  return s;
}

std::vector<uint8_t> Framed(int w, int h, int ramp) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The border is two pixels wide on each side. Inside it the ramp's shade rises with y: at a
      // height of 120, row 2 gets shade 8 and row 117 gets 8 + 1404 / 120 = 19.
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      px[y * w + x] = edge ? 252 : DemoRamp(ramp, 8 + (y * 12) / std::max(h, 1));
    }
  return px;
}

// A round icon on a transparent ground, as a run-length sprite.
std::vector<uint8_t> Icon(int ramp) {
  std::vector<uint8_t> px(32 * 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The centre lies between pixels 15 and 16, which keeps the disc symmetric in an even width
      // of 32.
      const double dx = x - 15.5, dy = y - 15.5;
      const double d = std::sqrt(dx * dx + dy * dy);
      // Distances above 12 and below 14 form the light rim; inside it the shade falls from 28 at
      // the middle to 16 at distance 12. Pixels from 14 outwards keep the 0 that the encoder is
      // given as its last argument.
      if (d < 14) px[y * 32 + x] = d > 12 ? 253 : DemoRamp(ramp, 28 - static_cast<int>(d));
    }
  return NckEncoder::Encode(px.data(), 32, 32, 0);
}

}  // namespace

std::vector<uint8_t> DemoPaletteRgb(int brightnessPercent) {
  // Starting from zeros leaves entry 0 black at every brightness.
  std::vector<uint8_t> rgb(768, 0);
  const double k = brightnessPercent / 100.0;
  const double hues[8][3] = {{1, 1, 1},        {0.45, 0.75, 0.3}, {0.55, 0.4, 0.25},
                             {0.3, 0.5, 0.9},  {0.9, 0.3, 0.25},  {0.9, 0.8, 0.3},
                             {0.6, 0.35, 0.8}, {0.4, 0.8, 0.8}};
  auto set = [&](int i, double r, double g, double b) {
    rgb[3 * i] = Clamp(r);
    rgb[3 * i + 1] = Clamp(g);
    rgb[3 * i + 2] = Clamp(b);
  };
  set(1, 40 * k, 40 * k, 48 * k);
  // Eight ramps of 31 shades make 248 entries, exactly what 0, 1 and the six interface colours
  // leave of the 256.
  for (int r = 0; r < 8; ++r)
    for (int s = 0; s <= 30; ++s) {
      // At 100 percent the top shade is 31 * 8.2 = 254.2, just under the byte's limit. At 125
      // percent a step is 10.25, so shades 24 to 30 of the first ramp all clamp to 255.
      const double v = (s + 1) * 8.2 * k;
      set(DemoRamp(r, s), v * hues[r][0], v * hues[r][1], v * hues[r][2]);
    }
  // The interface colours do not follow the brightness.
  set(250, 200, 170, 60);
  set(251, 120, 90, 40);
  set(252, 60, 45, 30);
  set(253, 230, 230, 210);
  set(254, 150, 0, 0);
  set(255, 255, 255, 255);
  return rgb;
}

void AddDemoLightBox(SpritePackWriter& pack) {
  constexpr int n = kLightBoxSize;
  std::vector<uint8_t> px(n * n, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Distance to the nearest side: the outermost ring is 0 and gets 253, the next is 1 and gets
      // 250, and the rest stays on the key colour.
      const int edge = std::min(std::min(x, y), std::min(n - 1 - x, n - 1 - y));
      if (edge < 2) px[y * n + x] = edge == 0 ? 253 : 250;
    }
  pack.AddRaw("LightBox", Header(n, n, 1, 0), px);
}

namespace {

// A panel with cut corners on a transparent ground (colour key 0).
std::vector<uint8_t> KeyedPanel(int w, int h, int ramp) {
  std::vector<uint8_t> px = Framed(w, h, ramp);
  // Small panels get a smaller cut, so the corners can't eat up the picture. For 16 x 16 it is
  // min(3, 4) = 3, and dx + dy < 3 clears six pixels in each corner.
  const int cut = std::min(3, std::min(w, h) / 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
      if (dx + dy < cut) px[y * w + x] = 0;
    }
  return px;
}

// A 16 x 16 arrow on a transparent ground, pointing up or down.
std::vector<uint8_t> Arrow(bool up) {
  std::vector<uint8_t> px = KeyedPanel(16, 16, 4);
  for (int row = 0; row < 6; ++row) {
    // Both arrows fill rows 5 to 10. Row 0 is the two-pixel tip at x 7 and 8, and row 5 the base
    // from x 2 to 13, just inside the panel's border; pointing down only reverses the y order.
    const int y = up ? 5 + row : 10 - row;
    for (int x = 7 - row; x <= 8 + row; ++x) px[y * 16 + x] = 253;
  }
  return px;
}

}  // namespace

void AddDemoBoxArt(SpritePackWriter& pack) {
  pack.AddRaw("16x16 Button", Header(16, 16, 1, 0), KeyedPanel(16, 16, 4));
  pack.AddRaw("16x16 Up arrow", Header(16, 16, 1, 0), Arrow(true));
  pack.AddRaw("16x16 Down arrow", Header(16, 16, 1, 0), Arrow(false));
  pack.AddRaw("64x16 Button", Header(64, 16, 1, 0), KeyedPanel(64, 16, 4));
  pack.AddRaw("Backdrop", Header(kBackdropWidth, kBackdropHeight, 1, 0),
              KeyedPanel(kBackdropWidth, kBackdropHeight, 2));
}

std::vector<SpritePackWriter> DemoSpritePacks() {
  // All seven exist from the start because some helpers below receive one pack by reference
  // together with the whole vector; growing the vector could move the packs and leave that
  // reference dangling.
  std::vector<SpritePackWriter> packs(7);
  // Palettes: the brightness steps from dark to bright, and the screens'.
  for (int i = 1; i <= 10; ++i)
    packs[0].AddPalette("Bright" + std::to_string(i), DemoPaletteRgb(55 + i * 7));
  packs[0].AddPalette("LoadScreenP", DemoPaletteRgb(100));
  packs[0].AddPalette("MRVOptionP", DemoPaletteRgb(100));
  packs[0].AddPalette("PMenu", DemoPaletteRgb(90));
  // Pictures read by name.
  // Wide enough for the error box's lines in the large font from its x 165.
  packs[1].AddRaw("Warning Box", Header(440, 120), Framed(440, 120, 2), 0);
  packs[1].AddRaw("Status", Header(160, 48), Framed(160, 48, 3), 0);
  packs[1].AddRaw("Corner", Header(48, 48), Framed(48, 48, 3), 0);
  packs[1].AddRaw("pp 1", Header(64, 16), Framed(64, 16, 4), 0);
  packs[1].AddRaw("pp 2", Header(64, 16), Framed(64, 16, 1), 0);
  packs[1].AddRaw("Black Tile", Header(32, 16), std::vector<uint8_t>(32 * 16, 0), 0);
  AddDemoCursors(packs[1]);
  AddDemoLightBox(packs[1]);
  AddDemoBoxArt(packs[1]);
  AddDemoTradeArt(packs[1]);
  AddDemoStatArt(packs[1]);
  AddDemoBackpackArt(packs[1]);
  AddDemoChatArt(packs[1]);
  AddDemoSheetArt(packs[1]);
  AddDemoGroupArt(packs[1]);
  AddDemoInventoryArt(packs[1]);
  AddDemoSkillArt(packs[1]);
  AddDemoSpellbookArt(packs[1]);
  AddDemoOptionsArt(packs[1]);
  // Screens.
  packs[2].AddRaw("Loadscreen", Header(kW, kH), DemoLoadScreenPixels());
  packs[2].AddRaw("Menu", Header(kW, kH), DemoMenuPixels());
  packs[3].AddRaw("MRVOption", Header(kW, kH), DemoTitlePixels());
  // The creation pages' two pictures, side by side from (420, 350).
  packs[3].AddRaw("P", Header(kCreationPictureWidth, kCreationPictureHeight),
                  Framed(kCreationPictureWidth, kCreationPictureHeight, 6));
  packs[3].AddRaw("M", Header(kCreationPictureWidth, kCreationPictureHeight),
                  Framed(kCreationPictureWidth, kCreationPictureHeight, 7));
  // Status icons.
  SpritePackWriter::Sprite icon = Header(32, 32);
  // The icons' header sets no colour key; their ground is marked in the run-length data that Icon
  // encodes.
  packs[4].AddNck("DiskAccess", icon, Icon(3));
  packs[4].AddNck("MapLoading", icon, Icon(1));
  packs[4].AddNck("NetworkAccess", icon, Icon(5));
  // The tile map's terrains, floors, masks and standing pieces.
  AddDemoTileArt(packs[5], packs[6]);
  // The items and scenery of the object list.
  AddDemoObjectArt(packs[3], packs);
  // The frames of the creatures, effects and the paper doll's parts.
  AddDemoDrawingArt(packs[4], packs[2], packs);
  return packs;
}

bool WriteDemoPictures() {
  if (!platform::CreateGameFolder("Help")) return false;
  // The intro picture uses the full-brightness demo palette, while the help pages below carry a
  // palette of their own.
  if (!PcxWriter::Write("ISP.PCX", DemoIntroPixels(), DemoPaletteRgb(100))) return false;
  for (int page = 1; page <= 5; ++page) {
    const std::string name =
        page == 1 ? std::string("Help\\Help1.PCX") : "Help\\Help" + std::to_string(page) + ".Pcx";
    if (!PcxWriter::Write(name, DemoHelpPixels(page), DemoPagePaletteRgb())) return false;
  }
  return true;
}

bool WriteDemoSpritePacks() {
  if (!platform::CreateGameFolder("Game Files")) return false;
  // The packs are built completely before the first file is opened for writing; a later failure
  // leaves the files already written in place.
  const std::vector<SpritePackWriter> packs = DemoSpritePacks();
  for (int f = 0; f < 7; ++f)
    if (!packs[f].Write(kPackNames[f])) return false;
  return true;
}

}  // namespace tools
