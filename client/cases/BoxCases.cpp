/*
 * Turns each list packet into its struct and hands it to ThePacketBoxes() in one statement. The
 * struct's type picks the overload, so two packet types can share OpenSkillOffer or
 * OpenTradeOffer. If the read throws, the box call is not made and the box stays as it was.
 */
#include "client/cases/BoxCases.h"

#include "client/cases/PacketBoxes.h"
#include "net/BoxListPackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"

CaseEnd HandleTrainerSkills(MVNPacket& packet) {
  ThePacketBoxes().OpenSkillOffer(ReadPacket<game_packets::TrainerSkills>(packet));
  return CaseEnd::Timed;
}

CaseEnd HandleSkillsToLearn(MVNPacket& packet) {
  ThePacketBoxes().OpenSkillOffer(ReadPacket<game_packets::SkillsToLearn>(packet));
  return CaseEnd::Timed;
}

CaseEnd HandleMerchantOffer(MVNPacket& packet) {
  ThePacketBoxes().OpenTradeOffer(ReadPacket<game_packets::MerchantOffer>(packet));
  return CaseEnd::Timed;
}

CaseEnd HandlePurchaseOffer(MVNPacket& packet) {
  ThePacketBoxes().OpenTradeOffer(ReadPacket<game_packets::PurchaseOffer>(packet));
  return CaseEnd::Timed;
}

CaseEnd HandlePlayerList(MVNPacket& packet) {
  // The list read is a temporary that ends with this statement.
  ThePacketBoxes().ShowPlayerList(ReadPacket<game_packets::PlayerList>(packet));
  return CaseEnd::Timed;
}

CaseEnd HandleSpellList(MVNPacket& packet) {
  ThePacketBoxes().OpenSpellList(ReadPacket<game_packets::SpellList>(packet));
  return CaseEnd::Timed;
}
