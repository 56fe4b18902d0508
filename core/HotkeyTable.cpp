/*
 * Holds shortcut records in the order they were added and runs the callback of the first match,
 * lowering keys on both store and lookup so they compare alike.
 */
#include "core/HotkeyTable.h"

#include <cctype>

namespace {

uint8_t LoweredKey(uint32_t key) {
  return static_cast<uint8_t>(std::tolower(static_cast<int>(key & 0xFF)));
}

}  // namespace

HotkeyTable::~HotkeyTable() {
  Clear();
}

void HotkeyTable::Add(uint32_t key, uint8_t modifier, Hotkey::Callback callback,
                      uintptr_t userData) {
  AddTail(new Hotkey{LoweredKey(key), modifier, callback, userData});
}

void HotkeyTable::Dispatch(uint32_t key, uint8_t modifier) {
  const uint8_t lowered = LoweredKey(key);
  First();
  while (Next()) {
    const Hotkey* hotkey = Current();
    if (hotkey->key != lowered || hotkey->modifier != modifier) continue;
    // An earlier record hides a later duplicate, even when its callback is null.
    if (hotkey->callback) hotkey->callback(hotkey->userData);
    return;
  }
}

void HotkeyTable::Clear() {
  First();
  while (Current()) DeleteCurrent();
}
