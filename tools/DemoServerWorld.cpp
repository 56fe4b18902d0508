/*
 * Builds the demo's game data in memory and hands it to the server_world writers. DemoServerWorld
 * fills the items, the skills and a new character's start; DemoPopulation fills the creatures, the
 * people and the spells. The tables refer to each other by plain values: the kit and the drops by
 * item name, the start's skills by id. An item renamed or a skill renumbered in one table must
 * therefore be changed in the others too.
 */
#include "tools/DemoServerWorld.h"

#include "tools/DemoObjectArt.h"
#include "tools/DemoSkills.h"
#include "tools/DemoWorld.h"

namespace tools {

server_world::World DemoServerWorld() {
  using server_world::kGivesMana;
  using server_world::kHeals;
  using server_world::kNotWorn;
  using server_world::kNoUse;
  server_world::World world;
  // Appearance, name, position, bonuses to attributes 1 to 7, price, use, amount.
  world.items = {
      {1, "Short Sword", 0, {2, 0, 0, 0, 0, 0, 0}, 60, kNoUse, 0},
      {119, "Mace", 0, {3, 0, 0, 0, 0, 0, 0}, 90, kNoUse, 0},
      {277, "Battle Sword", 0, {5, 0, 0, 0, 0, 0, 0}, 400, kNoUse, 0},
      {242, "Shield", 4, {0, 0, 2, 0, 0, 0, 0}, 80, kNoUse, 0},
      {kDemoHelmetType, "Helmet", 3, {0, 0, 1, 0, 0, 0, 0}, 45, kNoUse, 0},
      {8, "Leather Armour", 8, {0, 0, 2, 0, 0, 0, 0}, 120, kNoUse, 0},
      {261, "Leather Leggings", 15, {0, 0, 1, 0, 0, 0, 0}, 70, kNoUse, 0},
      {260, "Leather Boots", 1, {0, 0, 0, 1, 0, 0, 0}, 40, kNoUse, 0},
      {259, "Leather Gloves", 9, {1, 0, 0, 0, 0, 0, 0}, 30, kNoUse, 0},
      {kDemoRingType, "Ring", 11, {0, 3, 0, 0, 0, 0, 0}, 150, kNoUse, 0},
      {172, "Necklace", 2, {0, 0, 0, 0, 1, 1, 0}, 200, kNoUse, 0},
      {kDemoBeltType, "Belt", 12, {0, 0, 0, 0, 0, 0, 1}, 25, kNoUse, 0},
      {kDemoRopeType, "Rope", kNotWorn, {}, 40, kNoUse, 0},
      {kDemoPotionType, "Potion", kNotWorn, {}, 25, kHeals, 20},
      {252, "Blue Potion", kNotWorn, {}, 30, kGivesMana, 15},
      {146, "Apple", kNotWorn, {}, 5, kHeals, 5},
      {143, "Bread", kNotWorn, {}, 25, kHeals, 10},
      {115, "Lamp", kNotWorn, {}, 300, kNoUse, 0},
  };
  // The last two a new character learns from the demo trainer.
  world.skills = {{1, 0, "Swimming"}, {2, 1, "First Aid"}, {3, 2, "Tracking"},
                  {4, 3, "Taming"},   {5, 0, "Herbalism"}, {6, 2, "Lockpicking"}};
  // A reference into world, so the assignments below fill the world that is returned.
  server_world::Start& s = world.start;
  s.world = 0;
  // The casts narrow to 16 bits, so the demo's start must lie within 0 to 65535 on both axes.
  s.x = static_cast<uint16_t>(kDemoStarts[0].x);
  s.y = static_cast<uint16_t>(kDemoStarts[0].y);
  s.figure = 10011;
  // Below the maximum, so that healing shows: one Potion (20) takes 80 to exactly 100.
  s.hitPoints = 80;
  s.maxHitPoints = 100;
  s.mana = 40;
  s.maxMana = 60;
  s.level = 1;
  s.experience = 0;
  // In the order of the items' bonuses: the Short Sword's 2 belongs to the first value, the 10.
  s.attributes = {10, 12, 12, 13, 14, 15, 16};
  s.points = 3;
  s.statistic = 7;
  s.money = 100;
  // Pairs of skill id and value. Ids 5 and 6 are left out because the demo trainer teaches those.
  s.skills = {{1, 12}, {2, 20}, {3, 5}, {4, 8}};
  // Spelled exactly as in world.items above.
  s.kit = {"Short Sword", "Rope", "Potion", "Helmet", "Ring"};
  return world;
}

bool WriteDemoServerWorld() {
  return server_world::WriteWorld(DemoServerWorld());
}

server_world::Population DemoPopulation() {
  server_world::Population p;
  // Type, hit points, blow, experience, shoots, drop, name.
  p.creatures = {
      {20001, 30, 5, 40, false, "Apple", "Goblin"},
      {kDemoRatType, 15, 3, 25, false, "Apple", "Rat"},
      {20011, 40, 6, 60, false, "Blue Potion", "Mummy"},
      {20012, 35, 4, 50, false, "", "Skeleton"},
      {20013, 80, 9, 150, false, "Ring", "Demon"},
  };
  p.npcs = {
      {10005,
       kDemoTobin,
       0,
       "Tobin",
       {"Rats have taken the meadow behind me.",
        "Strike one with your sword, or burn it with a bolt.",
        "Whatever they leave behind is yours to keep."}},
      {10006,
       {0, 1600, 1604},
       6,
       "Watchman Brann",
       {"I light the street when the sun goes down.", "The stair by the east wall leads down."}},
  };
  // The same book demo_skills::Write formats, so the two can't drift apart.
  p.spells = demo_skills::DemoSpellBook();
  return p;
}

bool WriteDemoPopulation() {
  return server_world::WritePopulation(DemoPopulation());
}

}  // namespace tools
