#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/VideoSurface.h"
#include "platform/video/VideoTypes.h"

class SpriteHandle;
class TileSet;

// A named family of wall sprites (corners, borders, plain and dark pieces and
// up to five kinds of exception pieces) registered on a run of tile ids from
// a base id; a tile id of the set is drawn by its role, id - base id. The
// sprites live in the owner's wall groups (CustomWallTable::WallGroupSlots).
class CustomWallSet {
 public:
  // The wall groups, in the order of every set's slots.
  enum Group : int32_t {
    kCorner,
    kBorder,
    kPlain,
    kDark,
    kException1,
    kException1Dark,
    kException2,
    kException2Dark,
    kException3,
    kException3Dark,
    kException4,
    kException4Dark,
    kException5,
    kException5Dark,
    kGroupCount
  };
  static constexpr int32_t kMaxVariants = 3;  // names exist for three variants
  static constexpr int32_t kMaxKinds = 5;
  static constexpr int32_t kRoleCount = 24;  // roles 0 to 23 (10 to 13 unused)
  static constexpr size_t kMaxNameLength = 99;

  // One sprite of the set: its group, its handle in the group's slot, its name.
  struct Piece {
    Group group;
    int32_t handle;
    std::string name;
  };

  CustomWallSet(TileSet& owner, std::array<int32_t, kGroupCount> slots, int32_t variants,
                int32_t kinds, int32_t baseId, std::string name);

  // The roles the set registers ids for: 0 to 9, and two per exception kind.
  static std::vector<int32_t> Roles(int32_t kinds);
  // Handles a group's slot holds: 4 for corners and borders, else one per variant.
  static int32_t HandleCount(Group group, int32_t variants);

  // The sprites of a set of that name and counts, in the order Load loads them.
  static std::vector<Piece> Pieces(const std::string& name, int32_t variants, int32_t kinds);
  std::vector<Piece> Pieces() const { return Pieces(name_, variants_, kinds_); }
  // Where a role's piece is drawn, relative to the cell's (x, y).
  static void RoleOffset(int32_t role, int32_t variants, int32_t& dx, int32_t& dy);
  // Loads every piece; pieces already loaded cost only the call. Throws when
  // the packs lack a name.
  void Load();
  // Gives its sprites back; the next Load takes them again.
  void Release();
  // Draws the role of `id` at (x, y) for the cell in visible-buffer column
  // `column`; the word is passed on unread. Returns the sprite draw's result,
  // or the role for roles that draw nothing. Throws when the piece to draw
  // was never loaded.
  int32_t Draw(int32_t id, int32_t x, int32_t y, const platform::Rect* clip, uint16_t word,
               const platform::Rect* wrap, platform::VideoSurface* target, int32_t column);

  const std::array<int32_t, kGroupCount>& Slots() const { return slots_; }
  int32_t Variants() const { return variants_; }
  int32_t Kinds() const { return kinds_; }
  int32_t BaseId() const { return baseId_; }
  const std::string& Name() const { return name_; }

 private:
  SpriteHandle& Handle(Group group, int32_t handle) const;

  TileSet& owner_;
  std::array<int32_t, kGroupCount> slots_;
  int32_t variants_;
  int32_t kinds_;
  int32_t baseId_;
  std::string name_;
};
