#pragma once

#include "tools/SpritePackWriter.h"

namespace tools {

// The inventory box's picture, drawn by code for the demo: "NewEquipBox"
// (576 x 368, at (64, 0) on the screen) with the wells of the thirteen
// equipment slots around the outline of a body, the carried-items grid with
// its scroll column, the ground and junk grids under their "DROP" and
// "JUNK" buttons, the close button and the seven attribute rows. Each lines
// up with the box's widgets where they stand on the screen.
void AddDemoInventoryArt(SpritePackWriter& pack);

}  // namespace tools
