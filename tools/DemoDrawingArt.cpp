/*
 * Draws placeholder pictures for the frames the demo's drawings load. It learns the names by
 * running the game's own loaders against a DrawingSprites that only records what is asked for, so
 * the art and the loaders agree on spelling. Each name is then taken apart into set, direction and
 * frame, and those three plus a hash of the set decide size, colour and pose. The drawing's load
 * kind picks the painter: body part, effect ring or figure. Names already held elsewhere or
 * already drawn are skipped, compared without regard to case.
 */
#include "tools/DemoDrawingArt.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "graphics/SpriteHandle.h"
#include "platform/AsciiCase.h"
#include "tools/DemoPicture.h"
#include "world/AppearanceCatalogue.h"
#include "world/FrameSetDrawing.h"
#include "world/PuppetDrawing.h"
#include "world/Sprite3D.h"

namespace tools {

namespace {

// Takes down the names a load asks for and loads nothing.
class NameCollector : public DrawingSprites {
 public:
  // Gives back 0 without touching the handle. Names are kept in the order asked for, repeats
  // included.
  uint32_t Load(SpriteHandle&, const std::string& name, uint32_t) override {
    names.push_back(name);
    return 0;
  }
  std::vector<std::string> names;
};

// What a frame name says about its picture.
struct FrameLook {
  std::string set;    // the name without its direction and frame
  int direction = 0;  // 0 front .. 4 back
  int frame = 0;
};

// Splits a frame name by its text alone: "Rat000-c" gives set "Rat", direction 0, frame 2. A name
// without a direction word keeps direction 0 and its whole self as the set; one ending in neither
// a digit nor a lower-case letter keeps frame 0.
FrameLook LookOf(const std::string& name) {
  FrameLook look;
  look.set = name;
  for (int d = 0; d < 5; ++d) {
    // Searching from the end cuts at the last occurrence, so the same characters earlier in the
    // name stay in the set.
    const size_t at = name.rfind(Sprite3D::kDirectionWords[size_t(d)]);
    if (at != std::string::npos) {
      look.direction = d;
      look.set = name.substr(0, at);
      break;
    }
  }
  // The frame: a trailing letter or number.
  size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  // At most four digits are read, which keeps std::stoi within int however long the run of digits
  // is.
  if (end < name.size())
    look.frame = std::stoi(name.substr(end, 4));
  else if (!name.empty() && std::islower(static_cast<unsigned char>(name.back())))
    look.frame = name.back() - 'a';
  return look;
}

// A creature or missile: a body of its set's colour with a mark on the side it
// faces and a limb that swings with the frame.
void AddFigure(SpritePackWriter& pack, const std::string& name, const FrameLook& look) {
  // Hashing the set, not the full name, gives all directions and frames of one creature the same
  // size and colour.
  const uint32_t h = DemoNameHash(look.set);
  const int w = 16 + int(h % 10), tall = 20 + int((h >> 5) % 16);
  DemoPicture p(w + 8, tall + 4);
  p.Fill(2, tall, w + 4, 3, kDemoShadow);
  const int ramp = 1 + int((h >> 11) % 7);
  p.Fill(4, 2, w, tall - 2, DemoRamp(ramp, 12));
  // The facing mark: left (front) to right (back) across the body.
  p.Fill(4 + (w - 4) * look.direction / 4, 4, 4, 4, 255);
  // Six positions two pixels apart, then the swing starts over. The lowest limb ends at row 21,
  // inside even the shortest picture of 24 rows.
  const int swing = look.frame % 6;
  p.Fill(w + 4, 6 + swing * 2, 3, 6, DemoRamp(ramp, 24));
  p.AddStanding(pack, name, p.width / 2, tall + 1);
}

// An effect frame: a ring that grows with the frame.
void AddEffect(SpritePackWriter& pack, const std::string& name, const FrameLook& look) {
  const uint32_t h = DemoNameHash(look.set);
  const int size = 24 + int(h % 16);
  DemoPicture p(size, size);
  // The radius grows over 26 steps, one a letter, and then starts again. With size 24, frame 0
  // gives about 3.3 and frame 25 gives 11, one less than half the size.
  const double r = 3 + (size / 2.0 - 4) * ((look.frame % 26) + 1) / 26.0;
  const int ramp = 3 + int((h >> 7) % 5);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The half pixel measures from pixel centres, so the ring is symmetrical in a picture of
      // even size.
      const double d = std::hypot(x - size / 2.0 + 0.5, y - size / 2.0 + 0.5);
      if (std::abs(d - r) < 2) p.Set(x, y, DemoRamp(ramp, 26 - int(d) % 8));
    }
  p.AddStanding(pack, name, size / 2, size / 2 + 6);
}

// Where a body part lies on a 40 x 64 figure whose foot is at (20, 60).
struct Place {
  int x, y, w, h;
};
// The first match wins and case counts, so the order of the tests matters: a set holding both
// "ArmL" and "Body" is placed as an arm. Whatever matches no word falls through to the weapon.
Place PartPlace(const std::string& set) {
  auto has = [&set](const char* word) { return set.find(word) != std::string::npos; };
  if (has("Hair")) return {13, 2, 14, 6};
  if (has("Head") || has("Helm") || has("Coif") || has("Hat") || has("Crown"))
    return {14, 3, 12, 11};
  if (has("HandL") || has("GloveL")) return {4, 34, 5, 5};
  if (has("HandR") || has("GloveR")) return {31, 34, 5, 5};
  if (has("ArmL")) return {5, 16, 5, 18};
  if (has("ArmR") || has("Arms")) return {30, 16, 5, 18};
  if (has("Foot") || has("Feet") || has("Boots")) return {11, 56, 18, 5};
  if (has("Legs") || has("Pants") || has("Bottom")) return {12, 38, 16, 18};
  if (has("Shield")) return {0, 20, 10, 16};
  if (has("Cape")) return {9, 14, 22, 30};
  if (has("Robe")) return {10, 16, 20, 36};
  if (has("Body") || has("Armor")) return {11, 15, 18, 23};
  return {34, 6, 4, 34};  // a weapon in the right hand
}

void AddPart(SpritePackWriter& pack, const std::string& name, const FrameLook& look) {
  const uint32_t h = DemoNameHash(look.set);
  DemoPicture p(44, 64);
  Place at = PartPlace(look.set);
  // Turning shifts the part across the figure; each frame moves it a little.
  at.x += (look.direction - 2) + (look.frame % 4) - 1;
  at.y += (look.frame % 3) - 1;
  // The shift runs from -3 to +4 across and -1 to +1 down: direction 4 with frame 3 gives +4 and
  // -1. The colour comes from the set, so a part keeps it through every turn and frame.
  p.Fill(at.x, at.y, at.w, at.h, DemoRamp(int(h % 8), 10 + int((h >> 3) % 12)));
  p.Fill(at.x, at.y, at.w, 1, DemoRamp(int(h % 8), 28));
  p.AddStanding(pack, name, 20, 60);
}

std::vector<std::string> CollectEntry(int n) {
  // What each count means depends on the load kind, so the order in which they are passed below
  // must match how the catalogue fills them.
  const AppearanceCatalogue::DrawingEntry& e = AppearanceCatalogue::DrawingEntryOf(n);
  const auto& c = e.counts;
  NameCollector names;
  using AppearanceCatalogue::LoadKind;
  switch (e.load) {
    case LoadKind::kSprite1:
      Sprite3D(names).LoadSprite1(c[0], e.name);
      break;
    case LoadKind::kSprite2:
      Sprite3D(names).LoadSprite2(c[0], c[1], c[2], c[3], c[4], e.name, c[5], c[6], c[7]);
      break;
    case LoadKind::kSprite3:
      Sprite3D(names).LoadSprite3(c[0], c[1], c[2], e.name, c[3], c[4]);
      break;
    case LoadKind::kSprite4:
      Sprite3D(names).LoadSprite4(c[0], c[1], c[2], e.name);
      break;
    case LoadKind::kFrames:
      FrameSetDrawing(names).LoadFrames(c[0], e.name);
      break;
    case LoadKind::kParts:
      for (int part = 0; part < PuppetDrawing::kParts; ++part) {
        const std::string set = PuppetDrawing::PartName(part);
        // Parts without a name have no frames to draw.
        if (set.empty()) continue;
        Sprite3D(names).LoadSprite2(PuppetDrawing::kWalkFrames, PuppetDrawing::kAttackFrames, 0, 0,
                                    0, set, 0, 0, 0);
      }
      break;
  }
  return names.names;
}

}  // namespace

