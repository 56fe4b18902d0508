/*
 * Checks how the server turns its world files into memory, at three levels: the item, skill and
 * start records, the walking rules of the ground, and the map bytes that become blocked and
 * hurting cells. The first and last tests write the demo's files into a temporary folder and read
 * them back; the two between them on text parse strings held in memory, and the map test works on
 * bytes it builds. Good input comes first in those three, then a table of cases that each break
 * one thing and name the expected error. Terrain depends on the ground, since the ground says
 * which tile ids block and which hurt.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/files/GameFiles.h"
#include "server/ServerWorldFiles.h"
#include "server/WorldTerrain.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoServerWorld.h"
#include "tools/DemoWorld.h"
#include "tools/ServerDataWriters.h"
#include "tools/WorldMapWriter.h"
#include "world/ObjectCatalogue.h"

namespace {

using namespace server_world;

TEST(ServerWorldFiles, TheDemosFilesReadBackAsWrittenWithEveryItemAnObjectSprite) {
  // Made before the writers run: they take no path, so the folder has to be in place when they
  // write and when ReadWorld looks for the files.
  testing_support::TempGameFolder folder;
  for (const tools::ServerDataWriter& writer : tools::ServerDataWriters())
    EXPECT_TRUE(writer.write()) << writer.what;
  for (const char* file : {kItemsFile, kSkillsFile, kStartFile, "Server\\Shops.txt",
                           "Server\\Channels.txt", "Server\\Residents.txt"})
    EXPECT_TRUE(platform::GameFileExists(file)) << file;

  std::string error;
  const std::optional<World> read = ReadWorld(&error);
  // ASSERT rather than EXPECT, because the lines below dereference the result.
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, tools::DemoServerWorld());
  for (const ItemKind& item : read->items)
    EXPECT_FALSE(ObjectCatalogue::SpriteName(item.appearance).empty()) << item.name;
  // A skill of each use kind, and the start is mrv-world's, in its town.
  std::set<uint8_t> kinds;
  for (const SkillKind& skill : read->skills) kinds.insert(skill.useKind);
  // Comparing whole sets checks both ways: each kind from 0 to 3 has a skill, and no skill has
  // another kind.
  EXPECT_EQ(kinds, (std::set<uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(read->start.world, 0);
  EXPECT_EQ(read->start.x, tools::kDemoStarts[0].x);
  EXPECT_EQ(read->start.y, tools::kDemoStarts[0].y);
  EXPECT_EQ(read->start.money, 100u);
  ASSERT_FALSE(read->start.kit.empty());
  EXPECT_EQ(read->FindItem("short SWORD")->position, 0);
}

TEST(ServerWorldFiles, ALineThatDoesNotHoldItsRecordIsReportedWithItsPlace) {
  const std::string items =
      *FormatItems({{1, "Sword", 0, {}, 10, kNoUse, 0}, {2, "Rope", kNotWorn, {}, 1, kNoUse, 0}});
  const std::string skills = *FormatSkills({{1, 0, "Swimming"}});
  // The skill is matched to the skills text by its id, 1, and the item to the items text by its
  // name, Rope. There is no money line, and the text is still accepted.
  const std::string start = "place\t0\t10\t20\r\nskill\t1\t5\r\nitem\tRope\r\n";
  World world;
  std::string error;
  ASSERT_TRUE(ParseWorld(items, skills, start, world, &error)) << error;
  EXPECT_EQ(world.start.kit, std::vector<std::string>{"Rope"});

  struct Case {
    const char* what;
    std::string items, skills, start;
    const char* error;
  } cases[] = {
      {"position 5", "1\tHat\t5\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\r\n", skills, start,
       "Server\\Items.txt line 1: not an item record"},
      {"appearance 329", "329\tHat\t3\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\r\n", skills, start,
       "Server\\Items.txt line 1: not an item record"},
      {"a field short", "# c\r\n1\tHat\t3\t0\t0\t0\t0\t0\t0\t0\t1\t0\r\n", skills, start,
       "Server\\Items.txt line 2: not an item record"},
      {"a name twice", items + "3\tsword\t-1\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\r\n", skills, start,
       "Server\\Items.txt line 4: the item sword is there already"},
      {"use kind 4", items, "1\t4\tSwimming\r\n", start,
       "Server\\Skills.txt line 1: not a skill record"},
      {"x past the world", items, skills, "place\t0\t3072\t20\r\n",
       "Server\\Start.txt line 1: not a start record"},
      {"no place", items, skills, "money\t5\r\n", "Server\\Start.txt: no place"},
      {"money twice", items, skills, "place\t0\t1\t1\r\nmoney\t5\r\nmoney\t6\r\n",
       "Server\\Start.txt line 3: money is there already"},
      {"a kit item unknown", items, skills, "place\t0\t1\t1\r\nitem\tLamp\r\n",
       "Server\\Start.txt: item Lamp is not in Server\\Items.txt"},
      {"a skill unknown", items, skills, "place\t0\t1\t1\r\nskill\t9\t1\r\n",
       "Server\\Start.txt: skill 9 is not in Server\\Skills.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The copy starts out filled, so a parser that cleared or partly overwrote its output before
    // failing would show in the comparison; an empty world could hide that.
    World kept = world;
    EXPECT_FALSE(ParseWorld(c.items, c.skills, c.start, kept, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(kept, world);  // nothing read into it
  }
  // The writers refuse what would not read back. A tab separates fields, so one inside a name
  // would split the record into a field too many.
  EXPECT_FALSE(FormatItems({{1, "Tab\tname", 0, {}, 1, kNoUse, 0}}));
  EXPECT_FALSE(FormatItems({{1, "Hat", 13, {}, 1, kNoUse, 0}}));
  EXPECT_FALSE(FormatSkills({{1, 0, ""}}));
}

TEST(ServerWorldFiles, TheWalkingFilesReadBackAndABadLineIsReportedWithItsPlace) {
  // The values sit at useful edges: 3071 is the last coordinate of a world, as 3072 is refused
  // below. Neither portal may lead to the other's place, because a portal onto a portal is an
  // error.
  const Ground ground{{3, 3440},
                      {{10, 10}},
                      {{{0, 1, 2}, {1, 3, 4}}, {{1, 5, 6}, {0, 3071, 3071}}},
                      {{20001, {2, 7, 8}, 3}},
                      {{0x00040001, {0, 1588, 1605}, 15, 0}, {0x00040003, {2, 9, 9}, 10011, 1}}};
  const std::string blocking = *FormatBlocking(ground.blocking);
  const std::string hazards = *FormatHazards(ground.hazards);
  const std::string portals = *FormatPortals(ground.portals);
  const std::string spawns = *FormatSpawns(ground.spawns);
  const std::string objects = *FormatObjects(ground.objects);
  Ground read;
  std::string error;
  ASSERT_TRUE(ParseGround(blocking, hazards, portals, spawns, objects, read, &error)) << error;
  EXPECT_EQ(read, ground);
  EXPECT_EQ(read.PortalAt({1, 5, 6})->to, (Place{0, 3071, 3071}));
  // The world is part of the key: the same x and y hold a portal in world 1 but none in world 0.
  EXPECT_FALSE(read.PortalAt({0, 5, 6}));

  // The objects text stands last with a default, so cases about the other files can leave it out.
  // In "onto a portal" the first line leads to (3, 4), where the second line's portal stands; the
  // target appears only later in the text, so the error names the place and not a line. The
  // repeated object id 262145 is 0x00040001 in decimal, the first object above.
  struct Case {
    const char* what;
    std::string blocking, hazards, portals, spawns;
    const char* error;
    std::string objects = "";
  } cases[] = {
      {"a tile past 65535", "65536\r\n", hazards, portals, spawns,
       "Server\\Blocking.txt line 1: not a tile id"},
      {"a tile twice", blocking + "3\r\n", hazards, portals, spawns,
       "Server\\Blocking.txt line 4: the tile is there already"},
      {"no damage", blocking, "10\t0\r\n", portals, spawns,
       "Server\\Hazards.txt line 1: not a hazard record"},
      {"world 3", blocking, hazards, "3\t1\t1\t0\t1\t1\r\n", spawns,
       "Server\\Portals.txt line 1: not a portal record"},
      {"x 3072", blocking, hazards, "0\t1\t1\t0\t3072\t1\r\n", spawns,
       "Server\\Portals.txt line 1: not a portal record"},
      {"two at a place", blocking, hazards, portals + "0\t1\t2\t0\t9\t9\r\n", spawns,
       "Server\\Portals.txt line 4: a portal is there already"},
      {"onto a portal", blocking, hazards, "0\t1\t2\t0\t3\t4\r\n0\t3\t4\t0\t9\t9\r\n", spawns,
       "Server\\Portals.txt: a portal leads onto the portal at (3, 4) in world 0"},
      {"a radius of 65", blocking, hazards, portals, "20001\t0\t1\t1\t65\r\n",
       "Server\\Spawns.txt line 1: not a spawn record"},
      {"type 0", blocking, hazards, portals, "0\t0\t1\t1\t2\r\n",
       "Server\\Spawns.txt line 1: not a spawn record"},
      {"an object of id 0", blocking, hazards, portals, spawns,
       "Server\\Objects.txt line 1: not an object record", "0\t0\t1\t1\t15\t0\r\n"},
      {"an object without its class request", blocking, hazards, portals, spawns,
       "Server\\Objects.txt line 1: not an object record", "7\t0\t1\t1\t15\r\n"},
      {"an object id twice", blocking, hazards, portals, spawns,
       "Server\\Objects.txt line 4: the id is there already",
       objects + "262145\t0\t5\t5\t141\t0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ground kept = read;
    EXPECT_FALSE(ParseGround(c.blocking, c.hazards, c.portals, c.spawns, c.objects, kept, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(kept, read);  // nothing read into it
  }
  EXPECT_FALSE(FormatPortals({{{0, 1, 2}, {3, 0, 0}}}));
  EXPECT_FALSE(FormatSpawns({{20001, {0, 1, 1}, kMaxSpawnRadius + 1}}));
  // The ids alone decide: the two objects differ in place and type but share id 7.
  EXPECT_FALSE(FormatObjects({{7, {0, 1, 1}, 15, 0}, {7, {0, 2, 2}, 141, 0}}));
  EXPECT_FALSE(FormatObjects({{7, {0, 1, 1}, 0, 0}}));
}

// The server's own reading of a map: the writer's blocks, runs and shared
// blocks land where the writer put them; a file that leaves its blocks is
// refused with the reason.
TEST(ServerWorldFiles, AMapReadsIntoBlockedAndHurtingCellsAndABrokenOneIsRefused) {
  tools::WorldMapWriter map(1);
  map.Set(0, 0, 3);
  map.Set(3071, 3071, 3);
  // The end x is exclusive: 259 is blocked below and 260 is not. Blocks are 128 cells wide, so x
  // 200 to 255 falls in one block and 256 to 259 in the next.
  map.Fill(200, 130, 260, 131, 3);  // a run across two blocks
  map.Set(129, 0, 5000);            // an id past 4096, stored as a run of one
  map.Set(130, 0, 10);
  const Ground ground{{3, 5000}, {{10, 25}}, {}, {}, {}};
  const std::vector<uint8_t> file = map.Build();
  Terrain terrain;
  std::string error;
  ASSERT_TRUE(AddMap(terrain, 2, file, ground, &error)) << error;
  for (const Place& p : {Place{2, 0, 0}, Place{2, 3071, 3071}, Place{2, 200, 130},
                         Place{2, 259, 130}, Place{2, 129, 0}})
    EXPECT_TRUE(terrain.Blocked(p)) << p.x << ", " << p.y;
  // The last place has the coordinates of a blocked cell, but in world 0, for which no map was
  // added; the map went into world 2 alone.
  for (const Place& p : {Place{2, 1, 0}, Place{2, 199, 130}, Place{2, 260, 130}, Place{0, 0, 0}})
    EXPECT_FALSE(terrain.Blocked(p)) << p.x << ", " << p.y;
  EXPECT_TRUE(terrain.Blocked({3, 1, 1}));  // no fourth world
  EXPECT_EQ(terrain.Damage({2, 130, 0}), 25);
  EXPECT_EQ(terrain.Damage({2, 131, 0}), 0);

  std::vector<uint8_t> early(file.begin(), file.end() - 1);
  std::vector<uint8_t> outside = file;
  outside[0] = outside[1] = outside[2] = 0xFF;  // the first block past the file
  // A block of 128 by 128 equal cells, 16384 in all. The temporary vector lives until the end of
  // the full expression, so its pointer holds for the whole call.
  std::vector<uint8_t> long_run =
      tools::WorldMapWriter::EncodeBlock(std::vector<uint16_t>(128 * 128, 1).data());
  long_run[0] = static_cast<uint8_t>(long_run[0] + 1);  // one cell past the block
  std::vector<uint8_t> overrun = file;
  // The file opens with a table of block offsets, four bytes each, lowest byte first. Bytes 00 09
  // 00 00, for example, would give 0x0900, or 2304. The overlong run is then copied over block 0
  // at that offset.
  const uint32_t first =
      static_cast<uint32_t>(file[0] | file[1] << 8 | file[2] << 16 | file[3] << 24);
  std::copy(long_run.begin(), long_run.end(), overrun.begin() + first);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"a table cut short", std::vector<uint8_t>(file.begin(), file.begin() + 100),
       "shorter than its table"},
      {"the last block cut short", early, "ends early"},
      {"a block outside the file", outside, "block 0 is outside the file"},
      {"a run past the block", overrun, "runs past its end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Terrain fresh;
    EXPECT_FALSE(AddMap(fresh, 0, c.bytes, ground, &error));
    // Only the reason is looked for within the message, so its other wording may change without
    // breaking this test.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// What the demo's walk along the town street meets, read from the files
// mrv-world writes: an open street up to its wall, the stair at its foot,
// houses' walls with their doors open, and the caverns' lava.
TEST(ServerWorldFiles, TheDemoStreetEndsAtItsWallBesideTheStairAndTheCavernsHaveLava) {
  testing_support::TempGameFolder folder;
  ASSERT_TRUE(tools::WriteDemoWorlds());
  std::string error;
  const std::optional<Ground> ground = ReadGround(&error);
  ASSERT_TRUE(ground) << error;
  EXPECT_EQ(*ground, tools::DemoGround());
  // Needs the ground read first, since the map holds tile ids and the ground gives them their
  // meaning.
  const std::optional<Terrain> terrain = ReadTerrain(*ground, &error);
  ASSERT_TRUE(terrain) << error;

  const tools::DemoStart start = tools::kDemoStarts[0];
  for (int x = start.x; x < tools::kDemoStreetWallX; ++x)
    EXPECT_FALSE(terrain->Blocked({0, static_cast<uint16_t>(x), static_cast<uint16_t>(start.y)}))
        << x;
  for (int y = tools::kDemoStreetRows[0]; y <= tools::kDemoStreetRows[1]; ++y)
    EXPECT_TRUE(terrain->Blocked(
        {0, static_cast<uint16_t>(tools::kDemoStreetWallX), static_cast<uint16_t>(y)}))
        << y;
  // The wall stands at start.x + 20, so a walker stops at start.x + 19, the stair's column. From a
  // start at x 1590 that is 1609, with the wall at 1610.
  EXPECT_EQ(start.x + 19, tools::kDemoTownStair.x);  // 20 steps east: the last meets the wall
  EXPECT_EQ(ground->PortalAt(tools::kDemoTownStair)->to, tools::kDemoDungeonArrival);
  EXPECT_EQ(ground->PortalAt(tools::kDemoCaveMouth)->to, tools::kDemoCavernArrival);
  EXPECT_EQ(ground->PortalAt(tools::kDemoDungeonStair)->to, tools::kDemoTownArrival);
  // Stairs must be open to be stepped on, and arrivals open so that nobody lands inside a wall.
  for (const Place& p : {tools::kDemoTownStair, tools::kDemoDungeonArrival, tools::kDemoTownArrival,
                         tools::kDemoCaveMouth, tools::kDemoCavernArrival})
    EXPECT_FALSE(terrain->Blocked(p)) << p.world << ": " << p.x << ", " << p.y;
  // The brick house's front wall west of its door, the door, the water off the shore.
  EXPECT_TRUE(terrain->Blocked({0, 1583, 1602}));
  EXPECT_FALSE(terrain->Blocked({0, 1584, 1602}));
  EXPECT_TRUE(terrain->Blocked({0, 1600, 1200}));
  EXPECT_TRUE(terrain->Blocked({1, 1499, 1515}));  // the dark round the halls
  // The lava's western edge: x 1533 hurts for 10 and its neighbour 1532 does not.
  EXPECT_EQ(terrain->Damage({2, 1533, 1525}), 10);
  EXPECT_EQ(terrain->Damage({2, 1532, 1525}), 0);
  EXPECT_EQ(terrain->Damage({0, 1590, 1606}), 0);
}

}  // namespace
