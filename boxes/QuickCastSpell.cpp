/*
 * Keeps one spell record behind a mutex and hands it out and takes it in as whole copies.
 */
#include "boxes/QuickCastSpell.h"

QuickCastRecord QuickCastSpell;

SpellRecord QuickCastRecord::Get() const {
  const std::lock_guard<std::mutex> guard(mutex_);
  return spell_;
}

void QuickCastRecord::Set(const SpellRecord& spell) {
  const std::lock_guard<std::mutex> guard(mutex_);
  spell_ = spell;
}

void QuickCastRecord::SetHighlightReset(uint32_t flag) {
  const std::lock_guard<std::mutex> guard(mutex_);
  // Changed in place, since a Get followed by Set could overwrite a newer choice.
  spell_.highlightReset = flag;
}

void QuickCastRecord::Clear() {
  const std::lock_guard<std::mutex> guard(mutex_);
  spell_ = SpellRecord{};
}
