#pragma once

#include <cstdint>
#include <mutex>

#include "world/SpellRecord.h"

// The spell chosen last in the spellbook, kept as a whole copy (its own name
// too), so F5 and the quick cast can cast it again after the book's list was
// refilled or the book closed. All zero until the first choice. The book
// writes it under its box lock; the aiming callbacks and the window
// procedure read it from other threads, so every access copies it under a
// small lock of its own and no reader sees a half-written record.
class QuickCastRecord {
 public:
  SpellRecord Get() const;
  void Set(const SpellRecord& spell);
  void SetHighlightReset(uint32_t flag);
  // Back to all zero (a new session, tests).
  void Clear();

 private:
  mutable std::mutex mutex_;
  SpellRecord spell_;
};

extern QuickCastRecord QuickCastSpell;
