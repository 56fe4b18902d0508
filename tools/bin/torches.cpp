// mrv-torches FILE: writes the table of the dungeon torches (the rows of
// world/DungeonTorches.inc).
#include <cstdio>
#include <fstream>

#include "tools/DungeonTorchTable.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << tools::DungeonTorchTableText(tools::GenerateDungeonTorches());
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
