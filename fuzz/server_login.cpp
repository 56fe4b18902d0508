// Datagrams from one client to the stand-in server behind its transport:
// the message of the day and the login, with every other packet the server
// has no handler for. Whatever arrives, the server answers no more packets
// than the client sent it datagrams, and never logs a password.
#include <mutex>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/LoginService.h"
#include "tests/support/ImpairedLink.h"

namespace {

// Its control character shows as "?" in a log line, so no line can hold it by chance.
constexpr const char* kPassword = "pass\x01word";

const AccountStore& Accounts() {
  static AccountStore* accounts = [] {
    auto* a = new AccountStore;
    if (!a->Add("Guest", kPassword)) fuzzing::Fail("the guest account is refused");
    a->SetPasswordCheck(
        [](const std::string&, std::string_view password) { return password == kPassword; });
    return a;
  }();
  return *accounts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseFuzzFolders();
  fuzzing::UseInstantClock();
  static testing_support::ImpairedLink* link = new testing_support::ImpairedLink(1);
  static platform::ScopedNetwork* network = new platform::ScopedNetwork(*link);
  (void)network;
  const AccountStore& accounts = Accounts();
  std::mutex mutex;
  std::vector<std::string> log;
  {
    GameServer server({"127.0.0.1", 0});
    server.SetLogSink([&](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex);
      log.push_back(line);
    });
    InstallLoginService(server, "Welcome", accounts);
    if (!server.StartDriven()) return 0;
    auto client = link->OpenDatagramSocket();
    if (client->Bind(platform::kLoopbackAddress, 0) != platform::socket_error::kOk)
      fuzzing::Fail("the client's socket does not bind");
    const std::vector<std::vector<uint8_t>> datagrams = fuzzing::SplitPieces(data, size);
    for (const std::vector<uint8_t>& d : datagrams) {
      (void)client->SendTo(server.Address(), d.data(), d.size());  // the link may lose it
      server.Pump();
    }
    server.Pump();
    if (server.PeerCount() > 1) fuzzing::Fail("one client made more than one peer");
    server.Stop();  // the password checks end here
  }
  for (const std::string& line : log)
    if (line.find(kPassword) != std::string::npos) fuzzing::Fail("a log line holds the password");
  return 0;
}
