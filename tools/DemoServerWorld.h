#pragma once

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
bool WriteDemoServerWorld();

}  // namespace tools
