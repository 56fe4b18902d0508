// The whole client, headless, entering the world of the stand-in server
// program (mrv-server --world) over loopback: the game loop plays the
// account's first character, and a driver plays the part of the boxes (18,
// 19, 43, 21); and the screens against the server's game in-process.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "client/cases/DrawingThreadControl.h"
#include "client/cases/PacketDispatcher.h"
#include "client/loop/NetworkReceive.h"
#include "client/screens/LoginScreens.h"
#include "client/state/GameLoopState.h"
#include "core/LanguageText.h"
#include "core/RegKeyHandler.h"
#include "core/StatusIcons.h"
#include "graphics/DirectDrawDisplay.h"
#include "net/ClientPackets.h"
#include "net/PacketCodec.h"
#include "net/ServerConnection.h"
#include "platform/video/VideoPresenter.h"
#include "platform/window/Window.h"
#include "server/CharacterStore.h"
#include "server/GameWorld.h"
#include "tests/client/ScreensLoopbackFixture.h"
#include "tests/client/WorldLoopbackFixture.h"
#include "tests/server/ServerProgram.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenKeys.h"
#include "tools/DemoServerWorld.h"
#include "tools/DemoWorld.h"
#include "tools/ServerDataWriters.h"
#include "ui/WarningBox.h"
#include "world/GameClock.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

using testing_support::Eventually;
using testing_support::LoginServer;
using testing_support::ServerProgram;

class EnterWorldLoopback : public testing_support::WorldLoopbackFixture {
 protected:
  static std::vector<uint32_t> BackpackIds() {
    std::vector<uint32_t> ids;
    ThePlayer.inventory.Lock();
    ThePlayer.inventory.First();
    while (ThePlayer.inventory.Next()) ids.push_back(ThePlayer.inventory.Current()->itemId);
    ThePlayer.inventory.Unlock();
    return ids;
  }
  static int32_t CurrentValue(size_t attribute) {
    ThePlayer.Lock();
    const int32_t value = ThePlayer.statistics[Player::kAttributeSlot[attribute]];
    ThePlayer.Unlock();
    return value;
  }
  static uint32_t WornId(size_t position) {
    ThePlayer.Lock();
    const uint32_t id = ThePlayer.equipment[position] ? ThePlayer.equipment[position]->itemId : 0;
    ThePlayer.Unlock();
    return id;
  }
  // The game time the server's log gives for the entry: hour, minute,
  // second, day, week, month and year; nullopt when there is none.
  static std::optional<std::array<int32_t, 7>> EntryTime(ServerProgram& program) {
    std::string line;
    if (!Eventually([&] {
          for (const std::string& l : program.Lines())
            if (l.find(" enters at (") != std::string::npos) line = l;
          return !line.empty();
        }))
      return std::nullopt;
    std::smatch time;
    if (!std::regex_search(
            line, time,
            std::regex("game time (\\d+):(\\d+):(\\d+) on day (\\d+) of week (\\d+), month "
                       "(\\d+), year (\\d+)"))) {
      ADD_FAILURE() << line;
      return std::nullopt;
    }
    std::array<int32_t, 7> fields{};
    for (size_t i = 0; i < fields.size(); ++i) fields[i] = std::stoi(time[i + 1]);
    return fields;
  }
  static int32_t ClientSeconds() {
    return TheGameClock.hour * 3600 + TheGameClock.minute * 60 + TheGameClock.second;
  }
};

