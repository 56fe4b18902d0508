/*
 * Handles the chat packets of players in the world: shouts, pages and channels. Each handler first
 * asks WorldPlayers who the peer plays, apart from the one that stores the pages setting; shouts,
 * pages and channel lines go through Talker, which also limits their rate. Channels are rooms
 * whose members are players and residents, and replies are built as records and sent through the
 * server. Settings and talk times are kept by peer address, room membership by player id, and Gone
 * must run when a player leaves the world to clear both.
 */
#include "server/Chat.h"

#include <algorithm>

#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "platform/AsciiCase.h"
#include "platform/time/Clock.h"
#include "server/CharacterStore.h"
#include "server/GameServer.h"
#include "server/PeerState.h"

namespace {

using platform::EqualsIgnoringAsciiCase;

}  // namespace

Chat::Chat(GameServer& server, WorldPlayers& world,
           const std::vector<server_world::Channel>& channels,
           std::vector<server_world::Resident> residents)
    : server_(server), world_(world), residents_(std::move(residents)) {
  // The rooms must exist before the residents are placed in them; a resident's channel that is not
  // among them is skipped.
  for (const server_world::Channel& c : channels) rooms_.push_back({c.name, c.password, true, {}});
  // Walks the member, since the parameter of nearly the same name has been moved from.
  for (const server_world::Resident& r : residents_)
    for (const std::string& name : r.channels)
      if (Room* room = FindRoom(name)) room->members.push_back({r.id, r.name, {}, true, true});
}

Chat::Member* Chat::Room::Find(uint32_t id) {
  for (Member& m : members)
    if (m.id == id) return &m;
  return nullptr;
}

// Dropped control bytes do not count towards the limit: a tab between two letters just vanishes,
// and 300 letters come out as 255. The unsigned cast keeps bytes above 0x7F, which a signed char
// would make negative and so below 0x20.
std::string Chat::Clean(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) continue;
    if (out.size() == kTextLength) break;
    out += c;
  }
  return out;
}

// Keeps a sliding window of the times of talks let through. After talks at 0, 1000, 2000, 3000 and
// 4000 ms, one at 5000 is dropped, while one at 10500 passes because the first has aged out. A
// dropped talk is not recorded, so trying again does not lengthen the wait. A talk counts once it
// passes here, even if the handler then sends nothing.
std::optional<WorldPlayer> Chat::Talker(const PeerState& peer) {
  std::optional<WorldPlayer> player = world_.PlayerOf(peer);
  if (!player) return std::nullopt;
  const uint32_t now = world_.GameMs();
  std::deque<uint32_t>& times = talks_[peer.address];
  while (!times.empty() && platform::HasElapsed(now, times.front(), kBurstMs - 1))
    times.pop_front();
  if (times.size() >= kBurst) {
    // Logs the first drop of a run only; the next talk let through resets the flag.
    if (!dropLogged_[peer.address])
      server_.Log(player->name + " talks too fast: dropped for a while");
    dropLogged_[peer.address] = true;
    return std::nullopt;
  }
  times.push_back(now);
  dropLogged_[peer.address] = false;
  return player;
}

Chat::Room* Chat::FindRoom(std::string_view name) {
  for (Room& room : rooms_)
    if (EqualsIgnoringAsciiCase(room.name, name)) return &room;
  return nullptr;
}

// Gives null both for an unknown channel and for one the player is not in, so callers treat the
// two alike.
Chat::Room* Chat::RoomOf(const WorldPlayer& player, std::string_view name) {
  Room* room = FindRoom(name);
  return room && room->Find(player.id) ? room : nullptr;
}

const server_world::Resident* Chat::ResidentNamed(std::string_view name) const {
  for (const server_world::Resident& r : residents_)
    if (EqualsIgnoringAsciiCase(r.name, name)) return &r;
  return nullptr;
}

