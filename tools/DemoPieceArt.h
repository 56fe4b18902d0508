#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The pieces of the demo's tile art that stand on a cell or lie on it,
// drawn by what their names say. The cell a piece stands on is the bottom
// right 32 x 16 of its picture (the sizes come from where the recipes draw
// it). Walls are boxes of the cell's ground raised by their height, each
// set in one material (brick, timbered plaster, dungeon blocks, castle
// stone, rock) lit from above: a light top, the face below it in the
// material's own pattern, which runs on from cell to cell; "Dark" pieces
// are the same in shade; windows, doors, arches and torches open or hang in
// the face. Trees, rocks, furniture of wood, things of stone, fires, signs
// and the fence stand with a shadow to their right; rugs, blood, bones,
// chains, paintings and bridges lie flat. Index 0 is transparent, 1 the
// shadow.
std::vector<uint8_t> PiecePixels(const std::string& name, int width, int height, bool flat);

}  // namespace tools