TEST_F(EnterWorldLoopback, TheClientHoldsTheServersCharacterAndASecondRunEntersWhereTheFirstLeft) {
  const CharacterRecord record = Stored();
  ASSERT_EQ(record.name, LoginServer::kAccount);
  std::vector<uint32_t> kit;
  for (const CarriedItem& item : record.backpack) kit.push_back(item.id);
  const uint32_t sword = record.backpack.at(0).id;
  ASSERT_EQ(record.backpack[0].name, "Short Sword");

  {
    ServerProgram program;
    StartServer(program);
    StartAndEnter();
    EXPECT_EQ(ThePlayer.id, static_cast<int32_t>(record.id));
    EXPECT_EQ(ThePlayer.x, record.x);
    EXPECT_EQ(ThePlayer.y, record.y);
    EXPECT_EQ(ThePlayer.world, record.world);
    EXPECT_EQ(ThePlayer.hitPoints, 80);
    EXPECT_EQ(ThePlayer.money, 100);
    EXPECT_EQ(ThePlayer.nextLevelExperience, 100);
    for (size_t n = 0; n < 7; ++n)
      EXPECT_EQ(ThePlayer.attributes[Player::kAttributeSlot[n]], record.attributes[n]) << n;
    EXPECT_TRUE(TheDrawingThreadControl().IsCreated());
    // The game loop's clock has run on since the entry: 24 game seconds a real one.
    const std::optional<std::array<int32_t, 7>> time = EntryTime(program);
    ASSERT_TRUE(time.has_value());
    const int32_t entered = (*time)[0] * 3600 + (*time)[1] * 60 + (*time)[2];
    const int32_t now = ClientSeconds();
    const int32_t ranOn = (now - entered + 86400) % 86400;
    EXPECT_LE(ranOn, 120) << "client " << now << ", server " << entered;
    if (now >= entered) {
      const std::array<int32_t, 4> date = {TheGameClock.day, TheGameClock.week, TheGameClock.month,
                                           TheGameClock.year};
      for (size_t i = 0; i < date.size(); ++i) EXPECT_EQ(date[i], (*time)[i + 3]) << i;
    }
    EXPECT_TRUE(Eventually([&] { return program.Printed(": type 46, "); }));

    // What the boxes ask for: the kit and the record's statistics.
    Send(client_packets::BackpackRequest{});
    Send(client_packets::EquipmentRequest{});
    Send(client_packets::StatisticsRequest{});
    ASSERT_TRUE(
        Eventually([&] { return BackpackIds() == kit && Stat(&Player::lastStatistic) == 7; }));
    EXPECT_EQ(Stat(&Player::trainingPoints), 3);
    EXPECT_EQ(CurrentValue(0), record.attributes[0]);  // nothing worn yet
    EXPECT_EQ(WornId(0), 0u);

    // The sword worn: the next 19 shows it at its position, and the current
    // values its bonus.
    Send(client_packets::Equip{sword});
    ASSERT_TRUE(Eventually([&] { return WornId(0) == sword && BackpackIds().size() == 4; }));
    EXPECT_TRUE(Eventually([&] { return CurrentValue(0) == record.attributes[0] + 2; }));
    EndTheRun(program);
  }

  // The second run's clock starts at mid-morning, whatever the wall clock says.
  ServerProgram program;
  StartServer(program, {"--start-hour", "10"});
  StartAndEnter();
  EXPECT_EQ(ThePlayer.x, record.x);
  EXPECT_EQ(ThePlayer.y, record.y);
  const std::optional<std::array<int32_t, 7>> time = EntryTime(program);
  ASSERT_TRUE(time.has_value());
  EXPECT_EQ((*time)[0], 10);
  EXPECT_LE((*time)[1], 30);  // at most 75 real seconds from the server's start
  EXPECT_EQ(TheGameClock.hour, 10);
  Send(client_packets::BackpackRequest{});
  Send(client_packets::EquipmentRequest{});
  ASSERT_TRUE(Eventually([&] { return WornId(0) == sword && BackpackIds().size() == 4; }));
  EndTheRun(program);
  EXPECT_TRUE(Stored().worn[0].has_value());
}

using ScreensLoopback = testing_support::ScreensLoopbackFixture;

