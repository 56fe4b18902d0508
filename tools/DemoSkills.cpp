/*
 * Builds the demo's trainer and spell book and writes each as a text file of its own.
 */
#include "tools/DemoSkills.h"

#include <optional>
#include <string>

#include "platform/files/GameFiles.h"

namespace demo_skills {

std::vector<server_world::Trainer> DemoTrainers() {
  // Skills 5 and 6 are the two in the world's table that a new character lacks.
  return {{0x00010002, -2, -2, 3, 5, 10, {{5, 50, 1, "Herbalism"}, {6, 80, 0, "Lockpicking"}}}};
}

// The leading 40 and 60 repeat the start's mana and maximum.
server_world::SpellBook DemoSpellBook() {
  // Id, target type, mana, range, effect, damage (negative: heals), name.
  return {40,
          60,
          {{10, 5, 5, 0, 30001, 0, "Light"},
           {11, 6, 5, 8, 30005, 3, "Firewall"},
           {12, 0, 5, 8, 30018, -15, "Heal"},
           {13, 7, 5, 8, 30015, 2, "Curse"},
           {14, 1, 5, 8, 30002, 6, "Bolt"}}};
}

bool Write() {
  const std::optional<std::string> trainers = server_world::FormatTrainers(DemoTrainers());
  const std::optional<std::string> spells = server_world::FormatSpells(DemoSpellBook());
  // Stops at the first failure, so the trainers' file may be written without the spells'.
  return trainers && spells && platform::CreateGameFolder("Server") &&
         platform::WriteGameFile(server_world::kTrainersFile, *trainers) &&
         platform::WriteGameFile(server_world::kSpellsFile, *spells);
}

}  // namespace demo_skills
