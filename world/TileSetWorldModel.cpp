/*
 * Defines the global model, bound by default arguments to ThePlayer and TheVisualObjectList.
 */
#include "world/TileSetWorldModel.h"

TileSetWorldModel TheTileSetWorldModel;
