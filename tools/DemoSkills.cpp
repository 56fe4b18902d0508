#include "tools/DemoSkills.h"

#include <cstdio>
#include <optional>

#include "platform/files/GameFiles.h"

namespace demo_skills {

namespace {

std::string Hex(uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", id);
  return text;
}

template <class... Fields>
std::string Line(const Fields&... fields) {
  std::string line;
  ((line += (line.empty() ? "" : " ") + fields), ...);
  return line + "\r\n";
}

std::string N(uint32_t v) {
  return std::to_string(v);
}

}  // namespace

std::vector<Trainer> DemoTrainers() {
  return {{0x00010002, -2, -2, 3, 5, 10, {{5, 50, 1, "Herbalism"}, {6, 80, 0, "Lockpicking"}}}};
}

SpellBook DemoSpellBook() {
  // Id, target type, mana, range, effect, damage (negative: heals), name.
  return {40,
          60,
          {{10, 5, 5, 0, 30001, 0, "Light"},
           {11, 6, 5, 8, 30005, 3, "Firewall"},
           {12, 0, 5, 8, 30018, -15, "Heal"},
           {13, 7, 5, 8, 30015, 2, "Curse"},
           {14, 1, 5, 8, 30002, 6, "Fire Bolt"}}};
}

std::string TrainersFileContent(const std::vector<Trainer>& trainers) {
  std::string file = "# trainer ID DX DY POINTS, then how he trains and what he teaches\r\n";
  for (const Trainer& t : trainers) {
    file += Line(std::string("trainer"), Hex(t.trainerId), std::to_string(t.dx),
                 std::to_string(t.dy), N(t.points));
    file += Line(std::string("trains"), N(t.aboveValue), N(t.costPerPoint));
    for (const Lesson& l : t.teaches)
      file += Line(std::string("teaches"), N(l.skillId), N(l.cost), N(l.flag), l.name);
  }
  return file;
}

bool Write() {
  const std::optional<std::string> spells = server_world::FormatSpells(DemoSpellBook());
  return spells && platform::CreateGameFolder("Server") &&
         platform::WriteGameFile("Server\\Trainers.txt", TrainersFileContent(DemoTrainers())) &&
         platform::WriteGameFile(server_world::kSpellsFile, *spells);
}

}  // namespace demo_skills
