#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/CursorList.h"
#include "graphics/GlyphSheet.h"
#include "platform/threads/RecursiveLock.h"
#include "world/BagItem.h"
#include "world/SkillRecord.h"
#include "world/SpellRecord.h"

// The player's own character as far as the client knows it: identity,
// position, statistics, items, skills and spells. The login code and the
// server's packets fill it; the world model, the tile map and the boxes read
// it. The world model reads and writes the position, world, dead flag, hit
// points, highlight fields and light under the world lock, without Lock. The
// values of the status bars (hit points, mana, experience and their bounds)
// change under Lock and then the world lock (PlayerBarsLock), so either lock
// reads them.
class Player {
 public:
  static constexpr size_t kNameSize = 80;
  static constexpr size_t kPasswordSize = 81;
  static constexpr size_t kAttributeSlots = 8;
  static constexpr size_t kStatisticSlots = 9;
  static constexpr size_t kEquipmentSlots = 16;
  static constexpr int kAttributeCount = 7;
  // Where attribute n (1 to 7, the order in which packets 13, 43 and 58
  // carry them) lives: its base value in attributes, its current value (with
  // the server's bonuses and penalties) in statistics.
  static constexpr std::array<size_t, kAttributeCount> kAttributeSlot = {0, 1, 7, 3, 4, 2, 6};
  // The top-left pixel of the player's own tile on the screen.
  static constexpr int32_t kScreenTileX = 304;
  static constexpr int32_t kScreenTileY = 264;

  Player();
  virtual ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Held while the skill list is refilled and while the spell list or the
  // equipment table is read or changed.
  void Lock() { lock_.Lock(); }
  void Unlock() { lock_.Unlock(); }

  // The world tile under a screen pixel. Tiles are 32 x 16 pixels, the
  // player's own at kScreenTileX, kScreenTileY; a pixel left of or above it
  // belongs to the tile whose span holds it (division rounded down).
  void ScreenToTile(int32_t screenX, int32_t screenY, int32_t& tileX, int32_t& tileY) const;

  // Texts from the login dialog and the server, cut to their buffers.
  void SetCharacterName(std::string_view text);
  void SetAccountName(std::string_view text);
  void SetAccountPassword(std::string_view text);
  // Overwrites the password once the login request no longer needs it.
  void WipeAccountPassword();

  GlyphSheet glyphSheet;
  int32_t id = 0;
  uint16_t clientVersion = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint8_t creationChoice = 0;
  char characterName[kNameSize] = {};
  char accountName[kNameSize] = {};
  char accountPassword[kPasswordSize] = {};
  int16_t world = 0;
  uint8_t dead = 0;
  int32_t HighlightToggleCount = 0;
  int32_t HighlightMode = 0;
  int8_t playerLight = 0;
  // Seven attributes in slots 0, 1, 2, 3, 4, 6 and 7; slot 5 belongs to the
  // character creation screen. Attribute n (1 to 7, as the server's packets
  // carry them) lives in slot kAttributeSlot[n - 1], its base value in
  // `attributes`, its current one in `statistics`.
  std::array<int32_t, kAttributeSlots> attributes{};
  int32_t& BaseAttribute(int n) { return attributes[kAttributeSlot[size_t(n - 1)]]; }
  int32_t& CurrentAttribute(int n) { return statistics[kAttributeSlot[size_t(n - 1)]]; }
  uint16_t level = 0;
  int32_t trainingPoints = 0;
  std::array<int32_t, kStatisticSlots> statistics{};
  // Sent as 32-bit fields; the high halves stay 0.
  int64_t experience = 0;
  int64_t nextLevelExperience = 0;
  int64_t levelStartExperience = 0;
  int32_t lastStatistic = 0;
  // The counter after the attribute points to spend (trainingPoints) that
  // the character sheet shows; no packet sets it.
  int16_t secondPointCounter = 0;
  int32_t hitPoints = 0;
  int32_t mana = 0;
  int32_t maxHitPoints = 0;
  int32_t maxMana = 0;
  // The money the server last reported; -1 until it has.
  int32_t money = -1;
  // The lists own their records; each list has its own lock.
  CursorList<BagItem> inventory;
  CursorList<SkillRecord> skills;
  std::array<std::unique_ptr<BagItem>, kEquipmentSlots> equipment;
  CursorList<SpellRecord> spells;

 private:
  template <class T>
  static void DeleteAll(CursorList<T>& list);

  platform::RecursiveLock lock_;
  bool passwordMarked_ = false;
};

// The one player record.
extern Player ThePlayer;
