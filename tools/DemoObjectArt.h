#pragma once

#include <vector>

#include "tools/SpritePackWriter.h"

namespace tools {

// The object sprites of the demo: one run-length picture for every named
// entry of the object sprite catalogue, drawn by code and standing on its
// tile (its foot on the cell's centre, a shadow under it). Doors are tall
// frames that open over their nine frames, the camp fire, the torches and
// the portal animate over their runs of frames, every other item is a small
// figure in a colour of its own. Names the tile art already holds (the two
// catalogues share some sprites) are left to it, so that no name is in the
// packs twice.
void AddDemoObjectArt(SpritePackWriter& pack, const std::vector<SpritePackWriter>& others);

}  // namespace tools
