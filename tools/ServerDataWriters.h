#pragma once

#include <vector>

namespace tools {

// A writer of the stand-in server's demo data into the game folder: what
// it writes, and the call, false when it can't.
struct ServerDataWriter {
  const char* what;
  bool (*write)();
};

// Every writer of the server's demo data, which mrv-serverdata runs in
// order; a new file of the server's is one more line here.
const std::vector<ServerDataWriter>& ServerDataWriters();

}  // namespace tools
