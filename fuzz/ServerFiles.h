#pragma once

// The stand-in server's game files, by the reader that reads them together:
// an input's first byte picks one file of its reader, the rest is that
// file's text, and the other files are the demo's, as the tools write them.
// A refusal names its reason; what a reader takes, written again by its
// writers, reads back the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/DemoServerFolder.h"
#include "fuzz/FuzzSupport.h"
#include "server/PopulationFiles.h"
#include "server/ServerSocietyFiles.h"
#include "server/ServerWorldFiles.h"
#include "tools/DemoServerWorld.h"

namespace fuzzing {

// The demo's texts of the files, in order.
inline std::vector<std::string> DemoServerTexts(const std::vector<const char*>& files) {
  WriteDemoServerFiles();
  std::vector<std::string> texts;
  std::string error;
  if (!server_world::ReadServerTexts(files, texts, &error)) Fail(error.c_str());
  return texts;
}

// One reader's files and its check over their texts.
struct ServerFileFamily {
  std::vector<const char*> files;
  // Reads the texts, the picked file's reader only where the family has two.
  void (*check)(const std::vector<std::string>& texts, size_t picked);
};

namespace server_files {

inline const server_world::World& DemoWorld() {
  static const server_world::World* world = new server_world::World(tools::DemoServerWorld());
  return *world;
}

// A refusal without its reason, or a take the writers do not give back.
inline void CheckRefusal(bool taken, const std::string& error) {
  if (!taken && error.empty()) Fail("a file was refused without a reason");
}

template <class Record>
void CheckSame(const Record& taken, const Record& again) {
  if (!(taken == again)) Fail("what was read, written again, reads otherwise");
}

inline const std::string& Written(const std::optional<std::string>& text) {
  if (!text) Fail("what was read cannot be written again");
  return *text;
}

inline void CheckWorld(const std::vector<std::string>& t) {
  server_world::World world;
  std::string error;
  const bool taken = server_world::ParseWorld(t[0], t[1], t[2], world, &error);
  CheckRefusal(taken, error);
  if (!taken) return;
  server_world::World again;
  if (!server_world::ParseWorld(Written(server_world::FormatItems(world.items)),
                                Written(server_world::FormatSkills(world.skills)),
                                Written(server_world::FormatStart(world.start)), again, &error))
    Fail(("what was read, written again, is refused: " + error).c_str());
  CheckSame(world, again);
}

inline void CheckGround(const std::vector<std::string>& t) {
  server_world::Ground ground;
  std::string error;
  const bool taken = server_world::ParseGround(t[3], t[4], t[5], t[6], t[7], ground, &error);
  CheckRefusal(taken, error);
  if (!taken) return;
  server_world::Ground again;
  if (!server_world::ParseGround(Written(server_world::FormatBlocking(ground.blocking)),
                                 Written(server_world::FormatHazards(ground.hazards)),
                                 Written(server_world::FormatPortals(ground.portals)),
                                 Written(server_world::FormatSpawns(ground.spawns)),
                                 Written(server_world::FormatObjects(ground.objects)), again,
                                 &error))
    Fail(("what was read, written again, is refused: " + error).c_str());
  CheckSame(ground, again);
}

inline void CheckPopulation(const std::vector<std::string>& t) {
  server_world::Population population;
  std::string error;
  const bool taken =
      server_world::ParsePopulation(t[0], t[1], t[2], DemoWorld(), population, &error);
  CheckRefusal(taken, error);
  if (!taken) return;
  server_world::Population again;
  if (!server_world::ParsePopulation(Written(server_world::FormatCreatures(population.creatures)),
                                     Written(server_world::FormatNpcs(population.npcs)),
                                     Written(server_world::FormatSpells(population.spells)),
                                     DemoWorld(), again, &error))
    Fail(("what was read, written again, is refused: " + error).c_str());
  CheckSame(population, again);
}

inline void CheckSociety(const std::vector<std::string>& t) {
  server_world::Society society;
  std::string error;
  const bool taken =
      server_world::ParseSociety(t[0], t[1], t[2], t[3], DemoWorld(), society, &error);
  CheckRefusal(taken, error);
  if (!taken) return;
  server_world::Society again;
  if (!server_world::ParseSociety(Written(server_world::FormatShops(society.shops)),
                                  Written(server_world::FormatTrainers(society.trainers)),
                                  Written(server_world::FormatChannels(society.channels)),
                                  Written(server_world::FormatResidents(society.residents)),
                                  DemoWorld(), again, &error))
    Fail(("what was read, written again, is refused: " + error).c_str());
  CheckSame(society, again);
}

}  // namespace server_files

// The items, skills and start, then the walking files.
inline const ServerFileFamily& WorldFiles() {
  static const ServerFileFamily family{
      {server_world::kItemsFile, server_world::kSkillsFile, server_world::kStartFile,
       server_world::kBlockingFile, server_world::kHazardsFile, server_world::kPortalsFile,
       server_world::kSpawnsFile, server_world::kObjectsFile},
      [](const std::vector<std::string>& t, size_t picked) {
        if (picked < 3)
          server_files::CheckWorld(t);
        else
          server_files::CheckGround(t);
      }};
  return family;
}

inline const ServerFileFamily& PopulationFiles() {
  static const ServerFileFamily family{
      {server_world::kCreaturesFile, server_world::kNpcsFile, server_world::kSpellsFile},
      [](const std::vector<std::string>& t, size_t) { server_files::CheckPopulation(t); }};
  return family;
}

inline const ServerFileFamily& SocietyFiles() {
  static const ServerFileFamily family{
      {server_world::kShopsFile, server_world::kTrainersFile, server_world::kChannelsFile,
       server_world::kResidentsFile},
      [](const std::vector<std::string>& t, size_t) { server_files::CheckSociety(t); }};
  return family;
}

// One input through a family's reader (a target reads one family).
inline void ReadServerFiles(const ServerFileFamily& family, const uint8_t* data, size_t size) {
  static const std::vector<std::string>* demo =
      new std::vector<std::string>(DemoServerTexts(family.files));
  if (size == 0) return;
  std::vector<std::string> texts = *demo;
  const size_t picked = data[0] % family.files.size();
  texts[picked].assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  family.check(texts, picked);
}

}  // namespace fuzzing
