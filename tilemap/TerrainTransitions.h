#pragma once

// The terrain transitions, the one table both the tile catalogue (which
// sprites a transition id loads) and the drawing recipes (how it blends
// them) read. A transition is a family of 32 ids, taken in ascending order
// as members 0 to 31, that blends two terrains through a set of 32 masks. A
// terrain is a grid of the catalogue, or the list "DesertTile" (id 8) or
// "Floor: Wooden" (id 14); the mask set is "tmpl1" or "tmpl3".
//
// A member whose graphics are missing from the packs keeps the loader that
// says so (ids 283 and 284); the family's loader serves the others.

struct TerrainTransition {
  // The order the loader runs the two terrains' loaders in: its own, not
  // the blend's, and kept as it stands.
  enum class Load : bool { FirstThenSecond, SecondThenFirst };

  const char* members;  // the 32 ids, in the catalogue's notation
  const char* first;    // the terrain where the mask is 1
  const char* second;   // the terrain everywhere else
  const char* masks;
  Load load;
};

inline constexpr TerrainTransition kTerrainTransitions[] = {
    {"280-307, 510-513", "GreenGrass", "EarthTile", "tmpl1",
     TerrainTransition::Load::FirstThenSecond},
    {"308-339", "Floor: Wooden", "DesertTile", "tmpl3", TerrainTransition::Load::SecondThenFirst},
    {"340-367, 515-518", "DesertTile", "Water", "tmpl3", TerrainTransition::Load::SecondThenFirst},
    {"380-407, 520-523", "GreenGrass", "Water", "tmpl3", TerrainTransition::Load::SecondThenFirst},
    {"410-437, 525-528", "GreenGrass", "Grass", "tmpl1", TerrainTransition::Load::FirstThenSecond},
    {"440-467, 530-533", "Grass", "Water", "tmpl3", TerrainTransition::Load::SecondThenFirst},
    {"470-497, 535-538", "Grass", "EarthTile", "tmpl1", TerrainTransition::Load::FirstThenSecond},
    {"540-554, 556-572", "DesertTile", "GreenGrass", "tmpl3",
     TerrainTransition::Load::SecondThenFirst},
    {"580-611", "DesertTile", "EarthTile", "tmpl3", TerrainTransition::Load::SecondThenFirst},
    {"620-651", "DesertTile", "Grass", "tmpl3", TerrainTransition::Load::SecondThenFirst},
    {"660-691", "CavernFloor", "Water", "tmpl3", TerrainTransition::Load::SecondThenFirst},
    {"700-731", "HardRock", "Grass", "tmpl1", TerrainTransition::Load::FirstThenSecond},
    {"740-771", "HardRock", "EarthTile", "tmpl1", TerrainTransition::Load::FirstThenSecond},
    {"780-811", "HardRock", "GreenGrass", "tmpl1", TerrainTransition::Load::FirstThenSecond},
    {"820-851", "EarthTile", "Water", "tmpl3", TerrainTransition::Load::SecondThenFirst},
    {"860-891", "HardRock", "Water", "tmpl3", TerrainTransition::Load::SecondThenFirst},
    {"900-931", "HardRock", "DesertTile", "tmpl1", TerrainTransition::Load::FirstThenSecond},
    {"940-954, 956-972", "Floor: Wooden", "GreenGrass", "tmpl3",
     TerrainTransition::Load::SecondThenFirst},
    {"980-994, 996-999, 1100-1112", "Floor: Wooden", "Grass", "tmpl3",
     TerrainTransition::Load::SecondThenFirst},
    {"1120-1134, 1136-1152", "Floor: Wooden", "EarthTile", "tmpl3",
     TerrainTransition::Load::SecondThenFirst},
    {"1160-1174, 1176-1192", "GreenGrass", "DungeonRockFloor", "tmpl1",
     TerrainTransition::Load::FirstThenSecond},
};
