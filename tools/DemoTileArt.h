#pragma once

#include "tools/SpritePackWriter.h"

namespace tools {

// The tile map's art of the demo: every sprite a tile catalogue loader loads,
// drawn by code. Terrain grids and the other floors are 32 x 16 RAW tiles
// (tools/DemoTerrainArt.h); the two mask sets follow the TransitionMask
// convention; flat pieces are keyed RAW sprites and standing pieces
// run-length sprites with a shadow (tools/DemoPieceArt.h), each sized so that
// its foot meets its cell at the offset its first recipe draws it with, and
// none reaching more than 12 cells beyond it. Floors and masks go to
// `floors`, the pieces and the fence to `pieces`.
void AddDemoTileArt(SpritePackWriter& floors, SpritePackWriter& pieces);

}  // namespace tools
