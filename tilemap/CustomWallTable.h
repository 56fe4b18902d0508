#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "graphics/SpriteHandle.h"
#include "tilemap/CustomWallSet.h"
#include "tilemap/TileCatalogue.h"

class TileSet;

// The tile set's custom wall sets: the sets, the ids they are registered on
// and the wall groups their sprites live in.
//
// What holds: WallSetCount sets are in WallSetList, and every group's count
// in WallGroupCounts equals it (a set takes the slot of its number in every
// group, corners to dark pieces always, the exception groups of its kinds
// with handles). CustomWallSets[id] is the set registered on id, or null.
// The last slot of a group is never used: at most kMaxSets sets.
struct CustomWallTable {
  static constexpr int32_t kIds = TileCatalogue::kTileIds;
  static constexpr int32_t kGroupSlots = 10;
  static constexpr int32_t kMaxSets = kGroupSlots - 1;

  std::array<CustomWallSet*, kIds> CustomWallSets{};
  std::vector<std::unique_ptr<CustomWallSet>> WallSetList;
  int32_t WallSetCount = 0;
  // The sprites of the wall sets: per group, per set's slot, its handles.
  std::array<std::array<std::unique_ptr<SpriteHandle[]>, kGroupSlots>, CustomWallSet::kGroupCount>
      WallGroupSlots;
  std::array<int32_t, CustomWallSet::kGroupCount> WallGroupCounts{};

  // Registers a set on ids baseId to baseId + 9 and two per exception kind;
  // variants is 1 to 3, kinds 0 to 5. Throws TileSetError, registering
  // nothing, for a set past kMaxSets (traced "NOT ENOUGH CUSTOM"), a bad
  // count or ids beyond the table.
  void Add(TileSet& owner, int32_t baseId, std::string_view name, int32_t variants, int32_t kinds);
  // Gives back every set's sprites; their next loads take them again.
  void Release();
};
