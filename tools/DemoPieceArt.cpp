/*
 * Paints a map piece from nothing but its name, its size and a flag for flat pieces, as rows of
 * demo palette indices in which 0 stays transparent. PiecePixels hashes the name, tests it for
 * words in a fixed order and hands a DemoPicture to the first painter that fits. The painters
 * share no state beyond that picture and write over one another's pixels, so shadows and large
 * shapes come first and details last. The variation comes from hashes of names and points, so the
 * same arguments give the same picture. The order of the word tests is part of the behaviour,
 * since many names hold several of the words.
 */
#include "tools/DemoPieceArt.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "tools/DemoPicture.h"

namespace tools {

namespace {

// The cell a piece belongs to is the bottom right 32 x 16 pixels of its picture. The painters
// measure from width - kTileW and height - kTileH, so a larger picture gains room above and to the
// left.
constexpr int kTileW = 32;
constexpr int kTileH = 16;

// The palette's hue ramps (DemoPaletteRgb).
enum Ramp {
  // The values are the first argument of DemoRamp, so they must match the order of the palette:
  // kRed at step 12 is 2 + 4 * 31 + 12 = 138. DemoRamp clamps the step to 0..30, which lets the
  // painters add light and shade without range checks.
  kGrey = 0,
  kGreen = 1,
  kBrown = 2,
  kBlue = 3,
  kRed = 4,
  kSand = 5,
  kPurple = 6,
  kCyan = 7
};

// The match is case-sensitive and may lie anywhere in the name, even inside a longer word. Callers
// therefore test "DungeonRock" before "Dungeon".
bool Has(std::string_view name, std::string_view word) {
  return name.find(word) != std::string_view::npos;
}
bool HasAny(std::string_view name, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (Has(name, w)) return true;
  return false;
}

// C++ gives a negative remainder for a negative v, hence the second step: Wrap(-3, 32) is (-3 +
// 32) % 32 = 29. n must be positive.
int Wrap(int v, int n) {
  return ((v % n) + n) % n;
}

// --- walls -------------------------------------------------------------------

enum class Pattern { Brick, Timber, Blocks, Rock };
// The looks of one kind of wall. Steps are positions on a ramp, and lengths are in pixels.
struct Material {
  Pattern pattern;
  int ramp;
  int face;     // the face's step in the light
  int top;      // the top's step
  int height;   // how high the walls of the material stand
  // courseH and stoneW are divisors in FaceStep for Brick and Blocks, so they must not be zero
  // there; Timber and Rock never read them. stoneW also has to divide kTileW, or the courses would
  // not meet at the cell's edges.
  int courseH;  // bricks and blocks
  int stoneW;
  int jointRamp;
  int jointStep;
};

constexpr Material kBrick{Pattern::Brick, kRed, 12, 18, 95, 6, 16, kGrey, 14};
constexpr Material kPlaster{Pattern::Timber, kGrey, 23, 27, 95, 0, 0, kBrown, 7};
constexpr Material kDungeon{Pattern::Blocks, kGrey, 10, 14, 122, 12, 16, kGrey, 4};
constexpr Material kCastle{Pattern::Blocks, kGrey, 16, 20, 144, 16, 32, kGrey, 9};
constexpr Material kDungeonRock{Pattern::Rock, kBrown, 9, 13, 127, 0, 0, kBrown, 4};
constexpr Material kCavern{Pattern::Rock, kPurple, 9, 13, 118, 0, 0, kPurple, 3};

// Gives the material of a wall piece, or null when the name is not a wall's. The first match wins,
// so the narrower word "DungeonRock" has to stay above the general test for "Dungeon". The result
// points at a constant, and the caller owns nothing.
const Material* WallMaterial(std::string_view name) {
  if (Has(name, "Brick")) return &kBrick;
  if (Has(name, "Stucco")) return &kPlaster;
  if (HasAny(name, {"Castle", "Rampart", "Tour"})) return &kCastle;
  if (Has(name, "DungeonRock")) return &kDungeonRock;
  if (Has(name, "Cavern") && !Has(name, "Floor")) return &kCavern;
  if (name.substr(0, 2) == "DT" && name.size() == 4) return &kDungeon;  // the T corners
  if (Has(name, "Dungeon") && HasAny(name, {"Wall", "Arc", "Torch1", "Door", "End", "Corner"}) &&
      !Has(name, "Floor"))
    return &kDungeon;
  return nullptr;
}

// What sets a wall apart from a plain one. End, Corner and Battlement change the loops over the
// top and face in PaintWall; the others are painted over the finished face, and the two torches
// also light it.
enum class Opening { None, Window, Door, Arch, Torch, ArchTorch, End, Corner, Battlement };
// The order settles names with several words: "ArcTorch" contains both "Arc" and "Torch" and must
// be tested before either, while a name with "Arc" and "End" passes the arch test by and can
// become an End.
Opening OpeningOf(std::string_view name) {
  if (Has(name, "Window")) return Opening::Window;
  if (Has(name, "Door")) return Opening::Door;
  if (Has(name, "ArcTorch")) return Opening::ArchTorch;
  if (Has(name, "Arc") && !Has(name, "End")) return Opening::Arch;
  if (Has(name, "Entrance")) return Opening::Arch;
  if (Has(name, "Torch")) return Opening::Torch;
  if (Has(name, "End")) return Opening::End;
  if (HasAny(name, {"Corner", "DT"})) return Opening::Corner;
  if (HasAny(name, {"Rampart", "Tour"})) return Opening::Battlement;
  return Opening::None;
}

// A wall's face at (u, v): u across the cell from its left edge, v up from
// the ground. The patterns repeat every 32 pixels across, so the faces of a
// run of walls join; a variant only changes stones that lie inside its cell.
int FaceStep(const Material& m, int u, int v, int faceHeight, int variant, int& ramp) {
  // ramp is a second result beside the returned step. It starts as the material's own and is
  // replaced where a joint or a beam shows.
  ramp = m.ramp;
  // The four rows at the ground are two steps darker, and the top six rows of the face one step
  // lighter.
  const int occlusion = v < 4 ? -2 : 0;
  const int lit = v >= faceHeight - 6 ? 1 : 0;
  switch (m.pattern) {
    case Pattern::Brick:
    case Pattern::Blocks: {
      // For brick, with courses of 6 and stones of 16, the point u = 10, v = 8 lies in course 1 at
      // row 2. Odd courses shift by half a stone, so shifted is 18: stone 1, column 2.
      const int course = v / m.courseH, lv = v % m.courseH;
      const int shifted = Wrap(u + (course % 2) * (m.stoneW / 2), kTileW);
      const int index = shifted / m.stoneW, lx = shifted % m.stoneW;
      // Each stone gives up its top row and last column to the joint, so one stone draws only one
      // side of the mortar and its neighbours supply the rest.
      if (lv == m.courseH - 1 || lx == m.stoneW - 1) {
        ramp = m.jointRamp;
        return m.jointStep + occlusion;
      }
      // The stone of a shifted course that runs on into the next cell.
      const bool crossing = (course % 2) == 1 && index == 0;
      // A stone cut by the cell's edge shows its other half in the next wall, which may have
      // another variant. Its seed must leave the variant out, or the two halves would differ in
      // shade. With stones 32 wide every stone of an odd course is such a one, so only the even
      // courses vary.
      const uint32_t seed = crossing ? 5 : 5 + uint32_t(variant);
      const int shade = int(DemoPointHash(index % 2, course, seed) % 5) - 2;
      const int rim = lv == m.courseH - 2 ? 1 : lv == 0 ? -1 : 0;
      return m.face + shade + rim + occlusion + lit;
    }
    case Pattern::Timber: {
      const int mid = faceHeight / 2;
      // The upright beam stands only at the left edge; the next cell's beam closes the panel on
      // the right.
      const bool beam = v >= faceHeight - 4 || (v >= mid && v < mid + 3) || u < 3;
      // One variant in three has a diagonal brace in its upper panel. On a face 95 high mid is 47
      // and the divisor 41, so the brace climbs from u = 3 at v = 51 to u = 28 at v = 90. The max
      // keeps the divisor positive on low faces.
      const bool brace =
          variant % 3 == 2 && v > mid + 3 && v < faceHeight - 4 &&
          std::abs(u - 3 - (v - mid - 3) * 26 / std::max(1, faceHeight - mid - 7)) < 2;
      if (beam || brace) {
        ramp = kBrown;
        return (u < 3 ? 7 : 8) + (v == faceHeight - 1 ? 2 : 0);
      }
      // This comes after the beam test, so the upright runs down through the plinth to the ground.
      if (v < 6) return 13 + (v == 5 ? 2 : 0);  // a plinth of stone
      const int grain = DemoPointHash(u, v, 9) % 7 == 0 ? -1 : 0;
      return m.face + grain + occlusion + lit;
    }
    case Pattern::Rock: {
      // The noise repeats after 32 pixels across, which joins neighbouring faces. Its upright
      // period of 256 exceeds the height of the tallest material, so no repeat shows in a wall.
      const double n = DemoNoise(u, v, 8, kTileW, 256, uint32_t(m.ramp) + 11);
      // Comparing the noise with its value one pixel lower gives the slope: where it rises upwards
      // the rock is two steps lighter, where it falls two steps darker.
      const double below = DemoNoise(u, v - 1, 8, kTileW, 256, uint32_t(m.ramp) + 11);
      // The points where a coarser noise passes close to one half form thin winding lines.
      if (std::abs(DemoNoise(u, v, 16, kTileW, 256, uint32_t(m.ramp) + 12) - 0.5) < 0.025)
        return m.face - 5;  // a crack
      const int facet = n - below > 0.02 ? 2 : n - below < -0.02 ? -2 : 0;
      return m.face + int(std::lround((n - 0.5) * 6)) + facet + occlusion;
    }
  }
  return m.face;
}

// Paints the top, then the face under it, then the opening over the face. The caller must give a
// picture higher than the cell, so that some face is left.
void PaintWall(DemoPicture& p, std::string_view name, const Material& m) {
  const int x0 = p.width - kTileW;
  // The face takes the room above the cell's depth, up to the material's height. Brick in a
  // picture 120 high gets min(104, 95) = 95 rows, its top starts at row 9, and the rows above stay
  // transparent.
  const int faceHeight = std::min(p.height - kTileH, m.height);
  const int top = p.height - kTileH - faceHeight;  // the top's first row
  // Only the face and what is painted on it are darkened; the top keeps its light.
  const bool dark = Has(name, "Dark") || Has(name, "Right");
  const int shade = dark ? -5 : 0;
  const Opening opening = OpeningOf(name);
  const int variant = int(DemoNameHash(std::string(name)) % 3);
  // Where a torch's flame burns, as (u, v).
  const int torchV = opening == Opening::ArchTorch ? faceHeight * 4 / 5 : faceHeight * 3 / 5;
  const bool torch = opening == Opening::Torch || opening == Opening::ArchTorch;

  for (int u = 0; u < kTileW; ++u) {
    // Rock stands ragged at its top; battlements have their gaps.
    int drop = 0;
    // The drop is shared by three columns at a time, 0 to 4 rows, which gives broken steps instead
    // of single-pixel teeth.
    if (m.pattern == Pattern::Rock) drop = int(DemoPointHash(u / 3, 0, uint32_t(m.ramp)) % 5);
    // Columns 8 to 15 and 24 to 31 sink by 6 rows, so the pattern of gaps carries on into the next
    // cell.
    if (opening == Opening::Battlement && (u / 8) % 2 == 1) drop = 6;
    for (int row = 0; row < kTileH; ++row) {
      const int y = top + row + drop;
      // A lowered column stops where the face begins, so the top never reaches beyond its 16 rows.
      if (row + drop >= kTileH) break;
      // The top in the light: the wall's own courses seen from above, its
      // back edge dark, its front edge catching the light.
      int ramp = m.ramp;
      int step = m.top + (row == 0 ? -6 : row == kTileH - 1 ? 3 : 0);
      if (m.pattern == Pattern::Brick || m.pattern == Pattern::Blocks) {
        const int course = row / 5;
        const bool joint = row % 5 == 4 || Wrap(u + (course % 2) * 8, 16) == 15;
        // The back and front rows are left out, so their dark and light edges are not broken by
        // joints.
        if (joint && row > 0 && row < kTileH - 1) ramp = m.jointRamp, step = m.jointStep + 4;
      }
      if (m.pattern == Pattern::Rock) step += int(DemoPointHash(u, row, 13) % 3) - 1;
      p.Set(x0 + u, y, DemoRamp(ramp, step));
    }
    for (int v = 0; v < faceHeight; ++v) {
      int ramp = m.ramp;
      int step = FaceStep(m, u, v, faceHeight, variant, ramp) + shade;
      if (torch) {
        // The glow falls off over 14 pixels from the flame. Nearest the centre d is 0.5, which
        // adds int(13.5 / 4) = 3 steps.
        const double d = std::hypot(u - 15.5, (v - torchV) * 1.0);
        if (d < 14) step += int((14 - d) / 4);
      }
      // The face's outer edges: lit where a wall ends or turns.
      if ((opening == Opening::End && u >= kTileW - 2) || (opening == Opening::Corner && u < 2))
        step += 3;
      p.Set(x0 + u, p.height - 1 - v, DemoRamp(ramp, step));
    }
  }

  // Takes the same (u, v) as the face and drops whatever lies outside it, so openings can be drawn
  // without checks on low walls and cannot spill onto the top.
  auto at = [&](int u, int v, int ramp, int step) {
    if (u >= 0 && u < kTileW && v >= 0 && v < faceHeight)
      p.Set(x0 + u, p.height - 1 - v, DemoRamp(ramp, step));
  };
  switch (opening) {
    case Opening::Window: {
      // On a face 95 high the window covers the rows from 38 to 65: it starts at two fifths and is
      // min(28, 31) = 28 high.
      const int bottom = faceHeight * 2 / 5, height = std::min(28, faceHeight / 3);
      // The last character of the name picks the form. The name cannot be empty here, because it
      // matched a word to become a window, so back() is valid.
      const bool arched = name.back() == 'C' || name.back() == '3';
      const bool twoPanes = name.back() == 'B' || name.back() == '2';
      for (int v = bottom; v < bottom + height; ++v)
        for (int u = 9; u < 23; ++u) {
          const int fromTop = bottom + height - 1 - v;
          // Skipped pixels leave the wall showing, which rounds the corners. In the top row the
          // half-width is 3.5, so only u = 12 to 19 are drawn; by the fourth row the full width
          // fits.
          if (arched && fromTop < 4 && std::abs(u - 15.5) > 3.5 + fromTop * 1.2) continue;
          const bool frame = u < 11 || u > 20 || v < bottom + 2 || fromTop < 2 ||
                             (u == 15 || u == 16) || (!twoPanes && v == bottom + height / 2);
          if (frame) {
            at(u, v, kBrown, 7 + shade / 2);
            continue;
          }
          // The bright stripe moves one column to the left for every two rows up, which makes it
          // slant across the glass.
          const bool glint = (u - 9 + (v - bottom) / 2) % 9 == 0;
          at(u, v, kBlue, glint ? 24 : 10 + (v - bottom) / 6 + shade / 2);
        }
      for (int u = 8; u < 24; ++u) at(u, bottom - 1, kGrey, 24 + shade);
      break;
    }
    case Opening::Door: {
      // At least eight rows of wall remain above the door.
      const int height = std::min(54, faceHeight - 8);
      // A name ending in 2 has its handle on the left, other doors on the right.
      const bool left = name.back() == '2';
      for (int v = 0; v < height; ++v)
        for (int u = 8; u < 24; ++u) {
          const bool frame = u < 10 || u > 21 || v >= height - 2;
          if (frame) {
            at(u, v, kBrown, 5);
            continue;
          }
          // Planks are three light columns and a dark seam, so the seams fall at u = 13, 17 and
          // 21; the two lowest rows are darker.
          at(u, v, kBrown, ((u - 10) % 4 == 3 ? 9 : 12) + (v < 2 ? -3 : 0) + shade / 2);
        }
      at(left ? 12 : 19, height / 2, kSand, 28);
      at(left ? 12 : 19, height / 2 + 1, kSand, 24);
      for (int u = 7; u < 25; ++u) at(u, 0, kGrey, 14);
      break;
    }
    case Opening::Arch:
    case Opening::ArchTorch: {
      // The height where the straight sides end and the round begins: 42 on a face 95 high, and 56
      // at most.
      const int spring = std::min(56, faceHeight * 9 / 20);
      for (int v = 0; v < spring + 14; ++v)
        for (int u = 3; u < 29; ++u) {
          const double dx = u - 15.5, dy = v - spring;
          // Up to the spring only the distance from the middle line counts, which gives upright
          // sides; above it the distance from the centre gives a half circle. Both are 10 wide at
          // the spring, so they meet without a step.
          const double d = v <= spring ? std::abs(dx) : std::hypot(dx, dy);
          if (d < 10) {
            at(u, v, kGrey, 1 + (v < 3 ? 1 : 0));  // the dark beyond the arch
          } else if (d < 13 && v > spring - 4) {
            // The angle is cut into sectors, and a joint is drawn where this pixel and the one
            // above it fall into different ones.
            const bool joint = int(std::atan2(dy, dx) * 5) != int(std::atan2(dy + 1, dx) * 5);
            at(u, v, m.ramp, m.face + 4 + shade - (joint ? 5 : 0));
          }
        }
      if (opening == Opening::Arch) break;
      // An arch with a torch goes on to draw the torch as well; torchV has already been set higher
      // for it.
      [[fallthrough]];
    }
    case Opening::Torch: {
      for (int v = torchV - 6; v < torchV - 1; ++v) at(15, v, kGrey, 4), at(16, v, kGrey, 6);
      for (int v = torchV - 1; v < torchV + 7; ++v)
        for (int u = 13; u < 19; ++u) {
          // The flame is pointed at the bottom and widest four rows up, where half is 2.6: u = 14
          // to 17 are the yellow core, and 13 and 18 the red edge.
          const double half = 2.6 * std::sin((v - torchV + 1) / 8.0 * 3.14159);
          if (std::abs(u - 15.5) > half) continue;
          at(u, v, std::abs(u - 15.5) < half - 1 ? kSand : kRed,
             std::abs(u - 15.5) < half - 1 ? 29 : 24);
        }
      break;
    }
    // Ends, corners, battlements and plain walls were finished in the loop over the columns.
    default:
      break;
  }
}

// --- things that stand or lie ----------------------------------------------

// The ground point a piece stands on: the middle of its cell.
struct Foot {
  int x, y;
};
// A picture of 32 x 64 has its foot at (16, 56). Pieces are drawn up from this point, whatever the
// height of the picture.
Foot FootOf(const DemoPicture& p) {
  return {p.width - kTileW / 2, p.height - kTileH / 2};
}

// A lump lit from the top left, with a dark rim: canopies, rocks, pots.
void Lump(DemoPicture& p, double cx, double cy, double rx, double ry, int ramp, int step,
          uint32_t seed, double rough = 0.25) {
  // The box scanned is two pixels larger than the radii, because the noise can push the edge
  // outwards. The radii are divisors and must not be zero.
  for (int y = int(cy - ry - 2); y <= int(cy + ry + 2); ++y)
    for (int x = int(cx - rx - 2); x <= int(cx + rx + 2); ++x) {
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      // The edge wavers by half of rough either way; a rough of 0 gives a plain oval, used for
      // small regular things such as the clock's face.
      const double edge = 1 + rough * (DemoNoise(x, y, 4, 256, 256, seed) - 0.5);
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > edge) continue;
      // At dx = dy = -0.7, near the upper left edge, this adds 4 steps, and at the opposite point
      // it takes 4 away.
      const int light = int(std::lround(-(dx + dy) * 3));
      const int speck = DemoPointHash(x, y, seed + 1) % 7 == 0 ? -2 : 0;
      p.Set(x, y, DemoRamp(ramp, d > edge - 0.12 ? step - 5 : step + light + speck));
    }
}

// A box standing on the cell: its front `w` wide and `h` high, its top `d`
// deep above it.
void Box(DemoPicture& p, int w, int h, int d, int ramp, int step, bool planks) {
  // The front ends three rows below the foot, at ground, which is itself not drawn. Callers place
  // details by this: a box 10 high has its front from f.y - 7 to f.y + 2 and its top directly
  // above.
  const Foot f = FootOf(p);
  const int x0 = f.x - w / 2, ground = f.y + 3;
  for (int x = x0; x < x0 + w; ++x) {
    for (int y = ground - h; y < ground; ++y) {
      const bool rim = x == x0 || x == x0 + w - 1 || y == ground - 1;
      const bool seam = planks && (y - (ground - h)) % 4 == 3;
      // The front darkens by one step for every six rows down. The outline wins over a seam, and a
      // seam over the shading.
      p.Set(x, y, DemoRamp(ramp, rim ? step - 4 : seam ? step - 2 : step - (y - ground + h) / 6));
    }
    for (int y = ground - h - d; y < ground - h; ++y)
      p.Set(x, y, DemoRamp(ramp, y == ground - h - d ? step : step + 5));
  }
}

// Three columns from x, light to dark; bottom is not drawn. Callers pass f.x - 1 to centre the
// post on the foot.
void Post(DemoPicture& p, int x, int top, int bottom, int ramp, int step) {
  for (int y = top; y < bottom; ++y) {
    p.Set(x, y, DemoRamp(ramp, step + 3));
    p.Set(x + 1, y, DemoRamp(ramp, step));
    p.Set(x + 2, y, DemoRamp(ramp, step - 3));
  }
}

void Flame(DemoPicture& p, int cx, int base, int height) {
  for (int y = base - height; y < base; ++y) {
    const double t = double(base - y) / height;
    // The sine closes the flame at both ends, and the second factor narrows its upper part, so the
    // widest place lies below the middle. Half stays under 4, within the columns scanned.
    const double half = 4 * std::sin(t * 3.14159) * (1 - t * 0.4);
    for (int x = cx - 5; x <= cx + 5; ++x) {
      const double off = std::abs(x - cx);
      if (off > half) continue;
      p.Set(x, y, off < half * 0.5 ? DemoRamp(kSand, 29) : DemoRamp(kRed, 24));
    }
  }
}

void Tree(DemoPicture& p, std::string_view name, uint32_t h) {
  const Foot f = FootOf(p);
  // In low pictures the crown stays at row 10 or lower, so that it is not cut off by the upper
  // edge.
  const int canopyY = std::max(10, f.y - 20);
  if (HasAny(name, {"LeafLess", "DeadTree"})) {
    Post(p, f.x - 1, canopyY - 4, f.y + 1, kBrown, 8);
    // Branches alternate between the sides, four rows apart, with 8, 7, 6 and 5 pixels, each
    // rising one row for every two pixels.
    for (int b = 0; b < 4; ++b) {
      const int side = b % 2 ? 1 : -1, y0 = canopyY + 2 + b * 4;
      for (int k = 0; k < 8 - b; ++k) p.Set(f.x + side * (1 + k), y0 - k / 2, DemoRamp(kBrown, 7));
    }
    return;
  }
  if (Has(name, "Cactus")) {
    const int top = Has(name, "High") ? 4 : canopyY;
    for (int y = top; y < f.y + 1; ++y)
      for (int x = f.x - 3; x <= f.x + 3; ++x)
        p.Set(x, y, DemoRamp(kGreen, 15 - std::abs(x - f.x + 1) * 2 + (y == top ? 3 : 0)));
    for (int y = top + 8; y < top + 14; ++y) p.Set(f.x - 6, y, DemoRamp(kGreen, 12));
    for (int x = f.x - 6; x < f.x - 3; ++x) p.Set(x, top + 14, DemoRamp(kGreen, 12));
    return;
  }
  if (HasAny(name, {"Pine"})) {
    Post(p, f.x - 1, f.y - 6, f.y + 1, kBrown, 8);
    const int top = Has(name, "High") ? 2 : 6;
    for (int y = top; y < f.y - 5; ++y) {
      const int layer = (y - top) % 8;
      // The cone widens by a pixel on each side every three rows, but the first two rows of each
      // tier are drawn in by two. The half-width is 4 at row 7 and 2 at row 8, which shows as a
      // step between tiers.
      const int half = 2 + (y - top) / 3 - (layer < 2 ? 2 : 0);
      for (int x = f.x - half; x <= f.x + half; ++x)
        p.Set(x, y, DemoRamp(kGreen, 7 + (x < f.x ? 2 : -1) + (layer == 7 ? -3 : 0)));
    }
    return;
  }
  if (Has(name, "Palm")) {
    for (int y = canopyY; y < f.y + 1; ++y) {
      const int bend = (f.y - y) / 6;
      p.Set(f.x + bend, y, DemoRamp(kBrown, 12));
      p.Set(f.x + bend + 1, y, DemoRamp(kBrown, 9));
    }
    // The same bend as the trunk's at its top row, so the fronds start where the trunk ends.
    const int cx = f.x + (f.y - canopyY) / 6;
    for (int frond = 0; frond < 6; ++frond) {
      const double a = frond * 3.14159 / 5 - 0.2;
      for (int k = 2; k < 12; ++k)
        p.Set(cx + int(std::cos(a) * k * (frond % 2 ? 1 : -1)),
              canopyY - 2 + int(std::sin(a) * k * 0.4) + k * k / 24, DemoRamp(kGreen, 13 - k / 3));
    }
    return;
  }
  const bool low = HasAny(name, {"Bush", "Fougere", "Plant", "Bowl", "SmallTree"});
  if (Has(name, "Bowl")) Lump(p, f.x, f.y - 1, 6, 3, kRed, 12, h, 0.05);
  // Low plants have no trunk, except a "SmallTree", which counts as low only for the size and
  // place of its crown. The trunk comes before the crown, which covers its upper end.
  if (!low || Has(name, "SmallTree")) Post(p, f.x - 1, canopyY, f.y + 1, kBrown, 8);
  if (Has(name, "MultiTrunk")) Post(p, f.x + 3, canopyY + 4, f.y, kBrown, 7);
  int ramp = kGreen, step = 12;
  if (Has(name, "Pink")) ramp = kPurple, step = 19;
  // Later tests override earlier ones: "Pink" with "Dark" keeps the purple ramp but takes step 7.
  if (Has(name, "Dark")) step = 7;
  if (Has(name, "Fougere")) step = 15;
  const double r = low ? 6 + h % 3 : 8 + h % 4;
  Lump(p, f.x, low ? f.y - 5 : canopyY - 1, r + 1, low ? r * 0.7 : r, ramp, step, h, 0.45);
  if (Has(name, "Apple"))
    for (int k = 0; k < 6; ++k)
      p.Set(f.x - 6 + int(DemoPointHash(k, 1, h) % 13),
            canopyY - 6 + int(DemoPointHash(k, 2, h) % 10), DemoRamp(kRed, 22));
}

void Furniture(DemoPicture& p, std::string_view name, uint32_t h) {
  const int ramp = Has(name, "Red-") ? kRed : Has(name, "Throne") ? kSand : kBrown;
  const int step = Has(name, "Red-") ? 9 : Has(name, "Throne") ? 16 : 12;
  if (HasAny(name, {"Armoir", "Etagere", "Shelf", "Horloge", "Display", "WeaponRacks", "Lutrin"})) {
    const int w = Has(name, "Horloge") || Has(name, "Lutrin") ? 10 : 20;
    Box(p, w, 24, 5, ramp, step, !Has(name, "Horloge"));
    const Foot f = FootOf(p);
    if (Has(name, "Horloge")) Lump(p, f.x, f.y - 16, 3, 3, kGrey, 27, h, 0.0);
    // Goods on three shelves seven rows apart, each item with a ramp picked by the hash, so that a
    // name keeps its own set.
    if (HasAny(name, {"Etagere", "Shelf", "Display"}))
      for (int k = 0; k < 3; ++k)
        for (int x = f.x - 8; x < f.x + 8; x += 3)
          p.Set(x, f.y - 4 - k * 7, DemoRamp(int(DemoPointHash(x, k, h) % 8), 18));
    return;
  }
  if (HasAny(name, {"Bed"})) {
    Box(p, 26, 5, 12, kBrown, 11, false);
    const Foot f = FootOf(p);
    // The bedding goes over the box's top and a little beyond its back edge; its first four rows
    // are the pillow.
    for (int y = f.y - 18; y < f.y - 3; ++y)
      for (int x = f.x - 12; x < f.x + 12; ++x)
        p.Set(x, y, DemoRamp(y < f.y - 14 ? kGrey : kRed, y < f.y - 14 ? 27 : 14 + (x + y) % 2));
    return;
  }
  if (HasAny(name, {"Chair", "Throne", "TortureChair"})) {
    Box(p, 12, 7, 5, ramp, step, false);
    const Foot f = FootOf(p);
    for (int y = f.y - 22; y < f.y - 7; ++y)
      for (int x = f.x - 6; x < f.x + 6; ++x)
        p.Set(x, y, DemoRamp(ramp, step - 2 + (y == f.y - 22 ? 4 : 0)));
    return;
  }
  if (HasAny(name, {"Trunk", "Crypt", "Tomb1"})) {
    Box(p, 18, 9, 6, ramp, step, false);
    const Foot f = FootOf(p);
    // The straps run over the full 15 rows of the box, its top of 6 and its front of 9.
    for (int y = f.y - 12; y < f.y + 3; ++y)
      p.Set(f.x - 5, y, DemoRamp(kGrey, 20)), p.Set(f.x + 4, y, DemoRamp(kGrey, 20));
    return;
  }
  if (Has(name, "WoodPile")) {
    const Foot f = FootOf(p);
    for (int k = 0; k < 6; ++k)
      Lump(p, f.x - 8 + (k % 3) * 8 + (k / 3) * 4, f.y - (k / 3) * 6, 4, 3, kBrown, 15, h + k,
           0.05);
    return;
  }
  // Tables, desks, counters and the rest of the furniture: a top on legs or
  // a front of planks.
  const bool legs = HasAny(name, {"Table", "Desk", "Bureau", "Banquet", "Kitchen"});
  const Foot f = FootOf(p);
  Box(p, 24, 10, 8, ramp, step, !legs);
  // The legs are what is left after clearing the front: three columns on each side and three rows
  // under the top remain. Clearing sets pixels to transparent, which also removes the shadow
  // already drawn there.
  if (legs)
    for (int x = f.x - 10; x < f.x + 10; ++x)
      for (int y = f.y - 4; y < f.y + 3; ++y)
        if (x > f.x - 10 && x < f.x + 9) p.Set(x, y, kDemoTransparent);
  if (Has(name, "Kitchen") || Has(name, "Banquet"))
    for (int k = 0; k < 4; ++k)
      Lump(p, f.x - 8 + k * 5, f.y - 14, 2, 1, k % 2 ? kGrey : kRed, 22, h + k, 0.0);
}

void StoneThing(DemoPicture& p, std::string_view name, uint32_t h) {
  const Foot f = FootOf(p);
  if (Has(name, "Colonne")) {
    for (int y = 2; y < f.y + 2; ++y)
      for (int x = f.x - 5; x <= f.x + 5; ++x)
        p.Set(
            x, y,
            DemoRamp(kGrey,
                     (y < 5 || y > f.y - 2) ? 24 : 22 - std::abs(x - f.x + 2) * 2 + (x - f.x) % 3));
    return;
  }
  if (HasAny(name, {"Menhir", "Obelisk", "Stal"})) {
    const int ramp = Has(name, "Stal") ? kPurple : kGrey;
    const int top = Has(name, "Obelisk") ? 2 : 8 + int(h % 6);
    for (int y = top; y < f.y + 2; ++y) {
      // The stone widens from 3 pixels at its top to 11 at the ground. The max guards the
      // division.
      const int half = 1 + (y - top) * 5 / std::max(1, f.y + 2 - top);
      for (int x = f.x - half; x <= f.x + half; ++x)
        p.Set(x, y, DemoRamp(ramp, (Has(name, "Noir") ? 6 : 15) + (x < f.x ? 3 : -2)));
    }
    return;
  }
  if (Has(name, "Tomb")) {
    for (int y = f.y - 20; y < f.y + 2; ++y)
      for (int x = f.x - 6; x <= f.x + 6; ++x) {
        // Only the five top rows are rounded. In the highest the scaled distance is 6, which
        // leaves the five pixels from -2 to 2.
        if (y < f.y - 15 && std::hypot(x - f.x, (y - (f.y - 15)) * 1.2) > 6.5) continue;
        const bool cross = Has(name, "Croix") && ((x == f.x && y > f.y - 18 && y < f.y - 6) ||
                                                  (y == f.y - 14 && std::abs(x - f.x) < 4));
        p.Set(x, y, DemoRamp(kGrey, cross ? 6 : 16 + (x < f.x ? 2 : -1)));
      }
    return;
  }
  if (HasAny(name, {"Well", "Fontaine"})) {
    Lump(p, f.x, f.y - 2, 13, 6, kGrey, 16, h, 0.05);
    // The smaller oval on top turns the first one into a rim around water or a dark shaft.
    Lump(p, f.x, f.y - 3, 9, 3.5, Has(name, "Fontaine") ? kBlue : kGrey,
         Has(name, "Fontaine") ? 14 : 2, h + 1, 0.0);
    return;
  }
  if (HasAny(name, {"Vase"})) {
    Lump(p, f.x, f.y - 8, 7, 10, kRed, 13, h, 0.05);
    return;
  }
  if (HasAny(name, {"Knight", "Archer", "Armor", "Dummy", "Cerebus", "Mount"})) {
    const int ramp = Has(name, "Dummy") ? kSand : kGrey;
    Post(p, f.x - 1, f.y - 6, f.y + 2, kBrown, 8);
    for (int y = f.y - 24; y < f.y - 6; ++y)
      for (int x = f.x - 5; x <= f.x + 5; ++x)
        p.Set(x, y, DemoRamp(ramp, 18 + (x < f.x ? 3 : -2) - (y > f.y - 12 ? 3 : 0)));
    Lump(p, f.x, f.y - 28, 4, 4, ramp, 20, h, 0.0);
    return;
  }
  if (HasAny(name, {"Lights"})) {
    Post(p, f.x - 1, f.y - 26, f.y + 2, kGrey, 7);
    Lump(p, f.x, f.y - 28, 4, 3, kSand, 28, h, 0.0);
    return;
  }
  // Altars, anvils, swords and other things of stone or iron: a block.
  const bool iron = HasAny(name, {"Anvil", "Sword", "Axe"});
  Box(p, 18, 10, 6, kGrey, iron ? 8 : 16, false);
  if (Has(name, "Autel"))
    for (int x = f.x - 9; x < f.x + 9; ++x)
      for (int y = f.y - 16; y < f.y - 12; ++y) p.Set(x, y, DemoRamp(kRed, 14));
}

void Fire(DemoPicture& p, std::string_view name, uint32_t h) {
  const Foot f = FootOf(p);
  if (HasAny(name, {"FirePlace", "Oven", "Forgery"})) {
    Box(p, 24, 20, 6, Has(name, "Oven") ? kRed : kGrey, 12, false);
    // The dark hearth must come after the box and before the flame, which is narrow and low enough
    // to burn inside it.
    for (int y = f.y - 10; y < f.y + 3; ++y)
      for (int x = f.x - 6; x < f.x + 6; ++x) p.Set(x, y, DemoRamp(kGrey, 1));
    Flame(p, f.x, f.y + 2, 9);
    return;
  }
  for (int k = 0; k < 4; ++k) Lump(p, f.x - 6 + k * 4, f.y + 1, 4, 2, kBrown, 10, h + k, 0.0);
  Flame(p, f.x, f.y, 18);
}

void Sign(DemoPicture& p, std::string_view name) {
  const Foot f = FootOf(p);
  const int ramp = Has(name, "Marble") ? kGrey : Has(name, "Gold") ? kSand : kBrown;
  Post(p, f.x - 1, f.y - 14, f.y + 2, kBrown, 8);
  const int w = Has(name, "Small") ? 14 : 22;
  for (int y = f.y - 26; y < f.y - 14; ++y)
    for (int x = f.x - w / 2; x < f.x + w / 2; ++x) {
      const bool rim = y == f.y - 26 || y == f.y - 15 || x == f.x - w / 2 || x == f.x + w / 2 - 1;
      // Of the rows that fit the step of three, the limits on y leave only the fifth and the
      // eighth, so a board has two lines. Hashing x / 2 makes the marks two pixels wide, with gaps
      // where the hash is a multiple of 4.
      const bool letters = (y - (f.y - 26)) % 3 == 1 && x > f.x - w / 2 + 2 &&
                           x < f.x + w / 2 - 3 && DemoPointHash(x / 2, y, 3) % 4 != 0 &&
                           y > f.y - 25 && y < f.y - 16;
      p.Set(x, y, DemoRamp(ramp, rim ? 7 : letters ? 5 : ramp == kGrey ? 24 : 17));
    }
}

void Rock(DemoPicture& p, std::string_view name, uint32_t h) {
  const Foot f = FootOf(p);
  const int ramp = Has(name, "Motte") ? kBrown : kGrey;
  if (HasAny(name, {"Debris", "Pack", "Pile", "LargeC"})) {
    for (int k = 0; k < 5; ++k)
      Lump(p, f.x - 8 + int(DemoPointHash(k, 0, h) % 16), f.y - int(DemoPointHash(k, 1, h) % 6),
           3 + k % 3, 2 + k % 2, ramp, 13, h + k);
    return;
  }
  const double size = Has(name, "Small")     ? 0.5
                      : Has(name, "Medium")  ? 0.75
                      : Has(name, "Boulder") ? 1.1
                                             : 0.9;
  // The centre is 6 * size above the foot and the radius 9 * size, so a rock of any size reaches a
  // little below its foot and looks settled in the ground.
  Lump(p, f.x, f.y - 6 * size, 12 * size, 9 * size, ramp, 14, h);
}

// The fence: posts of wood with two rails between them. A run along the
// row has its rails across the whole cell, so the runs join; the sides
// ("Border") run into the picture, post behind post; the corners are posts;
// the exception pieces are gates of planks.
void Fence(DemoPicture& p, std::string_view name) {
  const Foot f = FootOf(p);
  const int x0 = p.width - kTileW, base = f.y + 2;
  const bool dark = Has(name, "Dark");
  const int step = dark ? 9 : 13;
  if (Has(name, "Exception")) {
    for (int x = x0; x < x0 + kTileW; ++x)
      for (int y = base - 18; y < base; ++y)
        p.Set(x, y,
              DemoRamp(kBrown, (x - x0) % 5 == 4 ? step - 5 : step + (y == base - 18 ? 3 : 0)));
    return;
  }
  if (Has(name, "Border")) {
    // Each rail runs for kTileH rows, the depth of one cell, so it meets the rail of the piece
    // behind it. The post is drawn last and covers the near ends.
    for (int y = base - kTileH - 18; y < base - 18; ++y)
      p.Set(f.x - 1, y + 6, DemoRamp(kBrown, step - 1));
    for (int y = base - kTileH - 10; y < base - 10; ++y)
      p.Set(f.x + 1, y + 6, DemoRamp(kBrown, step - 2));
    Post(p, f.x - 1, base - 22, base, kBrown, step);
    return;
  }
  if (!Has(name, "Corner")) {
    for (int x = x0; x < x0 + kTileW; ++x) {
      p.Set(x, base - 16, DemoRamp(kBrown, step + 2));
      p.Set(x, base - 15, DemoRamp(kBrown, step - 3));
      p.Set(x, base - 8, DemoRamp(kBrown, step + 2));
      p.Set(x, base - 7, DemoRamp(kBrown, step - 3));
    }
  }
  Post(p, f.x - 1, base - 22, base, kBrown, step);
}

// Paints only the cell itself. Flat pieces get no shadow, as PiecePixels returns before it draws
// one.
void Flat(DemoPicture& p, std::string_view name, uint32_t h) {
  const int x0 = p.width - kTileW, y0 = p.height - kTileH;
  // Calls paint for each pixel with coordinates inside the cell; the painters add x0 and y0
  // themselves.
  auto cell = [&](auto paint) {
    for (int y = 0; y < kTileH; ++y)
      for (int x = 0; x < kTileW; ++x) paint(x, y);
  };
  if (Has(name, "Tapis")) {
    const int ramp = Has(name, "Rouge") ? kRed : kPurple;
    cell([&](int x, int y) {
      const bool edge = x < 2 || x > 29 || y < 1 || y > 14;
      const bool border = x < 4 || x > 27 || y < 3 || y > 12;
      const bool motif = (x + y * 2) % 8 == 0;
      p.Set(x0 + x, y0 + y,
            DemoRamp(edge ? kSand : ramp, edge     ? 18
                                          : border ? 8
                                          : motif  ? 18
                                                   : 12));
    });
    return;
  }
  if (Has(name, "Bridge")) {
    cell([&](int x, int y) {
      const bool rail = y < 2 || y > 13;
      // Hashing x / 4 gives all the pixels of a plank one tone.
      p.Set(x0 + x, y0 + y,
            DemoRamp(kBrown, rail         ? 8
                             : x % 4 == 3 ? 7
                                          : 13 + int(DemoPointHash(x / 4, 0, h) % 3)));
    });
    return;
  }
  if (Has(name, "Blood")) {
    Lump(p, x0 + 16, y0 + 8, 9, 4, kRed, 8, h, 0.6);
    return;
  }
  if (HasAny(name, {"Skeleton", "Head"})) {
    Lump(p, x0 + 12, y0 + 8, 3, 2.5, kGrey, 26, h, 0.0);
    for (int x = x0 + 15; x < x0 + 27; ++x) p.Set(x, y0 + 9, DemoRamp(kGrey, 24));
    for (int k = 0; k < 4; ++k)
      p.Set(x0 + 17 + k * 3, y0 + 8, DemoRamp(kGrey, 22)),
          p.Set(x0 + 17 + k * 3, y0 + 10, DemoRamp(kGrey, 22));
    return;
  }
  if (Has(name, "Manacle")) {
    for (int k = 0; k < 7; ++k)
      Lump(p, x0 + 6 + k * 3, y0 + 8 + (k % 2), 1.5, 1, kGrey, 14, h + k, 0.0);
    return;
  }
  if (Has(name, "Painting")) {
    cell([&](int x, int y) {
      if (x < 6 || x > 25 || y < 2 || y > 13) return;
      const bool frame = x < 8 || x > 23 || y < 4 || y > 11;
      p.Set(x0 + x, y0 + y,
            frame ? DemoRamp(kSand, 18) : DemoRamp(y < 8 ? kBlue : kGreen, 14 + (x + y) % 3));
    });
    return;
  }
  // Borders and the rest: tufts of green on the ground of the cell.
  cell([&](int x, int y) {
    // A second seed picks the shade. The hash tested here is a multiple of 4, so its remainder by
    // 6 could only be 0, 2 or 4, and half the shades would be missing.
    if (DemoPointHash(x, y, h) % 4 == 0)
      p.Set(x0 + x, y0 + y, DemoRamp(kGreen, 10 + int(DemoPointHash(x, y, h + 1) % 6)));
  });
}

}  // namespace

