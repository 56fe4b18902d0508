#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

// The main window's keys in the game (ScreenMode 25): the keys the widget
// tree and the box framework take, the help pages, the function keys, and
// the chat line the typed characters edit. All on the main thread.

// 1 when the last key down in the game went to the widget tree and the box
// framework: the character that follows it is not typed.
extern std::atomic<uint8_t> GameKeyTaken;

// A line's width in pixels; the typing measures in GameTextFont on a device
// context of BackSurface (0 without the font). Tests set another.
using ChatLineMeasure = std::function<int32_t(std::string_view text)>;
void SetChatLineMeasure(ChatLineMeasure measure);

// A character that would make the line this wide or wider is dropped.
inline constexpr int32_t kChatLineWidthLimit = 624;

// A key down in the game: Escape, the paging keys, the arrows and the
// keypad digits close the help pages when they show and otherwise go to the
// box framework, whose answer BoxTookKeyFlag keeps (the keypad's 0 is only
// kept from the chat line); Escape goes to the root (GameUI::KeyPress)
// first, and reaches the framework only when no box of the tree showed; F1
// opens the help pages; F2, F3 and F4 ask the server (72 with 241, 240 and
// 244); F5 casts the quick-cast spell again; F7 samples the threads' load;
// F8 empties the chat line; F9 recalls the last line sent into an empty one.
void OnGameKeyDown(uint32_t key);
// A character typed in the game, unless the key was taken, Ctrl is held or
// the game was not entered: the root gets it, then, unless a modal popup
// held it or the chat box shows (its line took it), under the world lock
// (site 28), Enter sends the chat line, Backspace and Escape edit it, a blank
// does not start it, and any other character goes before the cursor while
// the line stays narrower than kChatLineWidthLimit.
void OnGameChar(uint8_t character);

// Tests: the key state, the last line sent and the measure as at start.
void ResetGameKeysForTest();