template <class Record>
void Chat::Send(const platform::SocketAddress& to, const Record& record) {
  // A packet of its own each: sending seals it.
  MVNPacket packet = BuildPacket(record);
  server_.SendTo(to, packet);
}

void Chat::Notice(const platform::SocketAddress& to, const std::string& text) {
  Send(to, game_packets::TimedMessage{kNoticeTenths, 0, text});
}

void Chat::Entered(const WorldPlayer& player) {
  Notice(player.peer, "Welcome to Morvane, " + player.name + ".");
}

void Chat::Gone(const WorldPlayer& player) {
  // Only player entries are taken out, so a resident stays even if its id equals the player's.
  // Rooms are dropped after that, once their member lists are up to date.
  for (Room& room : rooms_)
    std::erase_if(room.members, [&](const Member& m) { return !m.resident && m.id == player.id; });
  std::erase_if(rooms_, [](const Room& room) { return !room.fromStart && room.members.empty(); });
  // These are keyed by address, so without this the next character played from the same peer would
  // inherit the setting and the talk times.
  pagesAllowed_.erase(player.peer);
  talks_.erase(player.peer);
  dropLogged_.erase(player.peer);
}

void Chat::OnShout(PeerState& peer, const client_packets::Shout& shout) {
  const std::optional<WorldPlayer> from = Talker(peer);
  if (!from) return;
  if (!EqualsIgnoringAsciiCase(shout.ownName, from->name)) {
    server_.Log(from->name + " shouts under another name: dropped");
    return;
  }
  // Sent with the name as the world holds it, not in the letter case the client used.
  const game_packets::Shout heard{from->name, shout.color, Clean(shout.text)};
  for (const WorldPlayer& p : world_.Players())
    if (p.place.world == from->place.world) Send(p.peer, heard);
}

void Chat::OnPagesAllowed(PeerState& peer, const client_packets::PagesAllowed& allowed) {
  pagesAllowed_[peer.address] = allowed.value != 0;
}

void Chat::OnPage(PeerState& peer, const client_packets::Page& page) {
  const std::optional<WorldPlayer> from = Talker(peer);
  if (!from) return;
  const std::string to = Clean(page.first), text = Clean(page.second);
  // Residents are looked up first, so a player with a resident's name is not reached. The answer
  // is itself a page, so a sender who takes no pages gets nothing, not even a notice.
  if (const server_world::Resident* resident = ResidentNamed(to)) {
    if (!pagesAllowed_[from->peer]) return;
    // Cleaned again because the echo and the text together may pass the limit: an echo of 20 bytes
    // and a text of 250 lose the last 15.
    Send(from->peer, game_packets::Page{resident->name, Clean(resident->pageEcho + text)});
    return;
  }
  for (const WorldPlayer& p : world_.Players()) {
    if (!EqualsIgnoringAsciiCase(p.name, to)) continue;
    // A peer that never sent its setting has no entry, and the lookup creates one as false, which
    // means no pages.
    if (!pagesAllowed_[p.peer]) return Notice(from->peer, p.name + " takes no pages.");
    Send(p.peer, game_packets::Page{from->name, text});
    return;
  }
  Notice(from->peer, "Nobody named " + to + " is in the world.");
}

// The sender gets its own line back only if it is listening. The packet carries the room's stored
// name, whatever case the client typed.
void Chat::SendLine(Room& room, const std::string& sender, const std::string& text) {
  const game_packets::ChannelMessage line{room.name, sender, text};
  for (const Member& m : room.members)
    if (!m.resident && m.listening) Send(m.peer, line);
}

// Lists every room, also those the player has not joined, which carry flag 0 just like a joined
// room it does not listen to.
void Chat::SendList(const WorldPlayer& to) {
  game_packets::ChannelList list;
  for (Room& room : rooms_) {
    const Member* m = room.Find(to.id);
    list.channels.push_back({room.name, m && m->listening ? uint8_t{1} : uint8_t{0}});
  }
  Send(to.peer, list);
}

