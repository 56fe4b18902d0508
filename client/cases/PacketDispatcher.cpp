/*
 * Runs one received packet through its handler. HandlePacket gives the game's table to
 * DispatchPacket, which stamps the keep-alive, reads the type word, looks the handler up and books
 * the CPU time of the call in PacketTypeStats. The table is two arrays indexed directly, one for
 * low types and one for a block from kHighFirst on; a type without a handler is only counted,
 * timed and traced. Exceptions pass through to the caller, and the packet then gets no time.
 */
#include "client/cases/PacketDispatcher.h"

#include <stdexcept>
#include <string>

#include "client/cases/BoxCases.h"
#include "client/cases/ChatCases.h"
#include "client/cases/CombatCases.h"
#include "client/cases/EnterWorldCase.h"
#include "client/cases/GroupCases.h"
#include "client/cases/ItemCases.h"
#include "client/cases/ObjectCases.h"
#include "client/cases/PacketTypeStats.h"
#include "client/cases/PlayerStatCases.h"
#include "client/cases/PositionCases.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "net/BoxListPackets.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "net/ServerConnection.h"
#include "platform/threads/Thread.h"
#include "platform/threads/ThreadTimes.h"

namespace {

// Ignores the packet, as the answer carries nothing from it. It is reached through the table and,
// while the game is not started, by a direct call from DispatchPacket.
CaseEnd AnswerKeepAlive(MVNPacket&) {
  SendToServer(client_packets::KeepAliveAnswer{});
  return CaseEnd::Timed;
}

// The CPU time between two samples: the rise of each count on its low 32 bits.
uint32_t Elapsed(const platform::ThreadTimes& before, const platform::ThreadTimes& after) {
  // Unsigned subtraction stays right across one wrap of the low half: from 0xFFFFFFF0 to
  // 0x00000010 it gives 32. The sample named before must be the earlier one, and a rise of 2^32 or
  // more loses its high part.
  const auto low = [](uint64_t v) { return static_cast<uint32_t>(v); };
  return static_cast<uint32_t>(low(after.user) - low(before.user)) +
         static_cast<uint32_t>(low(after.kernel) - low(before.kernel));
}

}  // namespace

// Entries go through Set, so a type outside both ranges throws while the table is being built, and
// a type listed twice keeps the later handler.
PacketCaseTable::PacketCaseTable(std::initializer_list<PacketCaseEntry> entries) {
  for (const PacketCaseEntry& e : entries) Set(e.type, e.run);
}

// Null is an ordinary answer here, for types the server may send without a handler; Set throws for
// a type outside the ranges instead.
PacketCase PacketCaseTable::Find(uint16_t type) const {
  if (type < kLowTypes) return low_[type];
  // The comparison with kHighFirst has to come first: it keeps the difference, which is also the
  // index, from going below zero or wrapping.
  if (type >= kHighFirst && type - kHighFirst < kHighTypes) return high_[type - kHighFirst];
  return nullptr;
}

// Splits the types exactly as Find does; a range changed in one must change in the other, or a
// handler is stored where no lookup reaches it.
void PacketCaseTable::Set(uint16_t type, PacketCase run) {
  if (type < kLowTypes)
    low_[type] = run;
  else if (type >= kHighFirst && type - kHighFirst < kHighTypes)
    high_[type - kHighFirst] = run;
  else
    throw std::out_of_range("packet type " + std::to_string(type) + " has no case");
}

