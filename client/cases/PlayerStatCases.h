#pragma once

#include "client/cases/PacketCase.h"

class MVNPacket;

// The player's statistics and skills from the server. Each stores under
// Player::Lock (what the world model reads under the world lock, inside it)
// and gives the lock back before it calls a box.

// The skill list (39), refilled under Player::Lock and the list's own lock,
// so a reader holding the list's lock sees the old list or the new one; the
// same record then goes to the skill box (an open one in use mode reads it,
// an open one of any mode shows) and the character sheet takes its skills.
CaseEnd HandleSkillList(MVNPacket& packet);
// The statistics (43); the statistics box is opened when it is not, and
// shows them; then the character sheet's and the inventory box's.
CaseEnd HandleStatistics(MVNPacket& packet);
// Hit points (33) and mana (67, signed), then the character sheet's.
CaseEnd HandleHitPoints(MVNPacket& packet);
CaseEnd HandleMana(MVNPacket& packet);
// A level reached (37): the old next-level threshold starts the level, the
// packet's is the next one; "Level Up!" shows from now.
CaseEnd HandleLevelReached(MVNPacket& packet);
CaseEnd HandleExperience(MVNPacket& packet);
// The money (53): a gain over a known amount posts text 87 with the gain;
// the open backpack box's title shows the money.
CaseEnd HandleMoney(MVNPacket& packet);
