#pragma once

#include "tools/SpritePackWriter.h"

namespace tools {

// The tile map's art of the demo: every sprite a tile catalogue loader loads,
// drawn by code. Terrain grids are 32 x 16 RAW tiles in their terrain's
// colours, with the cell (c, r) in binary marks on their top row (c at the
// left, r at the right); the other floors are RAW too; the two mask sets
// follow the TransitionMask convention; flat pieces are keyed RAW sprites and
// standing pieces run-length sprites with a shadow, each sized so that its
// foot meets its cell at the offset its first recipe draws it with, and none
// reaching more than 12 cells beyond it. Floors and masks go to `floors`,
// the pieces and the fence to `pieces`.
void AddDemoTileArt(SpritePackWriter& floors, SpritePackWriter& pieces);

}  // namespace tools