// The same list the art is drawn from, before any name is dropped as a duplicate.
std::vector<std::string> DrawingFrameNames(int n) {
  return CollectEntry(n);
}

std::vector<std::string> DrawingSoundNames() {
  // The set drops sounds shared by several drawings and returns the rest sorted, not in catalogue
  // order.
  std::set<std::string> names;
  for (int n = 0; n < AppearanceCatalogue::kDrawingCount; ++n)
    for (const AppearanceCatalogue::Sound& s : AppearanceCatalogue::DrawingEntryOf(n).sounds)
      names.insert(s.name);
  return {names.begin(), names.end()};
}

void AddDemoDrawingArt(SpritePackWriter& creatures, SpritePackWriter& parts,
                       const std::vector<SpritePackWriter>& others) {
  // Holds lower-cased names only; both the lookup and the insertion must lower them, or names
  // differing just in case would be drawn twice.
  std::set<std::string> written;
  for (const SpritePackWriter& other : others)
    for (const std::string& name : other.Names()) written.insert(platform::AsciiLowered(name));
  for (int n = 0; n < AppearanceCatalogue::kDrawingCount; ++n) {
    const AppearanceCatalogue::LoadKind load = AppearanceCatalogue::DrawingEntryOf(n).load;
    for (const std::string& name : CollectEntry(n)) {
      // Inserting also tests: a name shared by two drawings is drawn once, by the load kind of the
      // lower-numbered one.
      if (!written.insert(platform::AsciiLowered(name)).second) continue;
      const FrameLook look = LookOf(name);
      if (load == AppearanceCatalogue::LoadKind::kParts)
        AddPart(parts, name, look);
      else if (load == AppearanceCatalogue::LoadKind::kFrames)
        AddEffect(creatures, name, look);
      else
        AddFigure(creatures, name, look);
    }
  }
}

}  // namespace tools
