// A whole start, headless against the stand-in server on loopback, on to
// the entry request: Enter pressed past the splash, the title and the menu
// asks for the characters, Enter again plays the first, and the game loop
// asks once to enter the world with it.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "client/state/GameLoopState.h"
#include "net/ClientPackets.h"
#include "net/LoginPackets.h"
#include "net/PacketCodec.h"
#include "net/ServerConnection.h"
#include "platform/window/Window.h"
#include "tests/client/GameStartFixture.h"
#include "tests/support/ScreenKeys.h"
#include "world/Player.h"

namespace {

using testing_support::Eventually;
using testing_support::LoginServer;

class GameEntryStartTest : public testing_support::GameStartFixture {
 protected:
  GameEntryStartTest() {
    GameServer& server = server_.Server();
    server.SetHandler(client_packets::CharacterListRequest::kType,
                      [this](GameServer& s, PeerState& peer, MVNPacket&) {
                        Note("26");
                        login_packets::CharacterList list;
                        list.characters = {{LoginServer::kAccount, 10005, 1}};
                        MVNPacket answer = BuildPacket(list);
                        s.SendTo(peer.address, answer);
                      });
    server.SetHandler(client_packets::EnterGame::kType,
                      [this](GameServer&, PeerState&, MVNPacket& packet) {
                        Note("13 " + ReadPacket<client_packets::EnterGame>(packet).name);
                      });
  }
  void Note(std::string what) {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(std::move(what));
  }
  std::vector<std::string> Seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> seen_;
};

TEST_F(GameEntryStartTest, TheFirstCharacterIsPlayedAndTheEntryAskedForOnce) {
  StartLoggedIn();
  const std::vector<std::string> expected = {"26", std::string("13 ") + LoginServer::kAccount};
  ASSERT_TRUE(testing_support::TypeEnterUntil([&] { return Seen() == expected; }));
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), 25);
  EXPECT_EQ(TheServerConnection.DeliveryMode(), ServerConnection::kDeliverToGame);

  platform::PostMessage(platform::MainWindow(), platform::WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
  EXPECT_EQ(Seen(), expected);
  // Read once the client's threads have ended: the game loop names the
  // player as it asks, after the packet is out.
  EXPECT_STREQ(ThePlayer.characterName, LoginServer::kAccount);
}

}  // namespace
