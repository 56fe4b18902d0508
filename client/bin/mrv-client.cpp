// mrv-client WORDS...: the game client. The words, joined by single blanks,
// are the command line the launcher passes; the game folder is the working
// directory. The debugger output of the run goes to the state folder's
// "debug.log".
#include <cstdio>
#include <string>

#include "client/start/WinMain.h"
#include "platform/media/MediaBackends.h"
#include "platform/process/DebugOutput.h"
#include "platform/window/InterruptClose.h"

int main(int argc, char** argv) {
  platform::CloseMainWindowOnInterrupt();
  platform::RegisterMediaBackends();
  if (!platform::OpenDebugLog()) {
    std::fprintf(stderr, "mrv-client: no debug log at %s (not writable, or another copy has it)\n",
                 platform::DebugLogPath().c_str());
  }
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(nullptr, nullptr, commandLine, 1);
}
