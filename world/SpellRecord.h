#pragma once

#include <cstdint>
#include <string>

// One spell of the player's spell book.
struct SpellRecord {
  SpellRecord() = default;
  virtual ~SpellRecord() = default;
  // The quick-cast spell is a copy of the chosen one.
  SpellRecord(const SpellRecord&) = default;
  SpellRecord& operator=(const SpellRecord&) = default;

  std::string name;
  uint16_t spellId = 0;    // never 0 in the list
  uint8_t targetType = 0;  // 0 to 13
  uint16_t value = 0;
  uint32_t highlightReset = 0;  // 1 once chosen in the book: the targeting click ends the highlight
};
