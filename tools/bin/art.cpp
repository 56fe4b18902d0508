// mrv-art [game folder]: writes the generated pictures ("ISP.PCX", the help
// pages) and the seven sprite packs into a game folder (the working directory
// by default).
#include <cstdio>

#include "platform/files/GameFiles.h"
#include "tools/DemoArt.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [game folder]\n", argv[0]);
    return 2;
  }
  if (argc == 2) platform::SetGameFolder(argv[1]);
  if (!tools::WriteDemoPictures()) {
    std::fprintf(stderr, "cannot write the pictures\n");
    return 1;
  }
  if (!tools::WriteDemoSpritePacks()) {
    std::fprintf(stderr, "cannot write the sprite packs\n");
    return 1;
  }
  return 0;
}
