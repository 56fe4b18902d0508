#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "net/ClientPackets.h"
#include "platform/sockets/SocketAddress.h"
#include "server/ServerSocietyFiles.h"
#include "server/WorldPlayers.h"

class GameServer;
struct PeerState;

// The players' talk beyond speech: shouts to the world, pages to one name,
// and the chat channels, with the residents in them. Only a character in
// the world talks. Texts go on without control characters, cut to
// kTextLength; a peer gets through at most kBurst shouts, pages and channel
// lines in kBurstMs, the rest are dropped.
//
// A shout (28) must carry the sender's own name; it goes to every player in
// its world, the sender too. A page (29) reaches a player online of that
// name (in any case) who allows pages (89; until it says so it does not);
// else the sender gets a notice (63). A page to a resident comes back from
// it, its echo before the text.
//
// A channel is made by its first joiner (48), whose password it keeps; the
// channels of the data are there from the start with theirs. A wrong
// password gets a notice and joins nothing, and no password reaches the
// log. A channel's line (49) goes to its listening members (86 sets the
// listening), the users (50) and the list (75, flag 1 for a channel the
// asker listens to) to the one who asks; a joiner, a leaver (74) and a change of
// listening get the list. A channel made by a player goes with its last
// member. A resident in "General" greets each joiner there.
class Chat {
 public:
  static constexpr size_t kTextLength = 255;
  static constexpr size_t kBurst = 5;
  static constexpr uint32_t kBurstMs = 10000;
  static constexpr uint16_t kNoticeTenths = 60;
  static constexpr const char* kGreetingChannel = "General";

  Chat(GameServer& server, WorldPlayers& world, const std::vector<server_world::Channel>& channels,
       std::vector<server_world::Resident> residents);

  void OnShout(PeerState& peer, const client_packets::Shout& shout);
  void OnPage(PeerState& peer, const client_packets::Page& page);
  void OnPagesAllowed(PeerState& peer, const client_packets::PagesAllowed& allowed);
  void OnJoin(PeerState& peer, const client_packets::JoinChannel& join);
  void OnChannelMessage(PeerState& peer, const client_packets::ChannelMessage& message);
  void OnUsers(PeerState& peer, const client_packets::ChannelUsersRequest& request);
  void OnLeave(PeerState& peer, const client_packets::LeaveChannel& leave);
  void OnChannelList(PeerState& peer, const client_packets::ChannelListRequest& request);
  void OnListen(PeerState& peer, const client_packets::ListenToChannel& listen);

  // A notice (63) to one player.
  void Notice(const platform::SocketAddress& to, const std::string& text);
  // The player entered: the welcome notice.
  void Entered(const WorldPlayer& player);
  // The player left the world: out of its channels, its pages setting forgotten.
  void Gone(const WorldPlayer& player);

  // The text as it goes on: control characters out, at most kTextLength.
  static std::string Clean(std::string_view text);

 private:
  struct Member {
    uint32_t id = 0;
    std::string name;
    platform::SocketAddress peer;  // none for a resident
    bool resident = false;
    bool listening = true;
  };
  struct Room {
    std::string name;
    std::string password;
    bool fromStart = false;
    std::vector<Member> members;
    Member* Find(uint32_t id);
  };

  // The sender as it plays, when it may talk now (within its burst).
  std::optional<WorldPlayer> Talker(const PeerState& peer);
  Room* FindRoom(std::string_view name);
  // The member's room, or null with nothing sent when it is not one.
  Room* RoomOf(const WorldPlayer& player, std::string_view name);
  template <class Record>
  void Send(const platform::SocketAddress& to, const Record& record);
  void SendLine(Room& room, const std::string& sender, const std::string& text);
  void SendList(const WorldPlayer& to);
  void DropEmptyRoom(std::string_view name);
  const server_world::Resident* ResidentNamed(std::string_view name) const;

  GameServer& server_;
  WorldPlayers& world_;
  std::vector<server_world::Resident> residents_;
  std::vector<Room> rooms_;
  std::map<platform::SocketAddress, bool> pagesAllowed_;
  // The times of each peer's last talk, oldest first, and whether a drop was logged.
  std::map<platform::SocketAddress, std::deque<uint32_t>> talks_;
  std::map<platform::SocketAddress, bool> dropLogged_;
};
