// mrv-world [game folder]: writes the demo's three world maps, their tile
// lists and the stand-in server's world files ("Server\\Blocking.txt",
// "Hazards.txt", "Portals.txt", "Spawns.txt", "Objects.txt") into a game
// folder (the working directory by default).
#include <cstdio>

#include "platform/files/GameFiles.h"
#include "tools/DemoWorld.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [game folder]\n", argv[0]);
    return 2;
  }
  if (argc == 2) platform::SetGameFolder(argv[1]);
  if (!tools::WriteDemoWorlds()) {
    std::fprintf(stderr, "cannot write the world maps\n");
    return 1;
  }
  return 0;
}
