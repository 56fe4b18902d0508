#pragma once

#include "server/PopulationFiles.h"
#include "server/ServerWorldFiles.h"

namespace tools {

// The demo's game for the stand-in server ("Server\\Items.txt",
// "Server\\Skills.txt", "Server\\Start.txt"): weapons, armour, rings and
// potions, each shown by an object sprite of the catalogue; a skill of each
// use kind; and a new character's start in the town of the demo surface
// (mrv-world's start) with 100 gold and a kit of a short sword, a rope, a
// potion, a helmet and a ring.
server_world::World DemoServerWorld();
// Writes it into the game folder; false when a file can't be written.
[[nodiscard]] bool WriteDemoServerWorld();

// What lives in it ("Server\\Creatures.txt", "Server\\Npcs.txt"; the spells
// are the demo's spell book): each creature of the demo's spawns fights
// what comes next to it; Tobin stands by the rats' meadow south-east of the
// town, and the watchman on the street carries a torch after dusk.
server_world::Population DemoPopulation();
[[nodiscard]] bool WriteDemoPopulation();
// Where Tobin stands, and the type of the meadow's rat.
inline constexpr server_world::Place kDemoTobin{0, 1616, 1614};
inline constexpr uint16_t kDemoRatType = 20003;

}  // namespace tools
