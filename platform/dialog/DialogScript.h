#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Scripted input for dialogs: steps played in order on the dialog on top,
// across every dialog of the run. A wait holds the script until it is met
// (or its time-out, in real time, passes: then the script is dropped and the
// dialog cancelled); an action is played once and the dialog's messages are
// handled before the next step. When the steps run out, a dialog is left to
// end by itself or by the quit flag. A "close" that comes when the last
// dialog has ended is played then, so a run can end after its dialogs.
//
// In C++:
//   DialogScript()
//       .WaitForDialog(139).Click(1)
//       .WaitForDialog(108).WaitForText(1013, "Welcome")
//       .SetText(1000, "Guest").SetText(1001, "secret").Click(1);
// As text (the file MRV_DIALOG_SCRIPT names), one step a line; blank lines
// and lines starting with "#" are skipped; a text runs to the line's end:
//   timeout 20000            (the waits after it, in ms; 15000 at first)
//   wait-dialog 139
//   click 1
//   wait-dialog 108
//   wait-text 1013 Welcome
//   set-text 1000 Guest
//   set-text 1001 secret
//   key 13                   (a virtual-key code, or: enter, escape, tab, space)
//   close                    (closes the client's window)
// Texts set into a password edit are never written anywhere else.
namespace platform {

class DialogScript {
 public:
  enum class Kind { WaitForDialog, WaitForText, SetText, Click, Key, Close };
  struct Step {
    Kind kind = Kind::Click;
    int id = 0;  // a template id (WaitForDialog), a control id, or a key code
    std::string text;
    uint32_t timeoutMs = 0;
    int line = 0;  // in the text form, for messages
  };
  static constexpr uint32_t kDefaultTimeoutMs = 15000;

  DialogScript& WaitForDialog(int templateId);
  // Until the control's text, or one of a list box's lines or all of them
  // joined, holds `text`.
  DialogScript& WaitForText(int id, std::string text);
  DialogScript& SetText(int id, std::string text);
  DialogScript& Click(int id);
  DialogScript& PressKey(uint32_t virtualKey);
  DialogScript& CloseWindow();
  // The time-out of the waits added after it.
  DialogScript& Timeout(uint32_t ms);

  // The text form; nullopt with the line's number and the reason in `error`.
  static std::optional<DialogScript> Parse(std::string_view text, std::string* error = nullptr);
  static std::optional<DialogScript> Load(const std::string& hostPath,
                                          std::string* error = nullptr);

  const std::vector<Step>& Steps() const { return steps_; }

 private:
  DialogScript& Add(Step step);
  std::vector<Step> steps_;
  uint32_t timeoutMs_ = kDefaultTimeoutMs;
};

// The script the next dialogs play (replacing any); nullopt removes it. The
// program's script is read from MRV_DIALOG_SCRIPT when the first dialog
// opens and none was set.
void SetDialogScript(std::optional<DialogScript> script);
// Whether every step has been played, and why a script was dropped (empty
// while none was).
bool DialogScriptDone();
std::string DialogScriptFailure();

}  // namespace platform
