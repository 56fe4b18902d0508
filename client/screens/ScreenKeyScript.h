#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A headless run's player after the dialogs: keys typed into the main window
// for the login screens and keys held on the headless keyboard for walking,
// as the file MRV_KEY_SCRIPT names lists them, one step a line (blank lines
// and lines starting with "#" are skipped):
//   wait-mode 10         (until ScreenMode is 10; 30 s at most, then the
//                         script stops)
//   sleep 1500           (ms)
//   char 2               (a typed character: waits until the screens took
//                         the last one)
//   enter / escape       (Enter or Escape pressed: the key down and up,
//                         whose character the message loop makes; waits as
//                         a character does, then until the loop took them)
//   down / up            (the arrow pressed)
//   f1                   (F1 pressed: the help pages)
//   ctrl e               (Ctrl held over a letter's key: a Ctrl shortcut)
//   hold up 800          (an arrow held on the keyboard so long: walking)
//   click 557 428        (the mouse moved to the screen's point and its left
//                         button clicked there)
//   close                (closes the main window)
class ScreenKeyScript {
 public:
  enum class Kind { WaitMode, Sleep, Char, Key, Ctrl, Hold, Click, Close };
  struct Step {
    Kind kind = Kind::Sleep;
    int value = 0;  // a mode, a character, a virtual-key or keyboard code, x
    int y = 0;      // of a click
    int key = 0;    // the virtual key a character's key press goes down with
    uint32_t ms = 0;
  };
  static constexpr uint32_t kWaitMs = 30000;

  // The text form; nullopt with the line's number and the reason in `error`.
  static std::optional<ScreenKeyScript> Parse(std::string_view text, std::string* error = nullptr);
  const std::vector<Step>& Steps() const { return steps_; }
  // Plays the steps on the calling thread, until the last or QuitFlag; false
  // when a wait ran out.
  bool Play() const;

 private:
  std::vector<Step> steps_;
};

// Headless with MRV_KEY_SCRIPT set: its script played on a thread of its own
// (a script that can't be read is told on standard error); true when one runs.
[[nodiscard]] bool StartScreenKeyScript();
// Waits for the script's thread once QuitFlag ended it.
void JoinScreenKeyScript();
