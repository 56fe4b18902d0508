#pragma once

#include "client/cases/PacketCase.h"

class MVNPacket;

// The server's lists that open or refill a framework box, each read whole
// from its type and handed to the box: a trainer's offer (40 train, 55
// learn) replaces an open skill box; a merchant's (41 buy, 56 sell) opens
// the trade box unless it is open already; the player list (51) shows in
// the open list box or a new one; the spell list (62) refills an open
// spellbook, or opens one when its open byte is 1.
CaseEnd HandleTrainerSkills(MVNPacket& packet);
CaseEnd HandleSkillsToLearn(MVNPacket& packet);
CaseEnd HandleMerchantOffer(MVNPacket& packet);
CaseEnd HandlePurchaseOffer(MVNPacket& packet);
CaseEnd HandlePlayerList(MVNPacket& packet);
CaseEnd HandleSpellList(MVNPacket& packet);
