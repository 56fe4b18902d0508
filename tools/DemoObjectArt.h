#pragma once

#include <cstdint>
#include <vector>

#include "tools/SpritePackWriter.h"

namespace tools {

// The object sprites of the demo: one run-length picture for every named
// entry of the object sprite catalogue, drawn by code and standing on its
// tile (its foot on the cell's centre, a shadow under it). Doors are tall
// frames that open over their nine frames, the camp fire, the torches and
// the portal animate over their runs of frames, the start kit's items look
// like what they are (below) and every other item is a small
// figure in a colour of its own. Names the tile art already holds (the two
// catalogues share some sprites) are left to it, so that no name is in the
// packs twice.
void AddDemoObjectArt(SpritePackWriter& pack, const std::vector<SpritePackWriter>& others);
// The one sprite of an object type (a type that borrows one has none).
void AddDemoObjectSprite(SpritePackWriter& pack, int32_t type);

// The items of the demo's start kit, drawn as what they are: "Rope", the
// red "Potion 1", the iron "ChainMailHelm" (small enough for a worn slot)
// and "Rings 1" (low enough for the ring slots).
inline constexpr int32_t kDemoRopeType = 142;
inline constexpr int32_t kDemoPotionType = 240;
inline constexpr int32_t kDemoHelmetType = 270;
inline constexpr int32_t kDemoRingType = 176;
inline constexpr int32_t kDemoBeltType = 235;

}  // namespace tools
