#pragma once

// The stand-in server's demo game in the fuzz game folder, written by the
// tools' writers once a process, as mrv-serverdata and mrv-world write it.
#include "fuzz/FuzzSupport.h"
#include "server/ServerWorldFiles.h"
#include "tools/DemoWorld.h"
#include "tools/ServerDataWriters.h"

namespace fuzzing {

// The server's files only (its items to its residents, and the ground).
inline void WriteDemoServerFiles() {
  static const bool written = [] {
    UseFuzzFolders();
    for (const tools::ServerDataWriter& writer : tools::ServerDataWriters())
      if (!writer.write()) Fail(writer.what);
    if (!server_world::WriteGround(tools::DemoGround())) Fail("the demo's ground");
    return true;
  }();
  (void)written;
}

// Those and the three worlds' maps.
inline void WriteDemoServerFolder() {
  static const bool written = [] {
    WriteDemoServerFiles();
    if (!tools::WriteDemoWorlds()) Fail("the demo's worlds");
    return true;
  }();
  (void)written;
}

}  // namespace fuzzing
