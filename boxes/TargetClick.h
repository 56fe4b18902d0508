#pragma once

#include <cstdint>

#include "input/MouseButtons.h"

struct SpellRecord;

// What the box that arms an aiming click hands its callback. It holds
// copies, never a pointer into the player's skill or spell lists, which the
// next list from the server frees while the arm waits for its click.
struct TargetContext {
  uint16_t skillId = 0;     // a skill chosen in the skill box or on the character sheet
  uint8_t selfAllowed = 0;  // 1: the spell may target the player's own figure
};

// A screen rectangle whose four bounds lie outside it.
struct ScreenArea {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  constexpr bool Contains(int32_t x, int32_t y) const {
    return left < x && x < right && top < y && y < bottom;
  }
};

// The player's own figure, which stands in the middle of the view: pixels
// 286 to 349 across and 224 to 281 down.
inline constexpr ScreenArea OwnSpriteArea{285, 223, 350, 282};

// The aiming click of skills and spells that act on a place or a creature:
// the box that offers one arms the left button's next click, and the
// callback, run by the mouse's button reading, picks the target at the
// mouse and sends the use (42) or the cast (32). The click is taken: it
// reaches neither the boxes nor the game view. There is no cancel; a new arm
// replaces the old one.
class TargetClick {
 public:
  // World lock site tags.
  static constexpr int32_t kUnitCellTag = 160;
  static constexpr int32_t kSpellTileTag = 100;

  // The spell unit callbacks: the plain one, and the two that end the
  // target highlight of their object class first.
  enum class SpellClass : uint8_t { Plain = 0, Class1 = 1, Class2 = 2 };

  // Copies the context into the one record every arm points at and arms the
  // left button's click with the callback, which gets that record as its
  // data. Both happen under the record's lock, so a racing arm never pairs
  // one callback with another's context.
  static void Arm(const TargetContext& context, MouseButtonCallback callback);
  // What an armed callback's data holds, copied under its lock; an empty
  // context for data that is not the armed record.
  static TargetContext Context(void* data);

  // The picks, each at the mouse position of the moment.
  // 42 with the tile under the mouse and no target, whatever stands there.
  static void UseSkillOnTile(const TargetContext& context);
  // 42 with the tile under the mouse and the player's own id on the own
  // figure, else the object of the view cell under the mouse; nothing for an
  // empty cell.
  static void UseSkillOnUnit(const TargetContext& context);
  // The object claiming the view cell beside a screen point (the cell
  // ((x + 48) / 32, (y - 8) / 16), the divisions truncated), read under the
  // world lock; 0 for none or a cell outside the view.
  static int32_t UnitInCell(int32_t x, int32_t y);
  // 32 with the player's own id on the own figure when the context allows
  // it, else with the object under the cursor and its tile; nothing without
  // one or once it has left the world list. The class variants first end
  // the target highlight when the spell asks for it.
  static void CastOnUnit(const TargetContext& context, const SpellRecord& spell, SpellClass kind);
  // 32 with the object under the cursor and its tile while it is in the
  // world list, else with the tile under the mouse and no target.
  static void CastOnTile(const SpellRecord& spell);
};
