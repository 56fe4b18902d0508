#pragma once

#include <cstdint>

#include "core/CursorList.h"

// A Ctrl shortcut: the key (a virtual-key code, kept lower-cased), the
// modifier (1: Ctrl held) and the callback with its user value.
struct Hotkey {
  using Callback = void (*)(uintptr_t userData);
  uint8_t key = 0;
  uint8_t modifier = 0;
  Callback callback = nullptr;
  uintptr_t userData = 0;
};

// The shortcuts the window procedure hands its Ctrl keys to. Filled before
// the message loop starts and only read afterwards, so Dispatch takes no
// lock. Keys compare after the C library's lower-case conversion of the
// code, so F1 (0x70) is "p" and matches a "P" shortcut; the game's window
// hands it only the letters' own keys.
class HotkeyTable : public CursorList<Hotkey> {
 public:
  HotkeyTable() = default;
  virtual ~HotkeyTable();

  void Add(uint32_t key, uint8_t modifier, Hotkey::Callback callback, uintptr_t userData);
  // Calls the first record with this key and modifier; nothing when none.
  void Dispatch(uint32_t key, uint8_t modifier);
  // Frees every record.
  void Clear();
};