// Returns width * height indices, row by row from the top. Flat pieces come first, so a flat piece
// whose name also fits a wall is still painted flat.
std::vector<uint8_t> PiecePixels(const std::string& name, int width, int height, bool flat) {
  DemoPicture p(width, height);
  const uint32_t h = DemoNameHash(name);
  if (flat) {
    Flat(p, name, h);
    return p.pixels;
  }
  // A wall needs more than 24 rows, which leaves a face of at least 9. Lower pieces with a wall's
  // name go on to the tests below.
  if (const Material* m = WallMaterial(name); m && height > kTileH + 8) {
    PaintWall(p, name, *m);
    return p.pixels;
  }
  // rfind with position 0 matches only at the start of the name.
  if (name.rfind("Fence", 0) == 0) {
    Fence(p, name);
    return p.pixels;
  }
  const Foot f = FootOf(p);
  if (Has(name, "Web")) {
    // A cobweb: threads from a corner and rings across them; no shadow.
    for (int k = 0; k < 5; ++k)
      for (int t = 0; t < 24; ++t)
        p.Set(p.width - kTileW + t * (k + 1) / 5, f.y - 24 + t * (5 - k) / 5, DemoRamp(kGrey, 26));
    return p.pixels;
  }
  // The shadow comes before the piece, which then covers it. It lies to the lower right, in
  // keeping with light from the top left.
  if (!Has(name, "Ble")) p.Shadow(f.x + 5, f.y + 2, 11, 3);
  if (HasAny(name, {"Tree", "Pine", "Palm", "Bush", "Cactus", "Fougere", "Plant"})) {
    Tree(p, name, h);
  } else if (Has(name, "Ble")) {
    for (int k = 0; k < 9; ++k) {
      const int x = f.x - 8 + k * 2;
      for (int y = f.y - 14 - int(h % 3) + k % 3; y < f.y + 2; ++y)
        p.Set(x, y, DemoRamp(kSand, y < f.y - 11 ? 26 : 17));
    }
  } else if (HasAny(name,
                    {"Rock", "Boulder", "Stone", "Roche", "Debris", "Motte", "Pile", "LargeC"})) {
    Rock(p, name, h);
  } else if (HasAny(name, {"Bonfire", "FirePlace", "Oven", "Forgery"})) {
    Fire(p, name, h);
  } else if (HasAny(name, {"Sign", "Plaque", "Board"})) {
    Sign(p, name);
  } else if (HasAny(name, {"Colonne", "Menhir", "Obelisk", "Stal", "Tomb ", "Well", "Fontaine",
                           "Vase", "Knight", "Archer", "Armor", "Dummy", "Cerebus", "Lights",
                           "Anvil", "Sword", "Axe", "Autel", "Mount"})) {
    // The blank in "Tomb " matters: "Tomb1" does not match here and goes on to Furniture, which
    // draws it as a box.
    StoneThing(p, name, h);
  } else if (Has(name, "Stair")) {
    for (int k = 0; k < 4; ++k) {
      // Each step is 5 rows high and begins 3 pixels further right than the one below: the lowest
      // starts at row f.y - 2, the highest at f.y - 17.
      const int y0 = f.y + 3 - (k + 1) * 5;
      for (int y = y0; y < y0 + 5; ++y)
        for (int x = f.x - 12 + k * 3; x < f.x + 12; ++x)
          p.Set(x, y, DemoRamp(kGrey, y == y0 ? 22 : 14));
    }
  } else if (Has(name, "Gates") || name == "Gate") {
    // Iron bars with spikes between two rails.
    for (int x = 0; x < p.width; ++x)
      for (int y = std::max(2, f.y - 30); y < f.y + 2; ++y) {
        // Bars are counted from the picture's left edge and fill its whole width, not just the
        // cell's.
        const bool bar = x % 5 == 2;
        const bool rail = y == f.y - 4 || y == f.y - 20;
        if (bar || rail) p.Set(x, y, DemoRamp(kGrey, bar && y < f.y - 28 ? 14 : 6));
      }
  } else if (Has(name, "InnerCorner")) {
    Lump(p, f.x - 4, f.y - 8, 14, 10, kPurple, 10, h);
  } else {
    // Furniture ends in a general case, so a name that fits no test still gets a picture.
    Furniture(p, name, h);
  }
  return p.pixels;
}

}  // namespace tools
