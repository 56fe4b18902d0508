#pragma once

#include "client/cases/PacketCase.h"

class MVNPacket;

// The player's group, for the group box: its members (76), an invitation
// (78), the player out of it (80 "Left group.", 82 "Group got disbanded.",
// each a chat line and an empty member list), a member's hit points (87)
// and the auto-share flag (88).
CaseEnd HandleGroupMembers(MVNPacket& packet);
CaseEnd HandleGroupInvitation(MVNPacket& packet);
CaseEnd HandleLeftGroup(MVNPacket& packet);
CaseEnd HandleGroupDisbanded(MVNPacket& packet);
CaseEnd HandleMemberHitPoints(MVNPacket& packet);
CaseEnd HandleAutoShare(MVNPacket& packet);
