#pragma once

#include "tools/SpritePackWriter.h"

namespace tools {

// The object sprites of the demo: one run-length picture for every named
// entry of the object sprite catalogue, drawn by code and standing on its
// tile (its foot on the cell's centre, a shadow under it). Doors are tall
// frames that open over their nine frames, the camp fire, the torches and
// the portal animate over their runs of frames, every other item is a small
// figure in a colour of its own.
void AddDemoObjectArt(SpritePackWriter& pack);

}  // namespace tools
