// Starting another program: words reach it as they are, never through a
// shell; its output goes to a game file; it inherits no descriptor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/process/ProgramRun.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempGameFolder.h"

namespace {

using testing_support::Eventually;
using testing_support::TempGameFolder;

TEST(ProgramRunTest, WordsReachTheProgramAsTheyStandAndItsOutputTheGameFile) {
  TempGameFolder game;
  game.WriteHostFile("out.log", "old text that is replaced");
  ASSERT_TRUE(platform::RunProgram({"echo", {"a;b", "$(id)", "> x", "`id`"}, "OUT.LOG"}));
  const std::string expected = "a;b $(id) > x `id`\n";
  EXPECT_TRUE(Eventually([&] { return game.ReadHostFile("out.log") == expected; }))
      << game.ReadHostFile("out.log");
  EXPECT_FALSE(game.HostFileExists("x"));
}

TEST(ProgramRunTest, AProgramThatIsNotThereIsNotStarted) {
  TempGameFolder game;
  EXPECT_FALSE(platform::RunProgram({"mrv-no-such-program", {}, "out.log"}));
  EXPECT_FALSE(platform::RunProgram({"", {}, ""}));
  // An output outside the game folder is refused before anything starts.
  EXPECT_FALSE(platform::RunProgram({"echo", {"x"}, "..\\out.log"}));
}

TEST(ProgramRunTest, TheProgramInheritsOnlyTheStandardDescriptors) {
  TempGameFolder game;
  // A descriptor left open across exec, as a socket or a lock file could be.
  const int kept = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(kept, 0);
  const int high = ::dup2(kept, 200);
  ASSERT_EQ(high, 200);
  ASSERT_TRUE(platform::RunProgram({"ls", {"/proc/self/fd"}, "fds.log"}));
  EXPECT_TRUE(Eventually([&] {
    const std::string listed = game.ReadHostFile("fds.log");
    return !listed.empty() && listed.back() == '\n';
  }));
  const std::string listed = game.ReadHostFile("fds.log");
  EXPECT_EQ(listed.find("200\n"), std::string::npos) << listed;
  EXPECT_EQ(listed.rfind("0\n1\n2\n", 0), 0u) << listed;
  ::close(high);
  ::close(kept);
}

TEST(ProgramRunTest, ARunnerTakesThePlaceOfTheStartUntilItIsRemoved) {
  TempGameFolder game;
  int calls = 0;
  platform::SetProgramRunner([&](const platform::ProgramRun&) { return ++calls == 99; });
  EXPECT_FALSE(platform::RunProgram({"echo", {"x"}, "out.log"}));
  EXPECT_EQ(calls, 1);
  platform::SetProgramRunner(nullptr);
  EXPECT_TRUE(platform::RunProgram({"echo", {"x"}, "out.log"}));
  EXPECT_TRUE(Eventually([&] { return game.ReadHostFile("out.log") == "x\n"; }));
  EXPECT_EQ(calls, 1);
}

}  // namespace
