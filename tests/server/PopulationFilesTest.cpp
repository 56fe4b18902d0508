// The files of what lives in the stand-in server's world: the demo's read
// back as written, a bad line reported with its place, a folder without
// them holding none.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/files/GameFiles.h"
#include "server/PopulationFiles.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoServerWorld.h"
#include "tools/DemoWorld.h"
#include "tools/ServerDataWriters.h"
#include "world/ObjectCatalogue.h"

namespace {

using namespace server_world;

// Runs the demo's writers into a temporary game folder and reads the files back against the world
// they belong to. The equality with DemoPopulation covers the round trip; the checks after it
// cover what equality can't show, that the demo data agrees with itself.
TEST(PopulationFiles, TheDemosReadBackAsWrittenAndEachOfItsCreaturesFights) {
  testing_support::TempGameFolder folder;
  // A writer that fails ends the test here, as a read after it would only tell of a missing or
  // broken file.
  for (const tools::ServerDataWriter& writer : tools::ServerDataWriters())
    ASSERT_TRUE(writer.write()) << writer.what;
  const World world = tools::DemoServerWorld();
  std::string error;
  const std::optional<Population> read = ReadPopulation(world, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, tools::DemoPopulation());
  // The ground names its creatures by type number alone, so a spawn whose type has no creature
  // record would pass the comparison above and is looked for here.
  for (const Spawn& spawn : tools::DemoGround().spawns)
    EXPECT_TRUE(read->FindCreature(spawn.type)) << spawn.type;
  EXPECT_TRUE(read->FindCreature(tools::kDemoRatType));
  // Asserted, not expected: npcs[0] below must not be reached with an empty list.
  ASSERT_FALSE(read->npcs.empty());
  EXPECT_EQ(read->npcs[0].place, tools::kDemoTobin);
  // Every spell shows an effect the client draws.
  for (const SpellKind& spell : read->spells.spells)
    EXPECT_TRUE(ObjectCatalogue::IsEffectType(spell.effect)) << spell.name;
  EXPECT_EQ(read->FindSpell(14)->name, "Bolt");
  EXPECT_EQ(read->FindSpell(14)->effect, 30002);
}

// First a good population goes out to text and back; then each case spoils one of the three files
// and keeps the other two good, so the error must name that file and line. Last come records the
// writers themselves refuse.
TEST(PopulationFiles, ALineThatDoesNotHoldItsRecordIsReportedWithItsPlace) {
  World world;
  // A drop is looked up by name among the world's items, so the world needs the Apple that the rat
  // drops; the Lamp of a case below is missing from it.
  world.items = {{146, "Apple", kNotWorn, {}, 5, kHeals, 5}};
  // The values are chosen to strain the round trip: an empty drop, names and a sentence with
  // spaces in them, a negative damage for the heal, and both values of the shooting flag.
  const Population population{
      {{20003, 15, 3, 25, false, "Apple", "Rat"}, {20012, 35, 4, 50, true, "", "Skeleton Archer"}},
      {{10005, {0, 1616, 1614}, 0, "Tobin", {"One.", "Two two."}}},
      {40, 60, {{14, 1, 5, 8, 30002, 6, "Fire Bolt"}, {12, 0, 5, 8, 30018, -15, "Heal"}}}};
  const std::string creatures = *FormatCreatures(population.creatures);
  const std::string npcs = *FormatNpcs(population.npcs);
  const std::string spells = *FormatSpells(population.spells);
  EXPECT_EQ(spells,
            "# mana MANA MAXIMUM, then spell ID TYPE MANA RANGE EFFECT DAMAGE NAME\r\n"
            "mana 40 60\r\n"
            "spell 14 1 5 8 30002 6 Fire Bolt\r\n"
            "spell 12 0 5 8 30018 -15 Heal\r\n");
  // Once filled, this is also the known good state that every failing case below is compared with.
  Population read;
  std::string error;
  ASSERT_TRUE(ParsePopulation(creatures, npcs, spells, world, read, &error)) << error;
  EXPECT_EQ(read, population);

  struct Case {
    const char* what;
    std::string creatures, npcs, spells;
    const char* error;
  } cases[] = {
      {"no hit points", "20003\t0\t3\t25\t0\t-\tRat\r\n", npcs, spells,
       "Server\\Creatures.txt line 1: not a creature record"},
      {"shoots 2", "20003\t5\t3\t25\t2\t-\tRat\r\n", npcs, spells,
       "Server\\Creatures.txt line 1: not a creature record"},
      {"a drop not an item", "20003\t5\t3\t25\t0\tLamp\tRat\r\n", npcs, spells,
       "Server\\Creatures.txt line 1: the drop Lamp is not in Server\\Items.txt"},
      {"a type twice", creatures + "20003\t5\t3\t25\t0\t-\tRat\r\n", npcs, spells,
       "Server\\Creatures.txt line 4: the creature type is there already"},
      {"no sentence", creatures, "10005\t0\t1\t1\t0\tTobin\r\n", spells,
       "Server\\Npcs.txt line 1: not a character record"},
      {"an empty sentence", creatures, "10005\t0\t1\t1\t0\tTobin\tHi.\t\r\n", spells,
       "Server\\Npcs.txt line 1: not a character record"},
      {"world 3", creatures, "10005\t3\t1\t1\t0\tTobin\tHi.\r\n", spells,
       "Server\\Npcs.txt line 1: not a character record"},
      {"a spell without a name", creatures, npcs, "spell 15 1 5 8 30002 6\r\n",
       "Server\\Spells.txt line 1: not a mana or spell record"},
      {"a spell of id 0, which would end the client's list", creatures, npcs,
       "spell 0 1 5 8 30002 6 Nothing\r\n",
       "Server\\Spells.txt line 1: not a mana or spell record"},
      {"a spell twice", creatures, npcs, spells + "spell 14 1 5 8 30002 6 Bolt\r\n",
       "Server\\Spells.txt line 5: the spell is there already"},
      {"mana twice", creatures, npcs, "mana 1 2\r\nmana 3 4\r\n",
       "Server\\Spells.txt line 2: not a mana or spell record"},
      {"a damage past 16 bits", creatures, npcs, "spell 15 1 5 8 30002 40000 Bolt\r\n",
       "Server\\Spells.txt line 1: not a mana or spell record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as a filled copy, not an empty one, so that a parse that cleared or partly overwrote
    // its target before failing would be seen.
    Population kept = read;
    EXPECT_FALSE(ParsePopulation(c.creatures, c.npcs, c.spells, world, kept, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(kept, read);  // nothing read into it
  }
  // The writers return nothing for a record that would not read back: a tab inside a name would
  // split its field, and a character without sentences is a line the reader refuses.
  EXPECT_FALSE(FormatCreatures({{20003, 5, 1, 1, false, "", "Tab\tname"}}));
  EXPECT_FALSE(FormatNpcs({{10005, {0, 1, 1}, 0, "Tobin", {}}}));
  EXPECT_FALSE(FormatNpcs({{10005, {0, 3072, 1}, 0, "Tobin", {"Hi."}}}));
  // Spell fields are parted by spaces, so a name that begins with one could not be told from the
  // gap before it.
  EXPECT_FALSE(FormatSpells({0, 0, {{15, 1, 5, 8, 30002, 6, " Bolt"}}}));
}

TEST(PopulationFiles, AFolderWithoutThemHoldsNoneAndAnUnreadableOneIsReported) {
  testing_support::TempGameFolder folder;
  std::string error;
  // Missing files are no error: the optional holds a value, and that value is an empty population.
  // Only a file that is there and can't be parsed gives an empty optional.
  const std::optional<Population> none = ReadPopulation(World{}, &error);
  ASSERT_TRUE(none) << error;
  EXPECT_EQ(*none, Population{});
  ASSERT_TRUE(platform::CreateGameFolder("Server"));
  // Three fields only, so the record is cut short. The creatures and spells files are still
  // missing, and the error must name this file, not them.
  ASSERT_TRUE(platform::WriteGameFile(kNpcsFile, "10005\t0\t1\r\n"));
  EXPECT_FALSE(ReadPopulation(World{}, &error));
  EXPECT_EQ(error, "Server\\Npcs.txt line 1: not a character record");
}

}  // namespace
