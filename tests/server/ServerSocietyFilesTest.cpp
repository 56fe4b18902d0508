// The stand-in server's people in the game folder: the demo's read back as
// the tools wrote them, and a fact that does not hold reported with its place.
#include <gtest/gtest.h>

#include <string>

#include "server/ServerSocietyFiles.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoServerWorld.h"
#include "tools/DemoShops.h"
#include "tools/DemoSkills.h"
#include "tools/ServerChatData.h"
#include "tools/ServerDataWriters.h"

namespace {

using namespace server_world;

// A round trip through the files: the tools' writers fill a temporary folder, ReadSociety reads it
// against the demo world, and each of the four lists must equal the data the tools hold in memory.
TEST(ServerSocietyFiles, TheDemosPeopleReadBackAsWritten) {
  testing_support::TempGameFolder folder;
  for (const tools::ServerDataWriter& writer : tools::ServerDataWriters())
    ASSERT_TRUE(writer.write()) << writer.what;
  std::string error;
  const std::optional<Society> read = ReadSociety(tools::DemoServerWorld(), &error);
  // ASSERT, since the checks below dereference the optional.
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->shops, demo_shops::DemoShops());
  EXPECT_EQ(read->trainers, demo_skills::DemoTrainers());
  EXPECT_EQ(read->channels, tools::DemoServerChatData().channels);
  EXPECT_EQ(read->residents, tools::DemoServerChatData().residents);
  // Written whole, they read back alike; without the files there is nobody.
  ASSERT_TRUE(WriteSociety(*read));
  // Both sides are optionals and `read` holds a value, so a second read that fails does not
  // compare equal either.
  EXPECT_EQ(ReadSociety(tools::DemoServerWorld(), &error), read);
  testing_support::TempGameFolder empty;
  // Missing files count as a successful read of an empty society; a failed read would hold no
  // value and not compare equal.
  EXPECT_EQ(ReadSociety(tools::DemoServerWorld(), &error), Society{});
}

// Hands the texts straight to ParseSociety, with no game folder set up.
TEST(ServerSocietyFiles, AFactThatDoesNotHoldIsReportedWithItsPlace) {
  const World world = tools::DemoServerWorld();
  const std::string shop = "merchant 0x00010001 2 -2\r\nsells 101 40 1 Rope\r\nbuys 50\r\n";
  const std::string channels = "General\t\r\n";
  struct Case {
    const char* name;
    std::string shops, trainers, channels, residents;
    const char* error;
  };
  const Case cases[] = {
      {"an id of four digits", "merchant 0x0001 2 -2\r\n", "", "", "",
       "Server\\Shops.txt line 1: not a shop fact"},
      {"beyond its reach", "merchant 0x00010001 65 0\r\n", "", "", "",
       "Server\\Shops.txt line 1: not a shop fact"},
      {"an item before its merchant", "sells 101 40 1 Rope\r\n", "", "", "",
       "Server\\Shops.txt line 1: no merchant before it"},
      {"an item the world lacks",
       "merchant 0x00010001 2 -2\r\n# wares\r\nsells 101 40 1 Lantern\r\n", "", "", "",
       "Server\\Shops.txt line 3: item Lantern is not in Server\\Items.txt"},
      {"an item twice", shop + "sells 101 9 1 Apple\r\n", "", "", "",
       "Server\\Shops.txt line 4: the item is there already"},
      {"a share above all", "merchant 0x00010001 2 -2\r\nbuys 101\r\n", "", "", "",
       "Server\\Shops.txt line 2: not a shop fact"},
      {"a figure twice", shop, "trainer 0x00010001 -2 -2 3\r\n", "", "",
       "Server\\Trainers.txt line 1: the figure 0x00010001 is there already"},
      {"a lesson the world lacks", "", "trainer 0x00010002 -2 -2 3\r\nteaches 9 50 1 Flying\r\n",
       "", "", "Server\\Trainers.txt line 2: skill 9 is not in Server\\Skills.txt"},
      {"a channel twice", "", "", channels + "general\tpass\r\n", "",
       "Server\\Channels.txt line 2: the channel is there already"},
      {"a carriage return in a password", "", "", channels + "Guild\toak\r:\r\n", "",
       "Server\\Channels.txt line 2: not a channel record"},
      {"a carriage return in a page's echo", "", "", channels,
       "0x00010003\tAldo\t0\t-3\tYou said:\r\r\n",
       "Server\\Residents.txt line 1: not a resident record"},
      {"a resident without its place", "", "", channels, "0x00010003\tAldo\tYou said: \r\n",
       "Server\\Residents.txt line 1: not a resident record"},
      {"a resident's channel that is not there", "", "", channels,
       "0x00010003\tAldo\t0\t-3\tYou said: \tGuild\r\n",
       "Server\\Residents.txt line 1: channel Guild is not in Server\\Channels.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Society society;
    // A channel put in beforehand shows whether a failed parse touched the output: clearing or
    // appending would change the count of one.
    society.channels = {{"kept", ""}};
    std::string error;
    EXPECT_FALSE(
        ParseSociety(c.shops, c.trainers, c.channels, c.residents, world, society, &error));
    // The whole message is compared, so the file, the line number and the wording are all fixed.
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(society.channels.size(), 1u);  // nothing read into it
  }
}

}  // namespace
