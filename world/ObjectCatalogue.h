#pragma once

#include <array>
#include <cstdint>
#include <string>

// The catalogue of the items and scenery drawn from the object sprites, one
// per type 0 to 328, and the tables that go with the types: which types
// borrow another type's sprite, the footprint and text offset an item gets,
// the animated items, and the drawing of each creature and effect type.
namespace ObjectCatalogue {

inline constexpr int32_t kSpriteCount = 329;

// The pack name of the sprite of `type`; empty for the types that borrow one
// (0, 131 to 134, 138 to 140, 327) and outside 1 to 328.
std::string SpriteName(int32_t type);

// The entry whose sprite, size and highlight a type shows (mirrored when it
// is not the type itself): 18 -> 41, 130 -> 15, 131 -> 16 and so on.
int32_t SpriteType(int32_t type);

// The highlight an item or scenery object starts with, by sprite type.
int8_t HighlightDefault(int32_t spriteType);

// What an item of a type gets when it is added.
struct ItemParameters {
  int8_t hitTop = 0;
  int8_t hitLeft = 1;
  int8_t hitBottom = 1;
  int8_t hitRight = 1;
  int16_t textOffsetY = -20;
  uint8_t itemFrames = 0;           // consecutive sprites of an animated item
  const char* doorSound = nullptr;  // the door types' sound, by name
};
ItemParameters ItemParametersOf(int32_t type);

// The doors (15 and 130 closed, 16 and 131 open): animated by their own
// counter, and their pictures are never dithered.
inline bool IsDoor(int32_t type) {
  return type == 15 || type == 16 || type == 130 || type == 131;
}

// The transient forms of the creatures (corpses and passing looks): an
// object of such a type is shown for a while, then goes.
inline bool IsTransientType(int32_t type) {
  return (type >= 15001 && type <= 19999) || (type >= 25001 && type <= 29999);
}

// The spell and hit effects.
inline bool IsEffectType(int32_t type) {
  return type >= 30001 && type <= 30026;
}

// The drawing number of a creature or effect type; -1 for types without one.
int8_t DrawingNumberOf(int32_t type);

// The global sounds of the doors: "Open Wooden Door" in entry 0 of the sound
// table, "Close Wooden Door" in entry 1.
inline constexpr const char* kOpenDoorSound = "Open Wooden Door";
inline constexpr const char* kCloseDoorSound = "Close Wooden Door";

}  // namespace ObjectCatalogue

// The highlight every item or scenery object starts with, by its sprite type
// (filled when the object sprites are loaded).
extern std::array<int8_t, ObjectCatalogue::kSpriteCount> ObjectHighlightDefaults;
