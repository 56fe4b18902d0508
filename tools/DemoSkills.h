#pragma once

#include <vector>

#include "server/PopulationFiles.h"
#include "server/ServerSocietyFiles.h"

// The demo's trainer and spells in the stand-in server's
// "Server\\Trainers.txt" (its format is server/ServerSocietyFiles.h) and
// "Server\\Spells.txt" (server/PopulationFiles.h); the skills are the server
// world's.
namespace demo_skills {

// The demo trainer 0x00010002 beside the start, off the walking row: 3
// points a lesson, each known skill 5 above its value at 10 gold a point,
// and he teaches Herbalism and Lockpicking (shown apart).
std::vector<server_world::Trainer> DemoTrainers();
// Five spells of five target types at 5 mana each, mana 40 of 60: a light
// on the caster, a fire wall on a tile, a heal, a curse and a fire bolt.
server_world::SpellBook DemoSpellBook();

// Writes the demo's two files into the game folder; false when one can't
// be written.
[[nodiscard]] bool Write();

}  // namespace demo_skills
