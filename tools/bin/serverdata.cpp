// mrv-serverdata [game folder]: writes the stand-in server's demo data into
// the folder's "Server" (the working directory by default): its items,
// skills and start, shops, channels and residents.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/files/GameFiles.h"
#include "tools/ServerDataWriters.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [game folder]\n", argv[0]);
    return 2;
  }
  if (argc == 2) {
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    platform::SetGameFolder(argv[1]);
  }
  for (const tools::ServerDataWriter& writer : tools::ServerDataWriters()) {
    if (!writer.write()) {
      std::fprintf(stderr, "cannot write %s\n", writer.what);
      return 1;
    }
  }
  return 0;
}