// The table is built on the first call and shared afterwards; the language makes that first build
// happen once even with several threads. A new handler takes effect only with an entry here.
const PacketCaseTable& GamePacketCases() {
  // 21 and 48 only count, as does every type not listed.
  static const PacketCaseTable cases{
      {game_packets::ObjectMoved::kType, &HandleObjectMoved},
      {game_packets::OwnPosition::kType, &HandleOwnPosition},
      {game_packets::KeepAlive::kType, &AnswerKeepAlive},
      {game_packets::ObjectsInView::kType, &HandleObjectsInView},
      {game_packets::ForgetTarget::kType, &HandleForgetTarget},
      {game_packets::TimeOfDay::kType, &HandleTimeOfDay},
      {game_packets::ObjectsAround::kType, &HandleObjectListPacket},
      {game_packets::Lightning::kType, &HandleLightning},
      {game_packets::Teleport::kType, &HandleTeleportPacket},
      {game_packets::RepeatObjectRequest::kType, &RepeatObjectRequest},
      {game_packets::EnterWorld::kType, &HandleEnterWorld},
      {game_packets::Backpack::kType, &HandleBackpack},
      {game_packets::Equipment::kType, &HandleEquipment},
      {game_packets::HitPoints::kType, &HandleHitPoints},
      {game_packets::LevelReached::kType, &HandleLevelReached},
      {game_packets::MenuCode::kType, &HandleMenuCode},
      {game_packets::SkillList::kType, &HandleSkillList},
      {game_packets::Statistics::kType, &HandleStatistics},
      {game_packets::ExperienceGained::kType, &HandleExperience},
      {game_packets::Money::kType, &HandleMoney},
      {game_packets::ItemName::kType, &HandleItemName},
      {game_packets::Mana::kType, &HandleMana},
      {game_packets::RemoveObject::kType, &HandleRemoveObject},
      {game_packets::ChangeObjectType::kType, &HandleChangeObjectType},
      {game_packets::Speech::kType, &HandleSpeechPacket},
      {game_packets::TextOffset::kType, &HandleTextOffset},
      {game_packets::ObjectName::kType, &HandleObjectName},
      {game_packets::WornAppearance::kType, &HandleWornAppearance},
      {game_packets::LightAndStatus::kType, &HandleObjectLightPacket},
      {game_packets::ObjectAdded::kType, &HandleObjectAdded},
      {game_packets::ObjectEvent::kType, &HandleObjectEvent},
      {game_packets::MeleeBlow::kType, &HandleMeleeBlow},
      {game_packets::RangedBlow::kType, &HandleRangedBlow},
      {game_packets::SkillResult::kType, &HandleSkillResult},
      {game_packets::SpellEffect::kType, &HandleSpellEffect},
      {game_packets::Shout::kType, &HandleShout},
      {game_packets::Page::kType, &HandlePage},
      {game_packets::ChannelMessage::kType, &HandleChannelMessage},
      {game_packets::ChannelUsers::kType, &HandleChannelUsers},
      {game_packets::ChannelList::kType, &HandleChannelList},
      {game_packets::TimedMessage::kType, &HandleNotice},
      {game_packets::FunctionKeyAnswer::kType, &HandleFunctionKeyAnswer},
      {game_packets::GroupMembers::kType, &HandleGroupMembers},
      {game_packets::GroupInvitation::kType, &HandleGroupInvitation},
      {game_packets::LeftGroup::kType, &HandleLeftGroup},
      {game_packets::GroupDisbanded::kType, &HandleGroupDisbanded},
      {game_packets::MemberHitPoints::kType, &HandleMemberHitPoints},
      {game_packets::AutoShare::kType, &HandleAutoShare},
      {game_packets::TrainerSkills::kType, &HandleTrainerSkills},
      {game_packets::SkillsToLearn::kType, &HandleSkillsToLearn},
      {game_packets::MerchantOffer::kType, &HandleMerchantOffer},
      {game_packets::PurchaseOffer::kType, &HandlePurchaseOffer},
      {game_packets::PlayerList::kType, &HandlePlayerList},
      {game_packets::SpellList::kType, &HandleSpellList},
  };
  return cases;
}

void HandlePacket(MVNPacket& packet) {
  DispatchPacket(packet, GamePacketCases());
}

void DispatchPacket(MVNPacket& packet, const PacketCaseTable& cases) {
  // Comes before the type is read, so each packet counts for the keep-alive, even one too short to
  // hold a type.
  TheServerConnection.StampKeepAlive();

  int16_t signedType = 0;
  try {
    packet.GetSignedWord(signedType);
  } catch (const MVNPacketException&) {
    // The type could not be read, so 0 stands in its place and GetType() is traced beside it.
    TheTraceLog << "* PAK = 0, " << packet.GetType() << "\r\n";
    throw;
  }
  // SlotOf takes the signed form, the table and the trace the unsigned one: a word of 0xFFFE is -2
  // to the statistics and 65534 to Find.
  const uint16_t type = static_cast<uint16_t>(signedType);

  // The window may have gone inactive since the receive callback looked.
  if (!TheThreadControl.IsStarted() && type == game_packets::KeepAlive::kType) {
    // Returns ahead of the counting, timing and tracing below. Other types go on to their handlers
    // even while the game is not started.
    AnswerKeepAlive(packet);
    return;
  }

  const int32_t slot = PacketStatistics::SlotOf(signedType);
  // Counted before the handler runs, so a packet whose handler throws or ends Untimed is in the
  // count but adds no time.
  PacketTypeStats.Count(slot);
  const uint32_t self = platform::CurrentThreadId();
  // Both samples are of this thread, so work a handler leaves to another thread is not included,
  // while writing the two trace lines is.
  const platform::ThreadTimes before = platform::GetThreadTimes(self);

  TheTraceLog << "* PAK = " << type << " {\r\n";
  // Stays Timed when Find gives null, so a type without a handler is booked with the little time
  // spent here.
  CaseEnd end = CaseEnd::Timed;
  if (const PacketCase run = cases.Find(type)) end = run(packet);
  // Written for an Untimed end too, but skipped by an exception: an opening line without its
  // closing one marks a packet whose handler threw.
  TheTraceLog << "* PAK = " << type << " }\r\n";
  if (end == CaseEnd::Untimed) return;

  PacketTypeStats.AddTime(slot, Elapsed(before, platform::GetThreadTimes(self)));
}
