// The stand-in server's game as mrv-server makes it of the demo folder, on a
// server driven on this thread; each input a sequence of packets from two
// clients, logged in once and entered at the start of each input into a
// game made anew, their characters as new. The world's tick and its save
// round run between packets when the input lets time pass. Whatever
// arrives, the server knows no more than the two clients, each character
// stays inside the worlds with its hit points and mana within their maxima,
// no item is carried twice, and the characters, saved, read back as they
// stand.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/DemoServerFolder.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ServerGameInput.h"
#include "net/ClientPackets.h"
#include "net/DatagramFormat.h"
#include "net/DatagramHeader.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/PeerTable.h"
#include "net/ResendClass.h"
#include "platform/AsciiCase.h"
#include "platform/files/GameFiles.h"
#include "platform/time/Clock.h"
#include "server/AccountStore.h"
#include "server/CharacterStore.h"
#include "server/GameServer.h"
#include "server/GameWorld.h"
#include "server/LoginService.h"
#include "server/PopulationFiles.h"
#include "server/ServerSocietyFiles.h"
#include "server/ServerWorldFiles.h"
#include "server/WorldTerrain.h"
#include "tests/support/ImpairedLink.h"

namespace {

constexpr const char* kPassword = "password";

const AccountStore& Accounts() {
  static const AccountStore* accounts = [] {
    auto* a = new AccountStore;
    for (const char* name : fuzzing::kServerGamePlayers)
      if (!a->Add(name, kPassword)) fuzzing::Fail("an account is refused");
    // The hash is not what is fuzzed here.
    a->SetPasswordCheck(
        [](const std::string&, std::string_view password) { return password == kPassword; });
    return a;
  }();
  return *accounts;
}

testing_support::ImpairedLink& Link() {
  static testing_support::ImpairedLink* link = [] {
    auto* l = new testing_support::ImpairedLink(1);
    static platform::ScopedNetwork* network = new platform::ScopedNetwork(*l);
    (void)network;
    return l;
  }();
  return *link;
}

// A client as the server sees it: its socket, its packets sealed and cut
// into datagrams as a client's transport sends them, what comes back
// thrown away.
class Client {
 public:
  Client() : socket_(Link().OpenDatagramSocket()) {
    if (socket_->Bind(platform::kLoopbackAddress, 0) != platform::socket_error::kOk)
      fuzzing::Fail("a client's socket does not bind");
  }
  platform::SocketAddress Address() const { return socket_->LocalAddress(); }
  // Numbered on from the last packet: the server's transport keeps what it
  // has seen of the client.
  void Send(const GameServer& server, const std::vector<uint8_t>& payload) {
    MVNPacket packet;
    for (uint8_t b : payload) packet.AddByte(b);
    packet.SealWithSeed(static_cast<uint16_t>(sequence_ * 13 % MVNPacket::kSealSeedMaximum));
    const bool reliable =
        payload.size() >= 2 && !(ResendClass::ForType(packet.GetType()) == ResendClass::Once());
    const std::vector<std::vector<uint8_t>> datagrams = datagram::Split(
        packet.Data().data(), static_cast<int32_t>(packet.Data().size()), reliable, sequence_);
    for (const std::vector<uint8_t>& d : datagrams)
      (void)socket_->SendTo(server.Address(), d.data(), d.size());
    sequence_ += static_cast<uint32_t>(datagrams.size());
  }
  template <class Record>
  void Send(const GameServer& server, const Record& record) {
    const MVNPacket packet = BuildPacket(record);
    Send(server,
         std::vector<uint8_t>(packet.Data().begin() + MVNPacket::kHeaderSize, packet.Data().end()));
  }
  // What came back, each reliable datagram acknowledged, so that the
  // server's transport holds nothing for the client.
  void Drain(const GameServer& server) {
    uint8_t buffer[2048];
    for (;;) {
      const platform::ReceiveResult r = socket_->ReceiveFrom(buffer, sizeof buffer, nullptr, 0);
      if (r.error != 0) break;
      if (r.bytes < DatagramHeader::kSize) continue;
      const DatagramHeader header = DatagramHeader::Read(buffer);
      if ((header.Flags() & DatagramHeader::kReliable) == 0) continue;
      const auto ack = datagram::Acknowledgement(header.sequence);
      (void)socket_->SendTo(server.Address(), ack.data(), ack.size());
    }
  }

