/*
 * Fixed tables that tell how each shared drawing loads and what a creature type is given at
 * set-up, with three lookups that only read them. Drawings are found by position, so an entry's
 * place in the list is its number and a new one can only go at the end without renumbering the
 * rest. Creature set-ups are found by their type, and effect sounds come from a switch. The tables
 * are tied together by sound ids: a drawing's entry pairs an id with a name, while the set-ups and
 * the switch give the bare id.
 */
#include "world/AppearanceCatalogue.h"

#include <cstddef>

namespace AppearanceCatalogue {

namespace {

using enum LoadKind;

// Entry 44 loads "Healing" into 112 like 39 and 59, so that the sound of an
// effect does not depend on which effect loaded first.
const std::vector<DrawingEntry> kDrawings = {
    {kSprite2,
     {7, 8, 0, 0, 11, 1, 0, 0},
     "Beholder",
     {{45, "Beholder Dying"}, {46, "Beholder Attack"}, {47, "Beholder Hit"}}},  // 0
    {kSprite2,
     {12, 11, 0, 0, 1, 0, 0, 0},
     "Wizard",
     {{19, "Whooshm 7"},
      {13, "Whooshm 1"},
      {98, "Male Hit 1"},
      {99, "Male Hit 2"},
      {96, "Male Dying 1"},
      {97, "Male Dying 2"}}},  // 1
    {kSprite2,
     {12, 9, 0, 0, 15, 0, 0, 0},
     "Goblin",
     {{11, "Whooshh 2"}, {18, "Whooshm 6"}, {33, "Goblin Dying"}, {34, "Goblin Hit"}}},  // 2
    {kSprite2,
     {9, 10, 0, 0, 1, 0, 0, 0},
     "Mummy",
     {{66, "Mummy Dying"}, {67, "Mummy Attack"}, {68, "Mummy Hit"}}},  // 3
    {kSprite2,
     {9, 9, 0, 0, 11, 0, 0, 0},
     "Demon",
     {{27, "Demon Dying"}, {28, "Demon Attack"}, {29, "Demon Hit"}}},  // 4
    {kSprite2,
     {6, 9, 0, 0, 13, 0, 0, 0},
     "Minotaur",
     {{107, "Minotaur Dying"}, {108, "Minotaur Attack"}, {109, "Minotaur Hit"}}},  // 5
    {kSprite2,
     {13, 9, 0, 0, 12, 0, 0, 0},
     "Thief",
     {{4, "Whooshh 1"},
      {14, "Whooshm 2"},
      {15, "Whooshm 3"},
      {98, "Male Hit 1"},
      {99, "Male Hit 2"},
      {96, "Male Dying 1"},
      {97, "Male Dying 2"}}},  // 6
    {kSprite2,
     {6, 9, 0, 0, 10, 0, 0, 0},
     "Rat",
     {{35, "Rat Dying"}, {36, "Rat Attack"}, {37, "Rat Hit"}}},  // 7
    {kSprite2,
     {8, 9, 0, 0, 12, 2, 0, 0},
     "Bat",
     {{25, "Bat Attack"}, {24, "Bat Dying"}, {26, "Bat Hit"}}},  // 8
    {kSprite2,
     {6, 6, 0, 0, 13, 3, 0, 0},
     "Spider",
     {{72, "Spider Dying"}, {73, "Spider Attack"}, {74, "Spider Hit"}}},  // 9
    {kSprite2,
     {7, 9, 0, 0, 11, 0, 0, 0},
     "Skeleton",
     {{4, "Whooshh 1"},
      {12, "Whooshh 3"},
      {18, "Whooshm 6"},
      {38, "Skeleton Dying"},
      {39, "Skeleton Hit"}}},  // 10
    {kSprite2,
     {13, 12, 0, 0, 11, 0, 0, 0},
     "BlackWarrior",
     {{4, "Whooshh 1"},
      {11, "Whooshh 2"},
      {12, "Whooshh 3"},
      {98, "Male Hit 1"},
      {99, "Male Hit 2"},
      {96, "Male Dying 1"},
      {97, "Male Dying 2"}}},  // 11
    {kSprite2,
     {12, 10, 0, 0, 15, 0, 0, 0},
     "Priest",
     {{19, "Whooshm 7"},
      {11, "Whooshh 2"},
      {98, "Male Hit 1"},
      {99, "Male Hit 2"},
      {96, "Male Dying 1"},
      {97, "Male Dying 2"}}},  // 12
    {kSprite3,
     {6, 0, 1, 0, 0},
     "PaysanModel1",
     {{98, "Male Hit 1"}, {99, "Male Hit 2"}, {96, "Male Dying 1"}, {97, "Male Dying 2"}}},  // 13
    {kSprite2,
     {8, 8, 0, 0, 1, 0, 0, 0},
     "GuardModel1",
     {{16, "Whooshm 4"},
      {18, "Whooshm 6"},
      {98, "Male Hit 1"},
      {99, "Male Hit 2"},
      {96, "Male Dying 1"},
      {97, "Male Dying 2"}}},  // 14
    {kSprite3,
     {8, 0, 1, 0, 0},
     "Mage",
     {{19, "Whooshm 7"},
      {13, "Whooshm 1"},
      {98, "Male Hit 1"},
      {99, "Male Hit 2"},
      {96, "Male Dying 1"},
      {97, "Male Dying 2"}}},  // 15
    {kSprite3,
     {12, 0, 1, 0, 0},
     "PaysanneModel1",
     {{53, "Female Hit 1"},
      {54, "Female Hit 2"},
      {51, "Female Dying 1"},
      {52, "Female Dying 2"}}},  // 16
    {kSprite3,
     {8, 0, 1, 0, 0},
     "Cleric",
     {{98, "Male Hit 1"}, {99, "Male Hit 2"}, {96, "Male Dying 1"}, {97, "Male Dying 2"}}},  // 17
    {kSprite2,
     {12, 7, 0, 0, 1, 0, 0, 0},
     "Kobold",
     {{15, "Whooshm 3"},
      {11, "Whooshh 2"},
      {4, "Whooshh 1"},
      {5, "Kobold Hit"},
      {3, "Kobold Dying"}}},  // 18
    {kSprite4,
     {23, 35, 26},
     "Slime",
     {{30, "Ooze Dying"}, {31, "Ooze Attack"}, {32, "Ooze Hit"}}},  // 19
    {kSprite2,
     {7, 9, 0, 0, 11, 0, 0, 0},
     "Orc",
     {{103, "Whooshm 8"}, {105, "Orc Dying"}, {106, "Orc Hit"}}},  // 20
    {kSprite2,
     {8, 7, 0, 0, 10, 0, 0, 0},
     "Zombie",
     {{67, "Mummy Attack"}, {19, "Whooshm 7"}, {83, "Zombie Dying"}, {84, "Zombie Hit"}}},  // 21
    {kSprite2,
     {6, 7, 0, 0, 11, 0, 0, 0},
     "GreenTroll",
     {{21, "Troll Dying"}, {22, "Troll Attack"}, {23, "Troll Hit"}}},  // 22
    {kSprite2,
     {12, 12, 0, 0, 1, 0, 0, 0},
     "Warrio",
     {{12, "Whooshh 3"},
      {15, "Whooshm 3"},
      {98, "Male Hit 1"},
      {99, "Male Hit 2"},
      {96, "Male Dying 1"},
      {97, "Male Dying 2"}}},  // 23
    {kSprite2,
     {12, 12, 0, 0, 1, 0, 0, 0},
     "Warrio",
     {{4, "Whooshh 1"},
      {19, "Whooshm 7"},
      {15, "Whooshm 3"},
      {98, "Male Hit 1"},
      {99, "Male Hit 2"},
      {96, "Male Dying 1"},
      {97, "Male Dying 2"}}},  // 24
    {kSprite2,
     {13, 11, 0, 0, 11, 0, 0, 0},
     "SmallWorm",
     {{40, "Worm Dying"}, {41, "Worm Attack"}, {42, "Worm Hit"}}},  // 25
    {kSprite2,
     {8, 11, 0, 0, 13, 0, 0, 0},
     "BigWorm",
     {{40, "Worm Dying"}, {41, "Worm Attack"}, {42, "Worm Hit"}}},  // 26
    {kSprite2,
     {9, 9, 0, 0, 10, 0, 0, 0},
     "TreeEnt",
     {{75, "Tree Ent Dying"}, {76, "Electrik"}, {90, "AxeWood"}}},  // 27
    {kSprite2,
     {8, 7, 0, 0, 13, 0, 0, 0},
     "Snake",
     {{69, "Snake Dying"}, {70, "Snake Attack"}, {71, "Snake Hit"}}},  // 28
    {kSprite2,
     {8, 8, 0, 0, 13, 0, 0, 0},
     "Unicorn",
     {{100, "Pegase Dying"}, {101, "Pegase Attack"}, {102, "Pegase Hit"}}},  // 29
    {kSprite2,
     {8, 8, 0, 0, 15, 0, 0, 0},
     "Centaur",
     {{19, "Whooshm 7"}, {94, "Centaur Dying"}, {95, "Centaur Hit"}, {104, "Whooshm 9"}}},  // 30
    {kSprite3,
     {8, 0, 12, 0, 0},
     "Horse",
     {{100, "Pegase Dying"}, {101, "Pegase Attack"}, {102, "Pegase Hit"}}},  // 31
    {kSprite2,
     {8, 8, 0, 0, 13, 0, 0, 0},
     "Pegasus",
     {{100, "Pegase Dying"}, {101, "Pegase Attack"}, {102, "Pegase Hit"}}},  // 32
    {kSprite2,
     {8, 7, 0, 0, 12, 0, 0, 0},
     "Scorpion",
     {{58, "Grimwold Attack"}, {85, "Scorpion Dying"}, {86, "Scorpion Hit"}}},  // 33
    {kSprite2,
     {8, 8, 0, 0, 12, 0, 0, 0},
     "Skellith",
     {{48, "Atrocity Dying"}, {49, "Atrocity Attack"}, {50, "Atrocity Hit"}}},  // 34
    {kSprite2,
     {8, 8, 0, 0, 11, 0, 0, 0},
     "Atrocity",
     {{91, "Beast Dying"}, {92, "Beast Attack"}, {93, "Beast Hit"}}},  // 35
    {kSprite2,
     {9, 9, 0, 0, 10, 0, 0, 0},
     "TreeEnt",
     {{100, "Pegase Dying"}, {101, "Pegase Attack"}, {102, "Pegase Hit"}}},  // 36
    {kSprite3,
     {1, 15, 1, 0, -1},
     "Dragon",
     {{87, "Wasp Dying"}, {88, "Wasp Attack"}, {89, "Wasp Hit"}}},  // 37
    {kSprite2,
     {8, 8, 0, 0, 11, 2, 0, 0},
     "GiantWasp",
     {{87, "Wasp Dying"}, {88, "Wasp Attack"}, {89, "Wasp Hit"}}},      // 38
    {kFrames, {16}, "HealingSpell-", {{112, "Healing"}}},               // 39
    {kSprite1, {6}, "FireBall1", {{117, "FireBall 2"}}},                // 40
    {kFrames, {22}, "GreenWipe-", {{113, "Mind Shield"}}},              // 41
    {kFrames, {19}, "BlueWipe-", {{113, "Mind Shield"}}},               // 42
    {kFrames, {30}, "FireWipe-", {{113, "Mind Shield"}}},               // 43
    {kFrames, {50}, "Pentacle-", {{112, "Healing"}}},                   // 44
    {kFrames, {26}, "RedWipe-", {{113, "Mind Shield"}}},                // 45
    {kFrames, {26}, "ShockWave-", {{115, "Stun Wave"}}},                // 46
    {kFrames, {11}, "SmallExplosion-", {{114, "Explosion"}}},           // 47
    {kFrames, {33}, "GreatExplosion-", {{114, "Explosion"}}},           // 48
    {kFrames, {26}, "Flak2-", {{114, "Explosion"}}},                    // 49
    {kFrames, {18}, "Flak1-", {{114, "Explosion"}}},                    // 50
    {kFrames, {29}, "GreatBolt-", {{116, "Spark"}}},                    // 51
    {kSprite1, {6}, "FireBolt", {{65, "Small Projectile"}}},            // 52
    {kFrames, {21}, "Curse-", {{2, "Curse"}}},                          // 53
    {kFrames, {6}, "ElectricShield-", {{7, "Electric Shield"}}},        // 54
    {kSprite1, {11}, "Lightning", {{60, "Lightning"}}},                 // 55
    {kSprite1, {6}, "PoisonArrow", {{65, "Small Projectile"}}},         // 56
    {kSprite1, {7}, "IceShard", {{65, "Small Projectile"}}},            // 57
    {kSprite1, {4}, "StoneShard", {{65, "Small Projectile"}}},          // 58
    {kFrames, {46}, "HealSerious-", {{112, "Healing"}}},                // 59
    {kFrames, {17}, "SemiBigExplosion-", {{64, "SemiBig Explosion"}}},  // 60
    {kFrames, {30}, "Freeze-", {{43, "Freeze"}}},                       // 61
    {kFrames, {15}, "RockyFly-", {{63, "Rocks Fly"}}},                  // 62
    {kFrames, {17}, "IceCloud-", {{59, "Ice Cloud"}}},                  // 63
    {kFrames, {13}, "SmallPoisonCloud-", {{59, "Ice Cloud"}}},          // 64
    {kSprite2,
     {8, 8, 0, 0, 12, 2, 0, 0},
     "SkellithFlying",
     {{55, "Skellith Dying"}, {56, "Skellith Attack"}, {57, "Skellith Hit"}}},  // 65
    {kSprite2,
     {9, 8, 0, 0, 12, 0, 0, 0},
     "SkellithMilipede",
     {{48, "Atrocity Dying"}, {49, "Atrocity Attack"}, {50, "Atrocity Hit"}}},  // 66
    {kSprite3,
     {16, 0, 12, 0, 0},
     "Dromadary",
     {{66, "Mummy Dying"}, {67, "Mummy Attack"}, {68, "Mummy Hit"}}},           // 67
    {kSprite3, {9, 0, 26, 0, 0}, "Pig", {{61, "Pig Dying"}, {62, "Pig Hit"}}},  // 68
    {kSprite3,
     {8, 0, 12, 0, 0},
     "Ori",
     {{66, "Mummy Dying"}, {67, "Mummy Attack"}, {68, "Mummy Hit"}}},  // 69
    {kSprite2,
     {13, 13, 0, 0, 14, 3, 0, 0},
     "Tarantula",
     {{72, "Spider Dying"}, {73, "Spider Attack"}, {74, "Spider Hit"}}},  // 70
    {kParts,
     {},
     nullptr,
     {{4, "Whooshh 1"},
      {11, "Whooshh 2"},
      {12, "Whooshh 3"},
      {98, "Male Hit 1"},
      {99, "Male Hit 2"},
      {96, "Male Dying 1"},
      {97, "Male Dying 2"},
      {53, "Female Hit 1"},
      {54, "Female Hit 2"},
      {51, "Female Dying 1"},
      {52, "Female Dying 2"}}},  // 71
    {kSprite2,
     {8, 8, 0, 0, 16, 0, 0, 0},
     "Tulbrecan",
     {{55, "Skellith Dying"}, {56, "Skellith Attack"}, {57, "Skellith Hit"}}},  // 72
    {kSprite2,
     {8, 8, 0, 0, 14, 0, 0, 0},
     "Tank",
     {{48, "Atrocity Dying"}, {49, "Atrocity Attack"}, {50, "Atrocity Hit"}}},  // 73
    {kSprite2,
     {8, 8, 0, 0, 13, 0, 0, 0},
     "Taunting",
     {{77, "Taunting Dying"}, {78, "Taunting Attack"}, {79, "Taunting Hit"}}},  // 74
    {kSprite2,
     {8, 8, 0, 0, 11, 0, 0, 0},
     "AtrocityBoss",
     {{91, "Beast Dying"}, {92, "Beast Attack"}, {93, "Beast Hit"}}},  // 75
    {kSprite2,
     {12, 9, 0, 0, 12, 0, 0, 0},
     "GoblinBoss",
     {{11, "Whooshh 2"}, {18, "Whooshm 6"}, {33, "Goblin Dying"}, {34, "Goblin Hit"}}},  // 76
    {kSprite2,
     {9, 9, 0, 0, 14, 0, 0, 0},
     "Wolf",
     {{8, "Wolf Dying"}, {9, "Wolf Attack"}, {10, "Wolf Hit"}}},  // 77
};

// Rows are found by type and not by place, so their order is free: 20032 stands after 20011, and
// 20040 after 20026. The sound ids are those the drawing entries pair with names: 20001 attacks
// with 11, 11 and 18, is hit with 34 and dies with 33, all listed by entry 2, "Goblin". A sound is
// repeated where there are fewer than the slots, since a slot left out would become 0, no sound.
// Empty braces do that on purpose for the attacks of 10005, 10008 and 10009. Only 10011 and 10012
// are dressed; they differ just in their hit and dying sounds.
const CreatureSetup kSetups[] = {
    {10005, {7, 1, 2, 1}, -75, {}, {98, 99, 99}, {96, 97}, 0, 0, false},
    {10009, {7, 1, 2, 1}, -75, {}, {98, 99, 99}, {96, 97}, 0, 0, false},
    {10006, {7, 1, 2, 1}, -75, {16, 16, 18}, {98, 99, 99}, {96, 97}, 0, 0, false},
    {10007, {7, 1, 2, 1}, -75, {19, 19, 13}, {98, 99, 99}, {96, 97}, 0, 0, false},
    {10008, {7, 1, 2, 1}, -75, {}, {53, 54, 54}, {51, 52}, 0, 0, false},
    {10010, {7, 1, 2, 1}, -75, {12, 12, 15}, {98, 99, 99}, {96, 97}, 0, 0, false},
    {10011, {7, 1, 2, 0}, -75, {4, 11, 12}, {98, 99, 99}, {96, 97}, 0, 1, true},
    {10012, {7, 1, 2, 0}, -75, {4, 11, 12}, {53, 54, 54}, {51, 52}, 0, 1, true},
    {20001, {6, 3, 2, 1}, -60, {11, 11, 18}, {34, 34, 34}, {33, 33}, 0, 0, false},
    {20002, {6, 3, 1, 1}, kNoTextOffset, {25, 25, 25}, {26, 26, 26}, {24, 24}, 0, 0, false},
    {20003, {3, 2, 1, 1}, kNoTextOffset, {36, 36, 36}, {37, 37, 37}, {35, 35}, 0, 0, false},
    {20004, {5, 1, 1, 1}, -55, {4, 11, 15}, {5, 5, 5}, {3, 3}, 0, 0, false},
    {20005, {3, 3, 3, 2}, -20, {31, 31, 31}, {32, 32, 32}, {30, 30}, 0, 0, false},
    {20006, {5, 1, 1, 1}, -75, {4, 14, 15}, {98, 98, 99}, {96, 97}, 0, 0, false},
    {20007, {4, 3, 3, 2}, kNoTextOffset, {73, 73, 73}, {74, 74, 74}, {72, 72}, 0, 0, false},
    {20008, {7, 3, 2, 2}, -80, {103, 103, 103}, {106, 106, 106}, {105, 105}, 0, 0, false},
    {20009, {7, 2, 2, 1}, -75, {67, 19, 19}, {84, 84, 84}, {83, 83}, 0, 0, false},
    {20010, {8, 2, 2, 2}, -75, {22, 22, 22}, {23, 23, 23}, {21, 21}, 0, 0, false},
    {20011, {7, 2, 2, 1}, -75, {67, 67, 67}, {68, 68, 68}, {66, 66}, 0, 0, false},
    {20032, {6, 2, 2, 1}, -75, {67, 67, 67}, {68, 68, 68}, {66, 66}, 0, 0, false},
    {20012, {6, 2, 2, 1}, -75, {4, 18, 12}, {39, 39, 39}, {38, 38}, 7, 0, false},
    {20013, {10, 4, 2, 3}, kNoTextOffset, {28, 28, 28}, {29, 29, 29}, {27, 27}, 0, 0, false},
    {20014, {8, 3, 2, 2}, kNoTextOffset, {108, 108, 108}, {109, 109, 109}, {107, 107}, 7, 0, false},
    {20015, {8, 3, 2, 2}, kNoTextOffset, {46, 46, 46}, {47, 47, 47}, {45, 45}, 0, 0, false},
    {20016, {3, 2, 2, 1}, -25, {41, 41, 41}, {42, 42, 42}, {40, 40}, 0, 0, false},
    {20017, {5, 3, 2, 2}, -50, {41, 41, 41}, {42, 42, 42}, {40, 40}, 0, 0, false},
    {20018, {13, 4, 3, 4}, -100, {76, 76, 76}, {90, 90, 90}, {75, 75}, 0, 0, false},
    {20019, {8, 2, 2, 1}, -50, {70, 70, 70}, {71, 71, 71}, {69, 69}, 0, 0, false},
    {20020, {0, 1, 1, 1}, -100, {101, 101, 101}, {102, 102, 102}, {100, 100}, 0, 0, false},
    {20021, {8, 3, 2, 3}, kNoTextOffset, {19, 19, 104}, {94, 94, 94}, {95, 95}, 0, 0, false},
    {20022, {9, 3, 1, 3}, -100, {101, 101, 101}, {102, 102, 102}, {100, 100}, 0, 0, false},
    {20023, {0, 1, 1, 1}, kNoTextOffset, {101, 101, 101}, {102, 102, 102}, {100, 100}, 7, 0, false},
    {20024, {2, 1, 1, 1}, -40, {58, 58, 58}, {86, 86, 86}, {85, 85}, 0, 0, false},
    {20025, {6, 2, 2, 1}, -50, {49, 49, 49}, {50, 50, 50}, {48, 48}, 0, 0, false},
    {20026, {7, 2, 2, 1}, -60, {92, 92, 92}, {93, 93, 93}, {91, 91}, 0, 0, false},
    {20040, {7, 2, 2, 1}, -60, {92, 92, 92}, {93, 93, 93}, {91, 91}, 0, 0, false},
    {20027, {0, 1, 1, 1}, kNoTextOffset, {101, 101, 101}, {102, 102, 102}, {100, 100}, 0, 0, false},
    {20028, {15, 6, 5, 6}, -130, {88, 88, 88}, {89, 89, 89}, {87, 87}, 0, 0, false},
    {20029, {8, 3, 2, 1}, -75, {88, 88, 88}, {89, 89, 89}, {87, 87}, 0, 0, false},
    {20031, {5, 2, 2, 1}, -75, {62, 62, 62}, {62, 62, 62}, {61, 61}, 0, 0, false},
    {20033, {6, 3, 4, 3}, -75, {73, 73, 73}, {74, 74, 74}, {72, 72}, 0, 0, false},
    {20034, {8, 3, 1, 2}, -75, {56, 56, 56}, {57, 57, 57}, {55, 55}, 0, 0, false},
    {20035, {7, 3, 2, 1}, -75, {49, 49, 49}, {50, 50, 50}, {49, 49}, 0, 0, false},
    {20036, {7, 1, 2, 0}, -75, {56, 56, 56}, {57, 57, 57}, {55, 55}, 0, 0, false},
    {20037, {7, 2, 2, 1}, -75, {49, 49, 49}, {50, 50, 50}, {48, 48}, 0, 0, false},
    {20038, {8, 3, 2, 3}, -75, {78, 78, 78}, {79, 79, 79}, {77, 77}, 0, 0, false},
    {20039, {7, 1, 2, 1}, -75, {19, 19, 13}, {98, 99, 99}, {96, 97}, 0, 1, false},
    {20041, {6, 3, 2, 1}, -60, {11, 18, 18}, {34, 34, 34}, {33, 33}, 0, 0, false},
    {20042, {7, 1, 2, 1}, -75, {4, 14, 15}, {98, 99, 99}, {96, 97}, 0, 1, false},
    {20043, {7, 1, 2, 1}, -75, {4, 11, 12}, {98, 99, 99}, {96, 97}, 0, 1, false},
    {20044, {7, 1, 2, 1}, -75, {11, 19, 11}, {98, 99, 99}, {96, 97}, 0, 1, false},
    {20045, {4, 2, 2, 1}, -60, {9, 9, 9}, {10, 10, 10}, {8, 8}, 0, 0, false},
};

}  // namespace

// The entry is returned by reference into a constant table, so it stays valid until the program's
// statics are destroyed and callers need no copy. The numbers in the comments at the ends of the
// entries are the positions used here: 2 gives "Goblin" and 77 gives "Wolf". Counts left out of an
// entry are zero, so entry 39 holds 16 and seven zeros. The table is a vector filled during static
// initialisation, so another file's static initialiser must not call this, as it could run first.
const DrawingEntry& DrawingEntryOf(int32_t n) {
  // The bounds check of at() covers both ends: 78 is past the last entry, and a negative number
  // becomes a huge size_t in the cast, so either throws std::out_of_range instead of reading
  // outside the table.
  return kDrawings.at(static_cast<size_t>(n));
}

// The pointer leads into the constant table, so the caller must not delete it and may keep it. A
// caller has to test for null before reading a field: 20030, for one, has no row although its
// neighbours 20029 and 20031 do.
const CreatureSetup* SetupOf(int32_t type) {
  // A plain scan from the top, so the rows need no sorting. The first row with the type wins,
  // which means a second row for the same type would never be reached; change the existing one
  // instead.
  for (const CreatureSetup& setup : kSetups)
    if (setup.type == type) return &setup;
  // The effect types from 30001 up end here too, as the table holds only types in the 10000s and
  // 20000s; their sound comes from EffectSound.
  return nullptr;
}

// Each id returned here is also listed by at least one of the drawing entries 39 to 64, which
// carry one sound each, so a changed id has to be changed in those entries as well. The types do
// not follow the order of the entries: 30001 gives 112, the sound of entry 39, but 30002 gives 60,
// which is listed by entry 55 and not by entry 40. For that reason the sound is spelled out by
// type and cannot be worked out from a drawing number.
uint16_t EffectSound(int32_t type) {
  switch (type) {
    // Id 112 is "Healing", listed by entries 39, 44 and 59. The three types are not neighbours, so
    // a range test could not replace the labels.
    case 30001:
    case 30006:
    case 30018:
      return 112;
    // Id 60 is "Lightning", which only entry 55 lists.
    case 30002:
      return 60;
    // Id 113 is "Mind Shield", shared by the four wipe drawings, entries 41, 42, 43 and 45. The
    // run of types has a gap at 30006, which belongs to the 112 group above.
    case 30003:
    case 30004:
    case 30005:
    case 30007:
      return 113;
    // Id 115 is "Stun Wave", listed by entry 46 alone.
    case 30008:
      return 115;
    // Id 114 is "Explosion", the one sound of both explosion drawings and both flak drawings,
    // entries 47 to 50.
    case 30009:
    case 30010:
    case 30011:
    case 30012:
      return 114;
    // Id 116 is "Spark", from entry 51.
    case 30013:
      return 116;
    // Id 65 is "Small Projectile", shared by entries 52, 56, 57 and 58. Here too the types are
    // split: 30014 stands alone and the other three run from 30023 to 30025.
    case 30014:
    case 30023:
    case 30024:
    case 30025:
      return 65;
    // Id 2 is "Curse", from entry 53, and the lowest id in the catalogue.
    case 30015:
      return 2;
    // Id 7 is "Electric Shield". Among the drawings only entry 54 lists it, but the set-ups of
    // creature types 20012, 20014 and 20023 name it as their extra sound, so a new id for it has
    // to go there too.
    case 30016:
      return 7;
    // Id 117 is "FireBall 2", from entry 40.
    case 30017:
      return 117;
    // Id 64 is "SemiBig Explosion", from entry 60, and is separate from the 114 that the other
    // explosions share.
    case 30019:
      return 64;
    // Id 43 is "Freeze", from entry 61.
    case 30020:
      return 43;
    // Id 63 is "Rocks Fly", from entry 62.
    case 30021:
      return 63;
    // Id 59 is "Ice Cloud", which the poison cloud of entry 64 shares with the ice cloud of entry
    // 63.
    case 30022:
    case 30026:
      return 59;
    // Creature types and unknown numbers get 0. No drawing entry uses 0 as an id, so a caller can
    // take it as no sound without mistaking a real one. A new effect type stays silent until it is
    // given a case above.
    default:
      return 0;
  }
}

}  // namespace AppearanceCatalogue