// Erasing shifts the rooms behind it, so Room pointers taken earlier must not be used after this
// call.
void Chat::DropEmptyRoom(std::string_view name) {
  std::erase_if(rooms_, [&](const Room& room) {
    return !room.fromStart && room.members.empty() && EqualsIgnoringAsciiCase(room.name, name);
  });
}

void Chat::OnJoin(PeerState& peer, const client_packets::JoinChannel& join) {
  const std::optional<WorldPlayer> player = world_.PlayerOf(peer);
  if (!player) return;
  const std::string& name = join.first;
  if (!CharacterStore::IsValidName(name))
    return Notice(player->peer, "A channel's name is 1 to 20 letters.");
  Room* room = FindRoom(name);
  if (!room) {
    rooms_.push_back({name, join.second, false, {}});
    // Taken after the push, which may have moved all the rooms.
    room = &rooms_.back();
  } else if (!room->password.empty() && room->password != join.second) {
    // The password tried is kept out of the log.
    server_.Log(player->name + " may not join " + room->name);
    return Notice(player->peer, "Wrong password for " + room->name + ".");
  }
  // Joining again adds no second entry and brings no greeting, but still answers with the list.
  // The password check above applies to members as well.
  if (!room->Find(player->id)) {
    room->members.push_back({player->id, player->name, player->peer, false, true});
    server_.Log(player->name + " joins " + room->name);
    // The joiner is already a member and listening, so it sees the greeting along with the other
    // listeners. Each resident in the room sends one.
    if (EqualsIgnoringAsciiCase(room->name, kGreetingChannel))
      for (const Member& m : std::vector<Member>(room->members))
        if (m.resident) SendLine(*room, m.name, "Welcome, " + player->name + "!");
  }
  SendList(*player);
}

void Chat::OnChannelMessage(PeerState& peer, const client_packets::ChannelMessage& message) {
  const std::optional<WorldPlayer> from = Talker(peer);
  if (!from) return;
  Room* room = RoomOf(*from, message.first);
  const std::string text = Clean(message.second);
  // Membership is enough to speak; a member that has turned listening off may still send. A text
  // left empty by cleaning is not sent.
  if (room && !text.empty()) SendLine(*room, from->name, text);
}

void Chat::OnUsers(PeerState& peer, const client_packets::ChannelUsersRequest& request) {
  const std::optional<WorldPlayer> player = world_.PlayerOf(peer);
  if (!player) return;
  Room* room = RoomOf(*player, request.channel);
  if (!room) return;
  game_packets::ChannelUsers users;
  users.channel = room->name;
  for (const Member& m : room->members)
    users.users.push_back({m.name, m.listening ? uint8_t{1} : uint8_t{0}});
  Send(player->peer, users);
}

void Chat::OnLeave(PeerState& peer, const client_packets::LeaveChannel& leave) {
  const std::optional<WorldPlayer> player = world_.PlayerOf(peer);
  if (!player) return;
  if (Room* room = RoomOf(*player, leave.channel)) {
    std::erase_if(room->members, [&](const Member& m) { return m.id == player->id; });
    server_.Log(player->name + " leaves " + room->name);
    // Passes the name from the packet and not room->name, which lives in the vector being erased
    // from. `room` is not used past this point.
    DropEmptyRoom(leave.channel);
  }
  SendList(*player);
}

void Chat::OnChannelList(PeerState& peer, const client_packets::ChannelListRequest&) {
  if (const std::optional<WorldPlayer> player = world_.PlayerOf(peer)) SendList(*player);
}

void Chat::OnListen(PeerState& peer, const client_packets::ListenToChannel& listen) {
  const std::optional<WorldPlayer> player = world_.PlayerOf(peer);
  if (!player) return;
  if (Room* room = RoomOf(*player, listen.channel))
    room->Find(player->id)->listening = listen.listen != 0;
  SendList(*player);
}
