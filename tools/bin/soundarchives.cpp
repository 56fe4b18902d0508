// mrv-soundarchives [--pack-size N] [game folder]: writes the demo's
// compressed sound archives and the marker "Game Files\MD.MD", from which the
// client builds its sound pack on the first run, into a game folder (the
// working directory by default). With --pack-size N the index ends with a
// filler entry so that the built pack is exactly N bytes (76791069 is the
// size the start-up checks).
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files/GameFiles.h"
#include "tools/SoundArchiveWriter.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: mrv-soundarchives [--pack-size N] [game folder]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t packSize = 0;
  std::optional<std::string> folder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pack-size" && i + 1 < argc) {
      char* end = nullptr;
      packSize = std::strtoull(argv[++i], &end, 10);
      if (*end || packSize == 0) return Usage();
    } else if (!folder && arg.rfind("--", 0) != 0) {
      folder = arg;
    } else {
      return Usage();
    }
  }
  if (folder) platform::SetGameFolder(*folder);
  std::vector<tools::ArchiveSound> sounds = tools::DemoArchiveSounds();
  if (packSize) {
    std::optional<tools::ArchiveSound> filler = tools::SoundPackFiller(sounds, packSize);
    if (!filler) {
      std::fprintf(stderr, "the demo's sounds make a pack larger than %llu bytes\n",
                   static_cast<unsigned long long>(packSize));
      return 1;
    }
    sounds.push_back(std::move(*filler));
  }
  if (!tools::WriteSoundArchives(sounds)) {
    std::fprintf(stderr, "cannot write the sound archives\n");
    return 1;
  }
  return 0;
}
