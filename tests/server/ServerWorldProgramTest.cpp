// The program's world: the accounts' characters beside the accounts file,
// made at the start of the world's demo for a new account.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "server/CharacterStore.h"
#include "tests/server/ServerProgram.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoServerWorld.h"

namespace {

using testing_support::ServerProgram;

TEST(MrvServerProgram, ANewAccountOfAWorldGetsACharacterNamedAfterIt) {
  if (!std::filesystem::exists(ServerProgram::Path()))
    GTEST_SKIP() << "no " << ServerProgram::Path();
  testing_support::TempGameFolder folder;
  ASSERT_TRUE(tools::WriteDemoServerWorld());
  const std::string accounts = folder.HostPath("accounts");
  const std::string longName = "A" + std::string(30, 'b');
  for (const std::string& name : {std::string("Demo"), std::string("demo"), longName})
    ASSERT_EQ(ServerProgram::Run(
                  {"--accounts", accounts, "--world", folder.Path(), "--add-account", name},
                  "open sesame\n"),
              0);
  CharacterStore characters(folder.HostPath("characters"));
  ASSERT_TRUE(characters.Load());
  // One for "Demo" (the second time, its account had one) and one for the
  // long name, cut to 20 characters.
  EXPECT_EQ(characters.Size(), 2u);
  const std::optional<CharacterRecord> demo = characters.Find("Demo");
  ASSERT_TRUE(demo);
  EXPECT_EQ(demo->account, "Demo");
  EXPECT_EQ(demo->backpack.size(), tools::DemoServerWorld().start.kit.size());
  EXPECT_EQ(demo->x, tools::DemoServerWorld().start.x);
  EXPECT_TRUE(characters.Find(longName.substr(0, 20)));

  // A world without its files, or a characters file it can't read, stops
  // the program before it serves.
  const std::string empty = folder.HostPath("empty");
  std::filesystem::create_directories(empty);
  EXPECT_EQ(ServerProgram::Run({"--accounts", accounts, "--world", empty}, ""), 1);
  folder.WriteHostFile("characters", "garbage\n");
  EXPECT_EQ(ServerProgram::Run({"--accounts", accounts, "--world", folder.Path()}, ""), 1);
  EXPECT_EQ(folder.ReadHostFile("characters"), "garbage\n");
}

}  // namespace
