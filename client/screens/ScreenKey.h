#pragma once

#include <atomic>
#include <cstdint>

// The last key the window procedure handed to the screens: a typed
// character (lower case but in the name entry), 13 Enter, 27 Esc, 8
// Backspace, kKeyArrowDown, kKeyArrowUp; 0 none. A handled key is reset to 0;
// one that finds no action waits for the next pass.
extern std::atomic<uint8_t> LastKey;
inline constexpr uint8_t kKeyArrowDown = 200;
inline constexpr uint8_t kKeyArrowUp = 201;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEscape = 27;
inline constexpr uint8_t kKeyBackspace = 8;
// Whether ScreenMode is one whose keys go to LastKey.
bool IsTextEntryMode(int32_t mode);
