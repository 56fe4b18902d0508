#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/files/GameFiles.h"
#include "server/ServerWorldFiles.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoServerWorld.h"
#include "tools/DemoWorld.h"
#include "tools/ServerDataWriters.h"
#include "world/ObjectCatalogue.h"

namespace {

using namespace server_world;

TEST(ServerWorldFiles, TheDemosFilesReadBackAsWrittenWithEveryItemAnObjectSprite) {
  testing_support::TempGameFolder folder;
  for (const tools::ServerDataWriter& writer : tools::ServerDataWriters())
    EXPECT_TRUE(writer.write()) << writer.what;
  for (const char* file : {kItemsFile, kSkillsFile, kStartFile, "Server\\Shops.txt",
                           "Server\\Channels.txt", "Server\\Residents.txt"})
    EXPECT_TRUE(platform::GameFileExists(file)) << file;

  std::string error;
  const std::optional<World> read = ReadWorld(&error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, tools::DemoServerWorld());
  for (const ItemKind& item : read->items)
    EXPECT_FALSE(ObjectCatalogue::SpriteName(item.appearance).empty()) << item.name;
  // A skill of each use kind, and the start is mrv-world's, in its town.
  std::set<uint8_t> kinds;
  for (const SkillKind& skill : read->skills) kinds.insert(skill.useKind);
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
    World kept = world;
    EXPECT_FALSE(ParseWorld(c.items, c.skills, c.start, kept, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(kept, world);  // nothing read into it
  }
  EXPECT_FALSE(FormatItems({{1, "Tab\tname", 0, {}, 1, kNoUse, 0}}));
  EXPECT_FALSE(FormatItems({{1, "Hat", 13, {}, 1, kNoUse, 0}}));
  EXPECT_FALSE(FormatSkills({{1, 0, ""}}));
}

}  // namespace
