#include "tools/DemoSkills.h"

#include "platform/files/GameFiles.h"

namespace demo_skills {

std::vector<server_world::Trainer> DemoTrainers() {
  return {{0x00010002, -2, -2, 3, 5, 10, {{5, 50, 1, "Herbalism"}, {6, 80, 0, "Lockpicking"}}}};
}

server_world::SpellBook DemoSpellBook() {
  return {40,
          60,
          {{10, 5, 5, "Light"},
           {11, 6, 5, "Firewall"},
           {12, 0, 5, "Heal"},
           {13, 7, 5, "Curse"},
           {14, 1, 5, "Bolt"}}};
}

bool Write() {
  const std::optional<std::string> trainers = server_world::FormatTrainers(DemoTrainers());
  const std::optional<std::string> spells = server_world::FormatSpells(DemoSpellBook());
  return trainers && spells && platform::CreateGameFolder("Server") &&
         platform::WriteGameFile(server_world::kTrainersFile, *trainers) &&
         platform::WriteGameFile(server_world::kSpellsFile, *spells);
}

}  // namespace demo_skills
