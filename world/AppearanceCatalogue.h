#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

// The catalogue of the 78 shared drawings of the creatures, characters,
// missiles and effects (drawing numbers 0 to 77), with the sounds each loads,
// and the per-type set-up that a new creature gets: its sounds, footprint,
// text offset and step divisor.
namespace AppearanceCatalogue {

inline constexpr int32_t kDrawingCount = 78;

enum class LoadKind : uint8_t { kSprite1, kSprite2, kSprite3, kSprite4, kFrames, kParts };

struct Sound {
  uint16_t id;  // index into the global sound table
  const char* name;
};

// A drawing and how it loads. The counts are the load's numeric arguments in
// its own order (LoadSprite2: walk, attack, StAtt, StMov, corpse, kind, StAtt
// frame, StMov frame; LoadSprite3: walk, StMov, corpse, kind, StMov frame;
// LoadSprite4: walk, attack, corpse; LoadSprite1 and LoadFrames: frames).
struct DrawingEntry {
  LoadKind load;
  std::array<int32_t, 8> counts;
  const char* name;  // the set name; none for the paper doll
  std::vector<Sound> sounds;
};
// Entry n, 0 to 77.
const DrawingEntry& DrawingEntryOf(int32_t n);

inline constexpr int16_t kNoTextOffset = INT16_MIN;

// What a creature type gets when it is set up. Sound ids of 0 are none.
struct CreatureSetup {
  int32_t type;
  std::array<int8_t, 4> footprint;  // hitTop, hitLeft, hitBottom, hitRight
  int16_t textOffsetY;              // kNoTextOffset: kept
  std::array<uint16_t, 3> attack;
  std::array<uint16_t, 3> hit;
  std::array<uint16_t, 2> dying;
  uint16_t extraSound;
  int8_t moveDivisor;  // 0: kept
  bool dress;          // a paper-doll character, dressed at set-up
};
// The set-up of a creature type, or null for types without one.
const CreatureSetup* SetupOf(int32_t type);

// The one sound of a spell effect type (30001 to 30026); 0 for other types.
uint16_t EffectSound(int32_t type);

}  // namespace AppearanceCatalogue
