/*
 * Keeps the groups in memory and turns each client request into a check, a change of groups_ or
 * invitations_, and packets to the members. A player's invitation waits in invitations_ until
 * OnAccept takes it out, while an invited resident goes to Join at once. Join and Remove are where
 * membership changes, and both send the new list. A member without a peer is a resident, which
 * gets no packets. GroupOf finds a group by member id, so the checks before Join keep an id in at
 * most one group.
 */
#include "server/Groups.h"

#include <algorithm>
#include <cstdlib>

#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "platform/time/Clock.h"
#include "server/CharacterStore.h"
#include "server/GameServer.h"
#include "server/PeerState.h"

namespace {

// Rounds down, so 1 of 300 gives 0 and 299 of 300 gives 99. The product is taken in 64 bits
// because hit points times 100 can exceed 32, and more than the maximum still gives 100.
uint16_t Percent(uint32_t hitPoints, uint32_t maxHitPoints) {
  if (maxHitPoints == 0) return 0;
  return static_cast<uint16_t>(std::min<uint64_t>(100, uint64_t{hitPoints} * 100 / maxHitPoints));
}

// A square, not a circle: with 16 tiles, a player 16 away on both axes is in range and one 17 away
// on a single axis is not.
bool InRange(const WorldPlayer& a, const WorldPlayer& b, int32_t tiles) {
  return a.place.world == b.place.world && std::abs(a.place.x - b.place.x) <= tiles &&
         std::abs(a.place.y - b.place.y) <= tiles;
}

}  // namespace

Groups::Groups(GameServer& server, WorldPlayers& world, std::vector<Figure> residents)
    : server_(server), world_(world), residents_(std::move(residents)) {}

// The pointer goes into groups_, so it holds only until a group is added or erased there.
Groups::Group* Groups::GroupOf(uint32_t id) {
  for (Group& g : groups_)
    for (const Member& m : g.members)
      if (m.id == id) return &g;
  return nullptr;
}

const Figure* Groups::Resident(uint32_t id) const {
  const std::optional<size_t> n = Figure::Find(residents_, id);
  return n ? &residents_[*n] : nullptr;
}

// A snapshot taken at joining. Without a stored record the level stays 0 and the percentage 100.
Groups::Member Groups::MemberOf(const WorldPlayer& player) {
  Member m;
  m.id = player.id;
  m.name = player.name;
  m.peer = player.peer;
  if (const std::optional<CharacterRecord> c = world_.Characters().Find(player.name)) {
    m.number = c->level;
    m.hitPointPercent = Percent(c->hitPoints, c->maxHitPoints);
  }
  return m;
}

// Leaves peer empty, which is how the other methods tell a resident from a player.
Groups::Member Groups::MemberOf(const Figure& resident) {
  Member m;
  m.id = resident.id;
  m.name = resident.name;
  m.number = 1;
  return m;
}

template <class Record>
void Groups::SendMembers(const Group& group, const Record& record) {
  for (const Member& m : group.members) {
    if (!m.peer) continue;
    // A packet of its own each: sending seals it.
    MVNPacket packet = BuildPacket(record);
    server_.SendTo(*m.peer, packet);
  }
}

void Groups::SendGroup(const Group& group) {
  game_packets::GroupMembers list;
  list.autoShare = group.autoShare ? 1 : 0;
  for (const Member& m : group.members)
    list.members.push_back({m.id, m.number, m.hitPointPercent,
                            m.id == group.leader ? uint8_t{1} : uint8_t{0}, m.name});
  SendMembers(group, list);
}

// The caller has checked that the joiner is in no group. A new group is made with the inviter
// already in it, so it has two members by the time it is sent.
void Groups::Join(const Member& inviter, Member joiner) {
  const uint32_t now = world_.GameMs();
  Group* group = GroupOf(inviter.id);
  if (!group) {
    groups_.push_back({inviter.id, false, {inviter}});
    group = &groups_.back();
    Member& leader = group->members.back();
    // A resident who invited is hurt as well, counted from when its group is made: at game time
    // 5000 it falls due at 15000.
    if (!leader.peer) leader.hurtAtMs = now + kHurtMs;
  }
  if (!joiner.peer) joiner.hurtAtMs = now + kHurtMs;
  server_.Log(joiner.name + " joins the group of " + inviter.name);
  group->members.push_back(std::move(joiner));
  SendGroup(*group);
}

// Does nothing for an id in no group, so callers need not check first.
void Groups::Remove(uint32_t id, bool tell) {
  Group* group = GroupOf(id);
  if (!group) return;
  const auto gone = std::find_if(group->members.begin(), group->members.end(),
                                 [id](const Member& m) { return m.id == id; });
  // Sent before the erase below, which ends the iterator and the member's address with it.
  if (tell && gone->peer) {
    MVNPacket left = BuildPacket(game_packets::LeftGroup{});
    server_.SendTo(*gone->peer, left);
  }
  server_.Log(gone->name + " leaves its group");
  group->members.erase(gone);
  const bool players = std::any_of(group->members.begin(), group->members.end(),
                                   [](const Member& m) { return m.peer.has_value(); });
  // A group of residents alone is dropped too, with nobody to tell. The last member is told of the
  // end only if it is a player.
  if (group->members.size() <= 1 || !players) {
    if (group->members.size() == 1 && group->members[0].peer) {
      MVNPacket disbanded = BuildPacket(game_packets::GroupDisbanded{});
      server_.SendTo(*group->members[0].peer, disbanded);
    }
    // Matched by address, as a group has no id of its own. The group pointer must not be used
    // after this.
    std::erase_if(groups_, [group](const Group& g) { return &g == group; });
    return;
  }
  // Members stand in the order they joined, so the longest-standing one left takes over.
  if (group->leader == id) group->leader = group->members.front().id;
  SendGroup(*group);
}

