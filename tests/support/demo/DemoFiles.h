#pragma once

#include <string>

namespace testing_support {

// The demo's game files for a test, by the tools' writers. Each writer runs
// once for a build of the test program: what it wrote is kept in the build
// folder and copied into the game folder by every later call, in this
// process or in another. ctest runs each test in a process of its own, and
// the writers take seconds, many times that under the sanitizers.

// The files `writer` writes into the game folder, kept under `name` (one
// name for one writer); false when the writer fails or a copy does.
[[nodiscard]] bool WriteOnce(const std::string& name, bool (*writer)());

// The writers of tools/ that tests use most, written once.
[[nodiscard]] bool WriteDemoSpritePacks();
[[nodiscard]] bool WriteDemoWorlds();
[[nodiscard]] bool WriteDemoPictures();
// The demo's pictures, sprite packs and sound pack (WriteDemoClientGame).
[[nodiscard]] bool WriteDemoClientGameOnce();
// Every writer of the server's demo data (tools::ServerDataWriters).
[[nodiscard]] bool WriteDemoServerData();

}  // namespace testing_support