// Two characters of the account: the second played with "2"; the server
// sends the client back to the menu, where the other is deleted and the
// first played again.
TEST_F(ScreensLoopback, TheScreensPlayTheChosenCharacterAndDeleteTheOtherAfterTheMenu) {
  ASSERT_NO_FATAL_FAILURE(StartAtTheList());
  // "Ada" and "Tester" sorted: "2" selects Tester and plays him on the next pass.
  Type('2');
  ASSERT_TRUE(Eventually([&] { return Count("Tester enters at (") == 1; }, 20000));
  // The server logs a packet once it has answered it: its line may come after the answer's.
  EXPECT_TRUE(Eventually([&] { return Count(": type 13, ") == 1; }));
  EXPECT_TRUE(TheWorldAppears(0));
  EXPECT_TRUE(Eventually([&] { return Count(": type 46, ") == 1; }));
  EXPECT_STREQ(ThePlayer.characterName, "Tester");
  const int32_t x = ThePlayer.x, y = ThePlayer.y;

  // The server's own way back: 38, and the screens from the menu's fade.
  const platform::SocketAddress client(platform::kLoopbackAddress,
                                       TheServerConnection.Transport()->LocalAddress().port);
  ASSERT_TRUE(server_.Server().Peer(client)) << client.ToString();
  world_.ReturnToMenu(client);
  EXPECT_EQ(Count("Tester returns to the menu: saved"), 1u);
  ASSERT_TRUE(Eventually([] { return TheGameFlow().InGameFlag.load() == 0; }));
  ASSERT_TRUE(ToTheList());
  ASSERT_TRUE(Eventually([&] { return Count(": type 26, ") == 2; }));
  Type(TheLanguageText.GetHotKey(7) | 0x20);
  ASSERT_TRUE(Eventually([] { return TheGameFlow().ScreenMode.load() == kScreenDelete; }));
  Type(TheLanguageText.GetHotKey(25) | 0x20);
  ASSERT_TRUE(Eventually([&] { return Count(" deletes Ada") == 1; }));
  ASSERT_TRUE(Eventually([&] { return Count(": type 26, ") == 3; }));
  Type(13);
  ASSERT_TRUE(Eventually([&] { return Count("Tester enters at (") == 2; }, 20000));
  EXPECT_TRUE(Eventually([&] { return Count(": type 13, ") == 2; }));
  EXPECT_TRUE(TheWorldAppears(1));
  EXPECT_TRUE(Eventually([&] { return Count(": type 46, ") == 2; }));
  EXPECT_EQ(ThePlayer.x, x);
  EXPECT_EQ(ThePlayer.y, y);

  platform::PostMessage(platform::MainWindow(), platform::WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
  EXPECT_TRUE(Eventually([&] { return Count(" leaves: saved") == 1; }));
  CharacterStore store(game_.HostPath("characters"));
  ASSERT_TRUE(store.Load());
  EXPECT_FALSE(store.Find("Ada"));
  EXPECT_TRUE(store.Find("Tester"));
  EXPECT_FALSE(std::filesystem::is_empty(frames_)) << "the screens' frames dumped";
}

// A character listed but gone from the store when it is played: the
// server refuses the entry, the screens' error box says why, and a key
// goes back to the menu, from where the account's own character enters.
TEST_F(ScreensLoopback, ARefusedEntryIsToldInTheErrorBoxAndAKeyGoesBackToTheMenu) {
  ASSERT_NO_FATAL_FAILURE(StartAtTheList());
  ASSERT_TRUE(characters_.Remove("Ada", LoginServer::kAccount));
  Type(13);  // "Ada", first of the sorted list
  ASSERT_TRUE(Eventually(
      [&] {
        return Count("an entry of " + std::string(LoginServer::kAccount) +
                     " with no character of its own: refused") == 1;
      },
      20000));
  ASSERT_TRUE(Eventually([] { return TheGameFlow().ScreenMode.load() == kScreenError; }));
  EXPECT_TRUE(Eventually([&] { return Count(": type 13, ") == 1; }));
  EXPECT_STREQ(TheWarningBox.FirstLine(), "Entry refused:");
  EXPECT_STREQ(TheWarningBox.SecondLine(), "Not your character.");
  EXPECT_EQ(TheGameFlow().InGameFlag.load(), 0);

  Type(' ');
  ASSERT_TRUE(Eventually([] { return TheGameFlow().ScreenMode.load() == kScreenMenu; }));
  ASSERT_TRUE(ToTheList());
  ASSERT_TRUE(Eventually([&] { return Count(": type 26, ") == 2; }));
  Type(13);
  ASSERT_TRUE(Eventually(
      [&] { return Count(std::string(LoginServer::kAccount) + " enters at (") == 1; }, 20000));
  EXPECT_TRUE(Eventually([&] { return Count(": type 13, ") == 2; }));
  EXPECT_TRUE(TheWorldAppears(1));

  platform::PostMessage(platform::MainWindow(), platform::WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
}

}  // namespace
