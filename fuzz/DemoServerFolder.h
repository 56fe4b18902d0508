#pragma once

// The stand-in server's demo game in the fuzz game folder, written by the
// tools' writers once a process, as mrv-serverdata and mrv-world write it.
#include <optional>
#include <string>
#include <utility>

#include "fuzz/FuzzSupport.h"
#include "server/PopulationFiles.h"
#include "server/ServerSocietyFiles.h"
#include "server/ServerWorldFiles.h"
#include "server/WorldTerrain.h"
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

// The folder read as mrv-server reads it, once.
struct DemoServerGame {
  server_world::World world;
  server_world::Ground ground;
  server_world::Terrain terrain;
  server_world::Population population;
  server_world::Society society;
};

inline const DemoServerGame& ReadDemoServerGame() {
  static const DemoServerGame* demo = [] {
    WriteDemoServerFolder();
    std::string error;
    std::optional<server_world::World> world = server_world::ReadWorld(&error);
    std::optional<server_world::Ground> ground =
        world ? server_world::ReadGround(&error) : std::nullopt;
    std::optional<server_world::Terrain> terrain =
        ground ? server_world::ReadTerrain(*ground, &error) : std::nullopt;
    std::optional<server_world::Population> population =
        terrain ? server_world::ReadPopulation(*world, &error) : std::nullopt;
    std::optional<server_world::Society> society =
        population ? server_world::ReadSociety(*world, &error) : std::nullopt;
    if (!society) Fail(("the demo folder: " + error).c_str());
    return new DemoServerGame{std::move(*world), std::move(*ground), std::move(*terrain),
                              std::move(*population), std::move(*society)};
  }();
  return *demo;
}

}  // namespace fuzzing
