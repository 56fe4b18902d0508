#pragma once

#include <functional>
#include <string>
#include <vector>

// Starting another program (ShellExecute's stand-in). The program gets its
// words as an argument vector and never passes through a shell, so nothing
// in them is read as a redirection, a second command or a substitution.
namespace platform {

struct ProgramRun {
  // A name looked up on PATH, or a host path.
  std::string program;
  // The words after the program's own name.
  std::vector<std::string> arguments;
  // The game file that receives the program's standard output, replaced;
  // empty for none.
  std::string outputGamePath;
};

// Starts the program and does not wait for it; it inherits no descriptor
// but its standard ones (no sockets, no instance lock). False when it could
// not be started (not found, the output file could not be made).
[[nodiscard]] bool RunProgram(const ProgramRun& run);

// Tests: replaces what RunProgram starts; an empty function puts the real
// start back. Returns the replaced one.
using ProgramRunner = std::function<bool(const ProgramRun& run)>;
ProgramRunner SetProgramRunner(ProgramRunner runner);

}  // namespace platform
