// mrv-cdtracks [game folder]: writes the demo music CD, "Music\Track01.wav"
// to "Music\Track06.wav", into a game folder (the working directory by default).
#include <cstdio>

#include "platform/files/GameFiles.h"
#include "tools/CdTrackWriter.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [game folder]\n", argv[0]);
    return 2;
  }
  if (argc == 2) platform::SetGameFolder(argv[1]);
  if (!tools::WriteCdTracks(tools::DemoCdTracks())) {
    std::fprintf(stderr, "cannot write the music tracks\n");
    return 1;
  }
  return 0;
}
