#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/dialog/DialogScript.h"

namespace platform {

// What the script's player needs to know of the dialog on top.
struct ScriptedDialog {
  int templateId = 0;
  std::string caption;
  // Whether control `id` shows `text`; nullopt when there is no such control.
  std::function<std::optional<bool>(int id, const std::string& text)> shows;
};

// Plays a DialogScript across the dialogs of a run: each round it decides
// what the dialog on top is to do. The dialog host calls it under its lock.
class DialogScriptPlayer {
 public:
  enum class Verdict {
    Play,      // do `step` (an action), then go on
    Continue,  // a wait was met (or the script dropped): go round again
    Wait,      // a wait is not met yet
    Idle,      // nothing to do: the dialog ends by itself
    Cancel,    // no one will answer the dialog
  };
  struct Decision {
    Verdict verdict = Verdict::Idle;
    DialogScript::Step step;
  };

  // Replaces the script (nullopt: none); the program's is not looked for then.
  void Install(std::optional<DialogScript> script);
  // As at start: the next round looks for MRV_DIALOG_SCRIPT again.
  void Forget();

  // One round on the dialog on top. Without a script a headless dialog is
  // cancelled, with a message on standard error.
  Decision Next(const ScriptedDialog& dialog, bool headless);
  // The "close" steps at the script's head, taken: played once the last
  // dialog has ended.
  int TakeLeadingCloses();

  bool Done() const;
  const std::string& Failure() const { return failure_; }

 private:
  void LookForProgramScript();
  void Drop(const std::string& why);

  std::optional<DialogScript> script_;
  bool lookedFor_ = false;
  size_t next_ = 0;
  std::optional<std::chrono::steady_clock::time_point> waitingSince_;
  std::string failure_;
  bool announcedEnd_ = false;
};

}  // namespace platform
