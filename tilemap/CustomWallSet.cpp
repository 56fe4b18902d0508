/*
 * Maps a tile id to one of a wall set's sprites and draws it: id less base id gives the role, and
 * the role picks a group and a handle. Pieces lists the same group and handle pairs with their
 * sprite names, and Load and Release walk that list. The handles themselves belong to the owner's
 * wall groups, reached through this set's slot numbers, so those arrays must be allocated before
 * Load, Release or Draw runs.
 */
#include "tilemap/CustomWallSet.h"

#include "core/IntegerMath.h"
#include "graphics/SpriteHandle.h"
#include "tilemap/TileSet.h"
#include "tilemap/TileSetError.h"

namespace {

constexpr const char* kCornerSuffixes[4] = {"Corner", "Corner2", "CornerN", "CornerV"};
constexpr const char* kBorderSuffixes[4] = {"Border1 1", "Border2 1", "Border1Dark 1",
                                            "Border2Dark 1"};

// The name of handle `handle` of a variant group: " 1", "Dark 2", "Exception3Dark 1" ...
std::string VariantSuffix(CustomWallSet::Group group, int32_t handle) {
  std::string stem;
  if (group == CustomWallSet::kDark) {
    stem = "Dark";
  } else if (group >= CustomWallSet::kException1) {
    // Exception groups come in pairs of normal and dark: group 9 gives (9 - 4) / 2 + 1 = 3 and an
    // odd remainder, hence "Exception3Dark".
    const int32_t kind = (group - CustomWallSet::kException1) / 2 + 1;
    stem = "Exception" + std::to_string(kind);
    if ((group - CustomWallSet::kException1) % 2 == 1) stem += "Dark";
  }
  return stem + " " + std::to_string(handle + 1);
}

std::string Suffix(CustomWallSet::Group group, int32_t handle) {
  if (group == CustomWallSet::kCorner) return kCornerSuffixes[handle];
  if (group == CustomWallSet::kBorder) return kBorderSuffixes[handle];
  return VariantSuffix(group, handle);
}

// Inverse of the arithmetic in VariantSuffix; kinds count from 1, so kind 3 dark is 4 + 2 * 2 + 1
// = 9.
CustomWallSet::Group ExceptionGroup(int32_t kind, bool dark) {
  return static_cast<CustomWallSet::Group>(CustomWallSet::kException1 + 2 * (kind - 1) +
                                           (dark ? 1 : 0));
}

}  // namespace

CustomWallSet::CustomWallSet(TileSet& owner, std::array<int32_t, kGroupCount> slots,
                             int32_t variants, int32_t kinds, int32_t baseId, std::string name)
    : owner_(owner),
      slots_(slots),
      variants_(variants),
      kinds_(kinds),
      baseId_(baseId),
      name_(std::move(name)) {}

std::vector<int32_t> CustomWallSet::Roles(int32_t kinds) {
  std::vector<int32_t> roles;
  for (int32_t role = 0; role <= 9; ++role) roles.push_back(role);
  // Kind k takes roles 12 + 2k and 13 + 2k, so kind 1 has 14 and 15, and kind 5 has 22 and 23. The
  // list stays ascending, which CustomWallTable::Add relies on when it takes the last role as the
  // highest.
  for (int32_t k = 1; k <= kinds && k <= kMaxKinds; ++k) {
    roles.push_back(12 + 2 * k);
    roles.push_back(13 + 2 * k);
  }
  return roles;
}

int32_t CustomWallSet::HandleCount(Group group, int32_t variants) {
  return group == kCorner || group == kBorder ? 4 : variants;
}

std::vector<CustomWallSet::Piece> CustomWallSet::Pieces(const std::string& name, int32_t variants,
                                                        int32_t kinds) {
  std::vector<Group> groups = {kCorner, kBorder, kPlain, kDark};
  for (int32_t k = 1; k <= kinds; ++k) {
    groups.push_back(ExceptionGroup(k, false));
    groups.push_back(ExceptionGroup(k, true));
  }
  std::vector<Piece> pieces;
  for (Group group : groups) {
    for (int32_t h = 0; h < HandleCount(group, variants); ++h) {
      std::string full = name + Suffix(group, h);
      // The cut falls on the end of the full name, so the suffix is what gets shortened first.
      if (full.size() > kMaxNameLength) full.resize(kMaxNameLength);
      pieces.push_back({group, h, std::move(full)});
    }
  }
  return pieces;
}

