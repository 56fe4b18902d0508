/*
 * Applies the server's packets about skills, statistics, hit points, mana, level, experience and
 * money to ThePlayer. A handler decodes its packet before it stores anything, so one that throws
 * in ReadPacket leaves the player as it was. The values are then stored under a lock, and boxes
 * and messages that show them are called after the lock's block has closed.
 */
#include "client/cases/PlayerStatCases.h"

#include "client/cases/PacketBoxes.h"
#include "client/state/GameLoopState.h"
#include "core/LanguageText.h"
#include "core/ScopedLock.h"
#include "core/TextFormat.h"
#include "core/TimedMessage.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "platform/time/Clock.h"
#include "world/Player.h"
#include "world/PlayerBarsLock.h"
#include "world/SkillRecord.h"

namespace {

// The sites of the world lock, for the thread time statistics.
constexpr int32_t kStatisticsTag = 77;
constexpr int32_t kHitPointsTag = 78;
constexpr int32_t kManaTag = 79;
constexpr int32_t kLevelTag = 80;
constexpr int32_t kExperienceTag = 81;

constexpr int kMoneyGainText = 87;
constexpr uint32_t kMoneyGainColour = 0xFF6400;
// The money the client does not know yet.
constexpr int32_t kUnknownMoney = -1;

void RefillSkills(const game_packets::SkillList& list) {
  const ScopedLock<Player> player(ThePlayer);
  CursorList<SkillRecord>& skills = ThePlayer.skills;
  // The player's lock comes first, the list's second; code that takes both in the other order
  // could deadlock with this.
  const ScopedLock<CursorList<SkillRecord>> guard(skills);
  // The loop relies on DeleteCurrent moving the cursor on, as it ends only when Current() is null.
  // An empty packet list leaves the player with no skills.
  skills.First();
  while (skills.Current()) skills.DeleteCurrent();
  for (const game_packets::SkillEntry& entry : list.skills) {
    auto* record = new SkillRecord;
    record->skillId = entry.id;
    record->useKind = entry.useKind;
    record->value = entry.value;
    record->name = entry.name;
    // The record stays in the list until a later refill removes it, so it must not be deleted
    // here.
    skills.AddTail(record);
  }
}

}  // namespace

CaseEnd HandleSkillList(MVNPacket& packet) {
  const game_packets::SkillList list = ReadPacket<game_packets::SkillList>(packet);
  RefillSkills(list);
  ThePacketBoxes().RefreshSkillBox(list);
  ThePacketBoxes().UpdateCharacterSkills();
  return CaseEnd::Timed;
}

CaseEnd HandleStatistics(MVNPacket& packet) {
  const game_packets::Statistics s = ReadPacket<game_packets::Statistics>(packet);
  {
    // One hold covers all the fields, so a reader under the same lock cannot see new hit points
    // beside an old maximum.
    const PlayerBarsLock bars(kStatisticsTag);
    ThePlayer.mana = s.mana;
    ThePlayer.maxMana = s.maxMana;
    ThePlayer.experience = static_cast<int64_t>(s.experience.value);
    ThePlayer.lastStatistic = s.statistic;
    for (size_t n = 0; n < s.current.size(); ++n) {
      // The packet's order differs from the player's: entry n goes to slot kAttributeSlot[n], the
      // same slot in both arrays.
      ThePlayer.statistics[Player::kAttributeSlot[n]] = s.current[n];
      ThePlayer.attributes[Player::kAttributeSlot[n]] = s.base[n];
    }
    // A signed word: the statistics box counts down from it.
    ThePlayer.trainingPoints = static_cast<int16_t>(s.attributePoints);
    ThePlayer.level = s.level;
    ThePlayer.hitPoints = static_cast<int32_t>(s.hitPoints);
    ThePlayer.maxHitPoints = static_cast<int32_t>(s.maxHitPoints);
  }
  {
    HeldPacketBox box(BoxIdLargeStat);
    // FillBox needs the box to exist, so a missing one is opened first.
    if (!box.Find()) box.OpenNew(0);
    ThePacketBoxes().FillBox(BoxIdLargeStat);
  }
  ThePacketBoxes().UpdateCharacterStats();
  ThePacketBoxes().UpdateInventoryStats();
  return CaseEnd::Timed;
}

CaseEnd HandleHitPoints(MVNPacket& packet) {
  const game_packets::HitPoints hp = ReadPacket<game_packets::HitPoints>(packet);
  {
    const PlayerBarsLock bars(kHitPointsTag);
    ThePlayer.hitPoints = static_cast<int32_t>(hp.value);
  }
  ThePacketBoxes().UpdateCharacterStats();
  return CaseEnd::Timed;
}

CaseEnd HandleMana(MVNPacket& packet) {
  const game_packets::Mana mana = ReadPacket<game_packets::Mana>(packet);
  {
    const PlayerBarsLock bars(kManaTag);
    ThePlayer.mana = mana.mana;
  }
  ThePacketBoxes().UpdateCharacterStats();
  return CaseEnd::Timed;
}

CaseEnd HandleLevelReached(MVNPacket& packet) {
  const game_packets::LevelReached level = ReadPacket<game_packets::LevelReached>(packet);
  {
    const PlayerBarsLock bars(kLevelTag);
    ThePlayer.level = level.level;
    // The old threshold must be moved before it is overwritten. With 1000 held and 2500 in the
    // packet, the level runs from 1000 to 2500; in the other order both would be 2500.
    ThePlayer.levelStartExperience = ThePlayer.nextLevelExperience;
    ThePlayer.nextLevelExperience = static_cast<int64_t>(level.nextLevel.value);
  }
  TheGameFlow().levelUp.Show(platform::NowMs());
  return CaseEnd::Timed;
}

CaseEnd HandleExperience(MVNPacket& packet) {
  const game_packets::ExperienceGained gained = ReadPacket<game_packets::ExperienceGained>(packet);
  // Nothing is shown afterwards, so the lock may last until the return.
  const PlayerBarsLock bars(kExperienceTag);
  ThePlayer.experience = static_cast<int64_t>(gained.experience.value);
  return CaseEnd::Timed;
}

CaseEnd HandleMoney(MVNPacket& packet) {
  const game_packets::Money money = ReadPacket<game_packets::Money>(packet);
  const int32_t amount = static_cast<int32_t>(money.value);
  int32_t before = kUnknownMoney;
  {
    const ScopedLock<Player> player(ThePlayer);
    // Read and replaced under one hold, so the gain is measured against the very amount that was
    // replaced.
    before = ThePlayer.money;
    ThePlayer.money = amount;
  }
  // From 500 to 620 the message shows 120; a loss, an equal amount or a first amount after -1
  // shows none.
  if (before != kUnknownMoney && amount > before) {
    // Widened before subtracting, since the difference of two int32_t values can overflow when the
    // old one is negative.
    const long long gain = static_cast<long long>(amount) - before;
    ShowTimedMessage(FormatText(TheLanguageText.GetText(kMoneyGainText), "d", {gain}),
                     kMoneyGainColour, 0);
  }
  ThePacketBoxes().UpdateBoxTitle(BoxIdBackpack);
  return CaseEnd::Timed;
}
