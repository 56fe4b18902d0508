/*
 * Turns the server's group packets into calls on the installed boxes: each handler decodes its
 * record, passes the values on and keeps nothing itself. Decoding comes first, so a packet too
 * short for its record throws before a box is touched.
 */
#include "client/cases/GroupCases.h"

#include <string>

#include "client/cases/PacketBoxes.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"

namespace {

// Shared by the two handlers that take the player out of a group, so the chat line and the emptied
// member list go together, in this order.
void OutOfGroup(const std::string& line) {
  ThePacketBoxes().AddChatMessage("", line);
  ThePacketBoxes().UpdateGroupMembers({}, false);
}

}  // namespace

CaseEnd HandleGroupMembers(MVNPacket& packet) {
  const auto group = ReadPacket<game_packets::GroupMembers>(packet);
  // Any non-zero value counts as on, here and in HandleAutoShare.
  ThePacketBoxes().UpdateGroupMembers(group.members, group.autoShare != 0);
  return CaseEnd::Timed;
}

CaseEnd HandleGroupInvitation(MVNPacket& packet) {
  const auto invitation = ReadPacket<game_packets::GroupInvitation>(packet);
  ThePacketBoxes().GroupJoinRequest(invitation.id, invitation.name);
  return CaseEnd::Timed;
}

CaseEnd HandleLeftGroup(MVNPacket& packet) {
  (void)ReadPacket<game_packets::LeftGroup>(packet);  // a type alone
  OutOfGroup("Left group.");
  return CaseEnd::Timed;
}

CaseEnd HandleGroupDisbanded(MVNPacket& packet) {
  (void)ReadPacket<game_packets::GroupDisbanded>(packet);  // a type alone
  OutOfGroup("Group got disbanded.");
  return CaseEnd::Timed;
}

CaseEnd HandleMemberHitPoints(MVNPacket& packet) {
  const auto member = ReadPacket<game_packets::MemberHitPoints>(packet);
  ThePacketBoxes().UpdateGroupMemberValue(member.id, member.value);
  return CaseEnd::Timed;
}

CaseEnd HandleAutoShare(MVNPacket& packet) {
  ThePacketBoxes().SetGroupAutoShare(ReadPacket<game_packets::AutoShare>(packet).value != 0);
  return CaseEnd::Timed;
}
