// mrv-scramble <plain file> <pack file>: writes the plain file's bytes
// scrambled as the packs are, so the game's pack reader reads them back.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "graphics/packs/ScrambledFileWriter.h"
#include "platform/files/GameFiles.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <plain file> <pack file>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  const std::vector<uint8_t> plain((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  // The writer works inside a game folder: the output's own folder.
  const std::filesystem::path out = std::filesystem::absolute(argv[2]);
  platform::SetGameFolder(out.parent_path().string());
  if (!ScrambledFileWriter::WriteFile(out.filename().string(), plain)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
