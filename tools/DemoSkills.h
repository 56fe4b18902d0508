#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/PopulationFiles.h"

// The stand-in server's trainers and spells in the game folder's "Server",
// and the demo's (its skills are the server world's, server/ServerWorldFiles).
// Each file has one line per fact (CR LF), fields apart by one blank, a name
// last, "#" starting a comment line:
//   "Server\\Trainers.txt"
//     trainer ID DX DY POINTS       ID in hexadecimal ("0x..."), standing DX,
//                                   DY tiles from the entry point, with
//                                   POINTS to spend on the known skills
//     trains ABOVE COST             each known skill up to its value + ABOVE,
//                                   at COST gold a point, for the trainer above
//     teaches ID COST FLAG NAME     a skill he teaches for COST (the list
//                                   shows flag 0 apart)
//   "Server\\Spells.txt"           the spells (server/PopulationFiles.h)
namespace demo_skills {

struct Lesson {
  uint16_t skillId;
  uint32_t cost;
  uint8_t flag;
  std::string name;
};

struct Trainer {
  uint32_t trainerId;
  int16_t dx;
  int16_t dy;
  uint16_t points;
  uint16_t aboveValue;
  uint32_t costPerPoint;
  std::vector<Lesson> teaches;
};

using Spell = server_world::SpellKind;
using SpellBook = server_world::SpellBook;

// The demo trainer 0x00010002 beside the entry point, off the walking row.
std::vector<Trainer> DemoTrainers();
// Five spells of five target types at 5 mana each, mana 40 of 60: a light
// on the caster, a fire wall on a tile, a heal, a curse and a fire bolt.
SpellBook DemoSpellBook();

std::string TrainersFileContent(const std::vector<Trainer>& trainers);
// Writes the demo's two files into the game folder; false when one can't
// be written.
bool Write();

}  // namespace demo_skills
