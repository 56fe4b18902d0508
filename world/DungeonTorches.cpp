/*
 * Defines the torch rows from an included list; a shorter list would leave zeroed rows at the end.
 */
#include "world/DungeonTorches.h"

const std::array<DungeonTorchRow, 653> DungeonTorches = {{
#include "world/DungeonTorches.inc"
}};
