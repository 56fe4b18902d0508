#include "server/LoginService.h"

#include "core/SensitiveMemory.h"
#include "net/ClientPackets.h"
#include "net/LoginPackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"

namespace {

// A player's text in a log line: what is not printable shows as "?".
std::string Printable(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c < 0x20 || c > 0x7E) c = '?';
  return out;
}

}  // namespace

std::string MessageOfTheDayFromFile(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') continue;
    if (c == '\n')
      out += "\r\n";
    else
      out += c;
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

void InstallLoginService(GameServer& server, std::string messageOfTheDay,
                         const AccountStore& accounts) {
  server.SetHandler(
      client_packets::MessageOfTheDayRequest::kType,
      [motd = std::move(messageOfTheDay)](GameServer& s, PeerState& peer, MVNPacket& packet) {
        ReadPacket<client_packets::MessageOfTheDayRequest>(packet);
        MVNPacket answer = BuildPacket(login_packets::MessageOfTheDay{motd});
        s.SendTo(peer.address, answer);
      });
  server.SetHandler(client_packets::Login::kType, [&accounts](GameServer& s, PeerState& peer,
                                                              MVNPacket& packet) {
    client_packets::Login login = ReadPacket<client_packets::Login>(packet);
    const bool accepted = accounts.Verify(login.account, login.password);
    SensitiveMemory::WipeText(login.password);
    packet.Wipe();
    s.UpdatePeer(peer.address, [&](PeerState& state) {
      state.lastLoginName = login.account;
      state.lastLoginVersion = login.version;
      state.lastLoginWord = login.reserved;
      if (accepted) state.account = login.account;
    });
    s.Log("login of \"" + Printable(login.account) + "\" " + (accepted ? "accepted" : "refused"));
    login_packets::LoginAnswer answer;
    answer.result =
        accepted ? login_packets::LoginAnswer::kAccepted : login_packets::LoginAnswer::kRefused;
    if (!accepted) answer.text = kLoginRefusedText;
    MVNPacket reply = BuildPacket(answer);
    s.SendTo(peer.address, reply);
  });
}
