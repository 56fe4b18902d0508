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
// What a client's start reads after the login: the demo's pictures, sprite
// packs and sound pack, the last at the size the start requires (what the
// sounds leave over is a hole).
[[nodiscard]] bool WriteDemoClientGame();
// Every file of the server's demo data (tools::ServerDataWriters).
[[nodiscard]] bool WriteDemoServerData();
// The server's demo data and its walking files, as an in-process game reads
// them.
[[nodiscard]] bool WriteDemoServerGame();

}  // namespace testing_support
