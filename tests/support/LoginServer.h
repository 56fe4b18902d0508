#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "core/RegKeyHandler.h"
#include "net/MVNPacket.h"
#include "platform/dialog/DialogScript.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/LoginService.h"

namespace testing_support {

// The stand-in server's login on a free loopback port with one account; it
// keeps what it knew of the client when the client left (packet 20).
class LoginServer {
 public:
  static constexpr const char* kAccount = "Tester";
  static constexpr const char* kPassword = "right password";
  static constexpr const char* kMotdLine = "Welcome to Morvane.";
  static constexpr uint16_t kLeaveType = 20;

  LoginServer() {
    accountAdded_ = accounts_.Add(kAccount, kPassword);
    InstallLoginService(server_, kDefaultMessageOfTheDay, accounts_);
    server_.SetHandler(kLeaveType, [this](GameServer&, PeerState& peer, MVNPacket&) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++leaves_;
      leaver_ = peer;
    });
  }
  ~LoginServer() { server_.Stop(); }

  // Starts the server and names it in the settings store ("MRVServerIP2"),
  // with a music volume, so that no speed test runs; false when it can't, or
  // its account was refused.
  bool Start() {
    if (!accountAdded_ || !server_.Start()) return false;
    RegKeyHandler key;
    if (!key.Open(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey) &&
        !key.Create(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey))
      return false;
    key.WriteProfileStringA("MRVServerIP2", "127.0.0.1:" + std::to_string(server_.Address().port));
    key.WriteProfileInt("MusicVolume", 10);
    key.Close();
    return true;
  }

  // Through the agreement and, once the message of the day shows, logged
  // in with the account.
  static platform::DialogScript LogInScript(const char* account = kAccount,
                                            const char* password = kPassword) {
    return platform::DialogScript()
        .WaitForDialog(139)
        .Click(1)
        .WaitForDialog(108)
        .WaitForText(1013, kMotdLine)
        .SetText(1000, account)
        .SetText(1001, password)
        .Click(1);
  }

  // The server itself, for a test's own handlers.
  GameServer& Server() { return server_; }

  int Leaves() {
    std::lock_guard<std::mutex> lock(mutex_);
    return leaves_;
  }
  // The client as the server knew it when it left.
  std::optional<PeerState> Leaver() {
    std::lock_guard<std::mutex> lock(mutex_);
    return leaver_;
  }

 private:
  AccountStore accounts_;
  bool accountAdded_ = false;
  GameServer server_{{"127.0.0.1", 0}};
  std::mutex mutex_;
  int leaves_ = 0;
  std::optional<PeerState> leaver_;
};

}  // namespace testing_support
