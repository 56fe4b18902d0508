#pragma once

#include <cstdint>

// The exported (dynamic) functions of a program image loaded in memory, read
// from the image itself. Safe to call inside a fault handler.
namespace platform {

struct ExportedNeighbours {
  bool foundBelow = false;
  uint64_t belowStart = 0;
  char belowName[64] = {};
  bool foundAbove = false;
  uint64_t aboveStart = 0;
  char aboveName[64] = {};
};

// The nearest exported function starting below `address` and the nearest
// starting at or above it, in the image whose first byte is at `imageBase`. A
// function that begins with a relative jump counts at the jump's target. Names
// are cut at 63 characters. False when no image header is there.
bool FindExportedNeighbours(uint64_t imageBase, uint64_t address, ExportedNeighbours& out);

}  // namespace platform
