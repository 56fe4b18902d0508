/*
 * Registers wall sets and gives their sprites back. Add makes its checks before it changes the
 * table, then allocates the handle arrays, points the set's ids at it and raises the counts. The
 * sprites are not loaded here; that is left to the set's own Load.
 */
#include "tilemap/CustomWallTable.h"

#include <string>

#include "core/TraceLog.h"
#include "tilemap/TileSetError.h"

void CustomWallTable::Add(TileSet& owner, int32_t baseId, std::string_view name, int32_t variants,
                          int32_t kinds) {
  bool full = WallSetCount >= kMaxSets;
  for (int32_t count : WallGroupCounts) full = full || count >= kMaxSets;
  if (full) {
    TheTraceLog << "NOT ENOUGH CUSTOM [" << WallGroupCounts[CustomWallSet::kCorner] + 1 << ", "
                << WallGroupCounts[CustomWallSet::kPlain] + 1 << ", "
                << WallGroupCounts[CustomWallSet::kDark] + 1 << "]\r\n";
    throw TileSetError("no room for another custom wall set");
  }
  if (variants < 1 || variants > CustomWallSet::kMaxVariants || kinds < 0 ||
      kinds > CustomWallSet::kMaxKinds)
    throw TileSetError("custom wall set " + std::string(name) + ": bad variant or kind count");
  const std::vector<int32_t> roles = CustomWallSet::Roles(kinds);
  // The last role is the highest, so two kinds reach up to baseId + 17.
  if (baseId < 0 || baseId + roles.back() >= kIds)
    throw TileSetError("custom wall set " + std::string(name) + ": ids beyond the table");

  std::array<int32_t, CustomWallSet::kGroupCount> slots{};
  for (int32_t g = 0; g < CustomWallSet::kGroupCount; ++g) slots[g] = WallGroupCounts[g];
  auto set =
      std::make_unique<CustomWallSet>(owner, slots, variants, kinds, baseId, std::string(name));
  // Corners, borders, plain and dark pieces always; the exception groups of its kinds.
  const int32_t usedGroups = CustomWallSet::kException1 + 2 * kinds;
  // Unused exception groups keep a null array in this slot; Pieces and Draw stop at the set's
  // kinds and so do not reach it.
  for (int32_t g = 0; g < usedGroups; ++g) {
    const auto group = static_cast<CustomWallSet::Group>(g);
    WallGroupSlots[g][slots[g]] =
        std::make_unique<SpriteHandle[]>(CustomWallSet::HandleCount(group, variants));
  }
  // The raw pointers stay valid as WallSetList grows, since only the owning pointers move. An id
  // registered before now leads to the new set.
  for (int32_t role : roles) CustomWallSets[baseId + role] = set.get();
  for (int32_t& count : WallGroupCounts) ++count;
  WallSetList.push_back(std::move(set));
  ++WallSetCount;
}

void CustomWallTable::Release() {
  for (const std::unique_ptr<CustomWallSet>& set : WallSetList) set->Release();
}
