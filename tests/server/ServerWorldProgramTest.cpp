// The program's world: the accounts' characters beside the accounts file,
// made at the start of the world's demo for a new account.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "server/CharacterStore.h"
#include "server/GameWorld.h"
#include "tests/server/ServerProgram.h"
#include "tests/server/TestClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoServerWorld.h"
#include "tools/DemoWorld.h"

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

// The program on the demo folder's maps: 20 steps east along the town's
// street, one after each answer, end at its wall; the stair at its foot
// leads into the dungeons once the client asked for its objects.
TEST(MrvServerProgram, TwentyStepsEastAlongTheDemoStreetEndAtItsWallAndTheStairLeadsDown) {
  if (!std::filesystem::exists(ServerProgram::Path()))
    GTEST_SKIP() << "no " << ServerProgram::Path();
  testing_support::TempGameFolder folder;
  ASSERT_TRUE(tools::WriteDemoServerWorld());
  ASSERT_TRUE(tools::WriteDemoWorlds());
  const std::string accounts = folder.HostPath("accounts");
  ASSERT_EQ(ServerProgram::Run(
                {"--accounts", accounts, "--world", folder.Path(), "--add-account", "Demo"},
                "open sesame\n"),
            0);
  ServerProgram program;
  ASSERT_TRUE(program.Start({"--accounts", accounts, "--world", folder.Path()}));
  testing_support::TestClient client;
  ASSERT_TRUE(client.Connect(program.Port()));
  client.Send(client_packets::Login{"Demo", "open sesame", 7, 0});
  ASSERT_TRUE(testing_support::Eventually([&] { return client.Count(14) > 0; }, 30000));
  client.Send(client_packets::EnterGame{"Demo"});
  ASSERT_TRUE(testing_support::Eventually([&] { return client.Count(13) > 0; }));
  const auto answer = [&](size_t n) {
    EXPECT_TRUE(testing_support::Eventually([&] { return client.Count(9) > n; }));
    std::vector<MVNPacket> all = client.Of(9);
    return all.size() > n ? ReadPacket<game_packets::OwnPosition>(all[n])
                          : game_packets::OwnPosition{};
  };
  const auto step = [&](uint16_t direction) {
    // Past the 100 ms rule of the program's own clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(Movement::kStepMs + 20));
    const size_t n = client.Count(9);
    client.Send(client_packets::Step{direction});
    return answer(n);
  };

  const tools::DemoStart start = tools::kDemoStarts[0];
  for (int n = 1; n <= 20; ++n) {
    const int x = std::min(start.x + n, tools::kDemoStreetWallX - 1);
    EXPECT_EQ(step(3), (game_packets::OwnPosition{static_cast<uint16_t>(x),
                                                  static_cast<uint16_t>(start.y), 0}))
        << n;
  }
  // Onto the stair: the teleport waits for the client's request (46).
  const server_world::Place stair = tools::kDemoTownStair;
  EXPECT_EQ(step(5), (game_packets::OwnPosition{stair.x, stair.y, 0}));
  client.Send(client_packets::Ready{});
  ASSERT_TRUE(testing_support::Eventually([&] { return client.Count(57) > 0; }));
  const server_world::Place down = tools::kDemoDungeonArrival;
  EXPECT_EQ(ReadPacket<game_packets::Teleport>(client.Of(57)[0]),
            (game_packets::Teleport{down.x, down.y, down.world}));
  EXPECT_EQ(client.Count(46), 1u);  // the town's list came first
}

}  // namespace