void Groups::OnInvite(PeerState& peer, const client_packets::GroupInvite& invite) {
  const std::optional<WorldPlayer> from = world_.PlayerOf(peer);
  if (!from || invite.id == from->id) return;
  // Someone in no group may invite; a member who does not lead may not.
  if (const Group* own = GroupOf(from->id); own && own->leader != from->id) return;
  if (const Figure* resident = Resident(invite.id)) {
    if (resident->Near(*from, kInviteRange) && !GroupOf(resident->id))
      Join(MemberOf(*from), MemberOf(*resident));
    return;
  }
  for (const WorldPlayer& p : world_.Players()) {
    if (p.id != invite.id) continue;
    if (!InRange(p, *from, kInviteRange) || GroupOf(p.id)) return;
    // One invitation is kept for each player, so a newer one replaces the older.
    invitations_[p.id] = from->id;
    MVNPacket packet = BuildPacket(game_packets::GroupInvitation{from->id, from->name});
    server_.SendTo(p.peer, packet);
    return;
  }
}

// Makes no range check of its own, unlike OnInvite.
void Groups::InviteBy(const Figure& resident, const WorldPlayer& player) {
  if (GroupOf(player.id)) return;
  if (const Group* own = GroupOf(resident.id); own && own->leader != resident.id) return;
  invitations_[player.id] = resident.id;
  MVNPacket packet = BuildPacket(game_packets::GroupInvitation{resident.id, resident.name});
  server_.SendTo(player.peer, packet);
}

void Groups::OnAccept(PeerState& peer, const client_packets::AcceptInvitation&) {
  const std::optional<WorldPlayer> me = world_.PlayerOf(peer);
  if (!me) return;
  const auto invited = invitations_.find(me->id);
  if (invited == invitations_.end()) return;
  const uint32_t inviterId = invited->second;
  // Used up even if the joining below is refused, so one invitation admits at most once.
  invitations_.erase(invited);
  if (GroupOf(me->id)) return;
  if (const Figure* resident = Resident(inviterId)) return Join(MemberOf(*resident), MemberOf(*me));
  // Looks the inviter up afresh; if it is no longer in the world, nothing happens.
  for (const WorldPlayer& p : world_.Players())
    if (p.id == inviterId) return Join(MemberOf(p), MemberOf(*me));
}

void Groups::OnLeave(PeerState& peer, const client_packets::LeaveGroup&) {
  const std::optional<WorldPlayer> me = world_.PlayerOf(peer);
  if (!me) return;
  invitations_.erase(me->id);  // declined
  Remove(me->id, true);
}

void Groups::OnExpel(PeerState& peer, const client_packets::ExpelMember& expel) {
  const std::optional<WorldPlayer> me = world_.PlayerOf(peer);
  if (!me) return;
  const Group* group = GroupOf(me->id);
  // Comparing the two group pointers also refuses an id that is in no group, as GroupOf then gives
  // null.
  if (!group || group->leader != me->id || expel.id == me->id || GroupOf(expel.id) != group) return;
  Remove(expel.id, true);
}

void Groups::OnAutoShare(PeerState& peer, const client_packets::GroupAutoShare& autoShare) {
  const std::optional<WorldPlayer> me = world_.PlayerOf(peer);
  if (!me) return;
  Group* group = GroupOf(me->id);
  if (!group || group->leader != me->id) return;
  group->autoShare = autoShare.value != 0;
  SendMembers(*group, game_packets::AutoShare{uint8_t(group->autoShare ? 1 : 0)});
}

void Groups::HitPointsChanged(uint32_t id, uint32_t hitPoints, uint32_t maxHitPoints) {
  Group* group = GroupOf(id);
  if (!group) return;
  // Stored as well as sent, so that a later full list carries the same percentage.
  for (Member& m : group->members)
    if (m.id == id) m.hitPointPercent = Percent(hitPoints, maxHitPoints);
  SendMembers(*group, game_packets::MemberHitPoints{id, Percent(hitPoints, maxHitPoints)});
}

void Groups::Gone(const WorldPlayer& player) {
  invitations_.erase(player.id);
  // Invitations the player made go too, not just the one it received.
  std::erase_if(invitations_, [&](const auto& i) { return i.second == player.id; });
  Remove(player.id, false);
}

void Groups::Tick(uint32_t nowMs) {
  for (Group& group : groups_)
    for (Member& m : group.members) {
      if (!m.hurtAtMs || !platform::IsDue(nowMs, *m.hurtAtMs)) continue;
      // Cleared so that the hurt comes once and later ticks pass the member by.
      m.hurtAtMs.reset();
      m.hitPointPercent = kHurtPercent;
      SendMembers(group, game_packets::MemberHitPoints{m.id, kHurtPercent});
    }
}