 private:
  std::unique_ptr<platform::DatagramSocket> socket_;
  uint32_t sequence_ = 1;
};

std::array<Client, 2>& Clients() {
  static std::array<Client, 2>* clients = new std::array<Client, 2>;
  return *clients;
}

void CheckCharacter(GameWorld& world, const Client& client) {
  const std::optional<CharacterRecord> c = world.PlayedBy(client.Address());
  if (!c) return;
  if (!server_world::IsPlace({c->world, c->x, c->y})) fuzzing::Fail("a character left the worlds");
  if (c->hitPoints > c->maxHitPoints) fuzzing::Fail("hit points above their maximum");
  if (c->mana > c->maxMana) fuzzing::Fail("mana above its maximum");
}

// No item is carried twice, and what the store holds, written to its file
// and read back, is the same.
void CheckStoredCharacters(const CharacterStore& characters) {
  std::set<uint32_t> itemIds;
  const auto carry = [&](const CarriedItem& item) {
    if (!itemIds.insert(item.id).second) fuzzing::Fail("an item is carried twice");
  };
  for (const char* account : fuzzing::kServerGamePlayers)
    for (const CharacterRecord& c : characters.OfAccount(account)) {
      for (const CarriedItem& item : c.backpack) carry(item);
      for (const std::optional<CarriedItem>& item : c.worn)
        if (item) carry(*item);
    }
  std::string error;
  if (!characters.Save(&error)) fuzzing::Fail(("the characters are not saved: " + error).c_str());
  CharacterStore again(characters.Path());
  if (!again.Load(&error))
    fuzzing::Fail(("the saved characters do not read back: " + error).c_str());
  for (const char* account : fuzzing::kServerGamePlayers)
    if (again.OfAccount(account) != characters.OfAccount(account))
      fuzzing::Fail("a character read back is not the one saved");
}

// The server, made once, and its game, made anew for each input of the
// demo's as mrv-server makes it, with the two characters as at the start:
// an input finds its ids the same each time and nothing an input before it
// did. The game's milliseconds in the target's hand.
struct Game {
  GameServer server{{"127.0.0.1", 0}};
  std::unique_ptr<CharacterStore> characters;
  std::unique_ptr<GameWorld> world;
  uint32_t nowMs = 5000;
  uint32_t savedMs = nowMs;

  Game() {
    server.SetLogSink([](const std::string&) {});
    InstallLoginService(server, "Welcome", Accounts());
    if (!server.StartDriven()) fuzzing::Fail("the server does not start");
  }
  // The old game goes before its store; the new one's handlers take the
  // old one's place.
  void Begin() {
    const fuzzing::DemoServerGame& demo = fuzzing::ReadDemoServerGame();
    world.reset();
    characters = std::make_unique<CharacterStore>(platform::GameFolder() + "/characters");
    fuzzing::AddServerGamePlayers(*characters, demo.world);
    world = std::make_unique<GameWorld>(server, *characters, demo.world, 12 * 3600, demo.ground,
                                        demo.terrain, 1, demo.population, demo.society);
    world->SetTimeSource([this] { return nowMs; });
    world->Install();
    savedMs = nowMs;
  }
  // Time passes as mrv-server's threads see it: the world ticks, and saves
  // for silent peers once a save round has gone by.
  void Pass(uint32_t ms) {
    nowMs += ms;
    world->Tick();
    if (nowMs - savedMs < GameWorld::kSaveRoundMs) return;
    world->SaveSilent(nowMs);
    savedMs = nowMs;
  }
  void Pump(std::array<Client, 2>& clients) {
    server.Pump();
    for (Client& client : clients) client.Drain(server);
    server.Pump();
  }
  // Logged in with its account (once: the password is checked on a thread of
  // the login's own, which may answer "try again"), entered and shown the
  // world around. A client an input logged out or into another account
  // comes back as a new one: a new socket, the old peer forgotten.
  void Enter(std::array<Client, 2>& clients, size_t n) {
    const char* name = fuzzing::kServerGamePlayers[n];
    const auto loggedIn = [&] {
      const std::optional<PeerState> peer = server.Peer(clients[n].Address());
      return peer && platform::EqualsIgnoringAsciiCase(peer->account, name);
    };
    if (!loggedIn()) {
      server.ForgetPeer(clients[n].Address());
      clients[n] = Client();
      // The old one falls silent until the transport has given up what it
      // still sent it and forgotten it, so that its table never fills.
      platform::TheClock().Sleep(ResendClass::kResendWindowMs);
      Pump(clients);
      platform::TheClock().Sleep(PeerTable::kIdleMs + 1);
      Pump(clients);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      auto asked = std::chrono::steady_clock::now() - std::chrono::seconds(1);
      while (!loggedIn()) {
        const auto now = std::chrono::steady_clock::now();
        if (now > until) fuzzing::Fail("a client is not logged in");
        if (now - asked > std::chrono::milliseconds(20)) {
          clients[n].Send(server, client_packets::Login{name, kPassword, 7, 0});
          asked = now;
        }
        std::this_thread::yield();
        Pump(clients);
      }
    }
    clients[n].Send(server, client_packets::EnterGame{name});
    clients[n].Send(server, client_packets::Ready{});
    Pump(clients);
    if (!world->PlayedBy(clients[n].Address())) fuzzing::Fail("a client did not enter");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseFuzzFolders();
  fuzzing::UseInstantClock();
  std::array<Client, 2>& clients = Clients();
  static Game* game = new Game;
  game->Begin();
  for (size_t n = 0; n < clients.size(); ++n) game->Enter(clients, n);
  for (const fuzzing::ServerGamePacket& p : fuzzing::ReadServerGameInput(data, size)) {
    if (p.passMs > 0) game->Pass(p.passMs);
    clients[p.client].Send(game->server, p.payload);
    game->Pump(clients);
    for (const Client& client : clients) CheckCharacter(*game->world, client);
    if (game->server.PeerCount() > clients.size()) fuzzing::Fail("two clients made more peers");
  }
  CheckStoredCharacters(*game->characters);
  return 0;
}