void CustomWallSet::Load() {
  // Nothing is undone when a load throws, so pieces loaded before it stay loaded until Release.
  for (const Piece& piece : Pieces())
    owner_.Graphics().LoadSprite(Handle(piece.group, piece.handle), piece.name);
}

void CustomWallSet::Release() {
  for (const Piece& piece : Pieces()) Handle(piece.group, piece.handle).Release();
}

SpriteHandle& CustomWallSet::Handle(Group group, int32_t handle) const {
  return owner_.Walls.WallGroupSlots[group][slots_[group]][handle];
}

void CustomWallSet::RoleOffset(int32_t role, int32_t variants, int32_t& dx, int32_t& dy) {
  // Integer division makes h 0 for one or two variants and 1 for three. With three, role 0 moves
  // by (-32, 16), role 1 by (0, -16), roles 2 and 3 by (-32, -16); all other roles stay at the
  // cell.
  const int32_t h = (variants - 1) / 2;
  dx = role == 0 || role == 2 || role == 3 ? -32 * h : 0;
  dy = role == 0 ? 16 * h : (role >= 1 && role <= 3 ? -16 * h : 0);
}

int32_t CustomWallSet::Draw(int32_t id, int32_t x, int32_t y, const platform::Rect* clip,
                            uint16_t word, const platform::Rect* wrap,
                            platform::VideoSurface* target, int32_t column) {
  const int32_t role = id - baseId_;
  // The variant follows the sum of player position and column, so it repeats every variants_
  // columns. The sum can be negative near the world's edge, and the floor modulo keeps it a valid
  // handle: player 0, column 30 and three variants give -5, hence 1. The 64-bit sum cannot
  // overflow.
  const int32_t variant = static_cast<int32_t>(
      FloorModulo(static_cast<int64_t>(owner_.WorldModel().PlayerX()) + column - 35, variants_));
  Group group = kCorner;
  int32_t handle = 0;
  // Corner and border handles index the suffix tables and do not follow role order: role 0 draws
  // "CornerN", role 1 "Corner", role 6 "Border2Dark 1". Changing the order of a table changes what
  // these roles show.
  switch (role) {
    case 0:
      handle = 2;
      break;
    case 1:
      handle = 0;
      break;
    case 2:
      handle = 1;
      break;
    case 3:
      handle = 3;
      break;
    case 4:
      group = kDark, handle = variant;
      break;
    case 5:
      group = kPlain, handle = variant;
      break;
    case 6:
      group = kBorder, handle = 3;
      break;
    case 7:
      group = kBorder, handle = 1;
      break;
    case 8:
      group = kBorder, handle = 0;
      break;
    case 9:
      group = kBorder, handle = 2;
      break;
    default: {
      const int32_t kind = (role - 12) / 2;
      // Roles 10 to 13, and exception kinds the set does not have, draw nothing.
      if (role < 14 || role >= kRoleCount || kind > kinds_) return role;
      // Even roles are the dark half of a pair, as role 4 is against role 5: role 16 is kind 2
      // dark, role 17 kind 2 normal.
      group = ExceptionGroup(kind, role % 2 == 0);
      handle = variant;
    }
  }
  SpriteHandle& sprite = Handle(group, handle);
  if (!sprite.IsLoaded())
    throw TileSetError("wall set " + name_ + ": piece" + Suffix(group, handle) + " not loaded");
  int32_t dx = 0, dy = 0;
  RoleOffset(role, variants_, dx, dy);
  TileDrawTarget on{clip, word, wrap, target};
  return owner_.Graphics().DrawSprite(sprite, x + dx, y + dy, on, false, 0);
}
