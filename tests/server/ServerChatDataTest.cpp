// The writer of the stand-in server's chat data.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/GameFiles.h"
#include "tests/support/TempGameFolder.h"
#include "tools/ServerChatData.h"

namespace {

// A missing file gives a text of its own, so that a failed comparison tells it from an empty one.
std::string FileText(const char* gamePath) {
  const auto bytes = platform::ReadGameFile(gamePath);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(missing)");
}

TEST(ServerChatData, TheDemoResidentAndItsChannelsAreWrittenOneALine) {
  testing_support::TempGameFolder folder;
  tools::ServerChatData data = tools::DemoServerChatData();
  ASSERT_EQ(data.channels.size(), 3u);
  // Taken from the data, so the expected file follows the demo's password whatever it is.
  const std::string password = data.channels[2].password;
  EXPECT_FALSE(password.empty());
  ASSERT_TRUE(tools::WriteServerChatData(data));
  EXPECT_EQ(FileText("Server\\Channels.txt"),
            "General\t\r\nTrade\t\r\nGuild\t" + password + "\r\n");
  // The path is cased unlike the other test's "Residents.txt", and must still find the file. The
  // id is written as eight hex digits, the echo keeps its trailing space, and each channel is a
  // field of its own.
  EXPECT_EQ(FileText("server\\residents.TXT"),
            "0x00010003\tAldo\t0\t-3\tYou said: \tGeneral\tTrade\tGuild\r\n");
}

// One bad field anywhere must keep both files from being written, so a bad resident also holds
// back the channels.
TEST(ServerChatData, AFieldThatWouldBreakItsLineIsRefused) {
  testing_support::TempGameFolder folder;
  // Sound in every field, so that in the cases using it only the channel can be the cause of the
  // refusal.
  const tools::ServerResident good{1, "Aldo", 0, -3, "You said: ", {"General"}};
  struct Case {
    const char* name;
    tools::ServerChatData data;
  };
  const Case cases[] = {
      {"a tab in a channel's name", {{{"Gen\teral", ""}}, {good}}},
      {"a line break in a password", {{{"Guild", "o\r\nak"}}, {good}}},
      {"an empty channel name", {{{"", ""}}, {good}}},
      {"an empty resident name", {{}, {{2, "", 0, 0, "", {}}}}},
      {"a tab in a page echo", {{}, {{2, "Bo", 0, 0, "a\tb", {}}}}},
      {"an empty channel of a resident", {{}, {{2, "Bo", 0, 0, "", {""}}}}},
      {"a resident beyond its reach", {{}, {{2, "Bo", 65, 0, "", {}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(tools::WriteServerChatData(c.data));
    // The folder is shared by the cases, so a file written by one would fail the later ones too.
    EXPECT_FALSE(platform::GameFileExists("Server\\Channels.txt"));
    EXPECT_FALSE(platform::GameFileExists("Server\\Residents.txt"));
  }
}

}  // namespace
