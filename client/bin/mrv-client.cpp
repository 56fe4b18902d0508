// mrv-client WORDS...: the game client. The words, joined by single blanks,
// are the command line the launcher passes; the game folder is the working
// directory.
#include <string>

#include "client/WinMain.h"
#include "platform/media/MediaBackends.h"
#include "platform/window/InterruptClose.h"

int main(int argc, char** argv) {
  platform::CloseMainWindowOnInterrupt();
  platform::RegisterMediaBackends();
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(nullptr, nullptr, commandLine, 1);
}
