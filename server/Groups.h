#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "net/ClientPackets.h"
#include "server/Figure.h"
#include "server/WorldPlayers.h"

class GameServer;
struct PeerState;

// The players' groups, residents among them. A player invites (78) another
// within kInviteRange tiles, who gets the invitation (78) and accepts it
// (79), joining the inviter's group (made, the inviter leading, when there
// is none); a resident accepts at once. A leader's group only grows by the
// leader's invitations. Every change sends the members the group (76). A
// member leaving (80, also declining an invitation; or leaving the world)
// gets 80; a group of one member left is disbanded (82 to it); the next
// member leads when the leader goes. Only the leader expels (81: the member
// gets 80) and sets the auto-share flag (88, sent to the members). A
// member's hit points changing send 87 with its percentage. A resident who
// joined a group is hurt to kHurtPercent kHurtMs later.
class Groups {
 public:
  static constexpr int32_t kInviteRange = 16;
  static constexpr uint32_t kHurtMs = 10000;
  static constexpr uint16_t kHurtPercent = 50;

  Groups(GameServer& server, WorldPlayers& world, std::vector<Figure> residents);

  void OnInvite(PeerState& peer, const client_packets::GroupInvite& invite);
  void OnAccept(PeerState& peer, const client_packets::AcceptInvitation& accept);
  void OnLeave(PeerState& peer, const client_packets::LeaveGroup& leave);
  void OnExpel(PeerState& peer, const client_packets::ExpelMember& expel);
  void OnAutoShare(PeerState& peer, const client_packets::GroupAutoShare& autoShare);

  // A resident invites the player (78 with the resident), unless it is in a
  // group another leads.
  void InviteBy(const Figure& resident, const WorldPlayer& player);
  void HitPointsChanged(uint32_t id, uint32_t hitPoints, uint32_t maxHitPoints);
  // The player left the world: out of its group, its invitations gone.
  void Gone(const WorldPlayer& player);
  // The residents' hurts that are due.
  void Tick(uint32_t nowMs);

 private:
  struct Member {
    uint32_t id = 0;
    std::string name;
    uint16_t number = 0;  // the player's level
    uint16_t hitPointPercent = 100;
    std::optional<platform::SocketAddress> peer;  // none for a resident
    std::optional<uint32_t> hurtAtMs;
  };
  struct Group {
    uint32_t leader = 0;
    bool autoShare = false;
    std::vector<Member> members;
  };

  Group* GroupOf(uint32_t id);
  const Figure* Resident(uint32_t id) const;
  Member MemberOf(const WorldPlayer& player);
  Member MemberOf(const Figure& resident);
  // The member joins the inviter's group, or a new one the inviter leads.
  void Join(const Member& inviter, Member joiner);
  // Takes the member out; it gets 80 when told and is a player.
  void Remove(uint32_t id, bool tell);
  void SendGroup(const Group& group);
  template <class Record>
  void SendMembers(const Group& group, const Record& record);

  GameServer& server_;
  WorldPlayers& world_;
  std::vector<Figure> residents_;
  std::vector<Group> groups_;
  // Who invited each invited one, by id.
  std::map<uint32_t, uint32_t> invitations_;
};
