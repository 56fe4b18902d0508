// mrv-soundpack [game folder]: writes the generated sound pack
// "Game Files\MRVGameFile.vsb" into a game folder (the working directory by default).
#include <cstdio>
#include <string>

#include "platform/files/GameFiles.h"
#include "tools/DemoSounds.h"
#include "tools/SoundPackWriter.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [game folder]\n", argv[0]);
    return 2;
  }
  if (argc == 2) platform::SetGameFolder(argv[1]);
  if (!platform::CreateGameFolder("Game Files")) {
    std::fprintf(stderr, "cannot make the Game Files folder\n");
    return 1;
  }
  if (!tools::WriteSoundPack(tools::DemoSounds())) {
    std::fprintf(stderr, "cannot write the sound pack\n");
    return 1;
  }
  return 0;
}
