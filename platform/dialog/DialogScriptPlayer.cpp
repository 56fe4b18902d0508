/*
 * Walks one cursor, next_, through the script's steps and gives one decision per call of Next. An
 * unmet wait leaves the cursor in place, while a met wait or an action moves it on, so the
 * position carries over from dialog to dialog. The script comes from Install or else from the
 * environment, and lookedFor_ tells whether that is settled. Drop removes a script that can't go
 * on and keeps the reason in failure_.
 */
#include "platform/dialog/DialogScriptPlayer.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

using Kind = DialogScript::Kind;

std::string Describe(const DialogScript::Step& step) {
  std::string what;
  switch (step.kind) {
    case Kind::WaitForDialog:
      what = "wait-dialog " + std::to_string(step.id);
      break;
    case Kind::WaitForText:
      what = "wait-text " + std::to_string(step.id) + " \"" + step.text + "\"";
      break;
    case Kind::SetText:
      what = "set-text " + std::to_string(step.id);  // the text may be a password
      break;
    case Kind::Click:
      what = "click " + std::to_string(step.id);
      break;
    case Kind::Key:
      what = "key " + std::to_string(step.id);
      break;
    case Kind::Close:
      what = "close";
      break;
  }
  return step.line > 0 ? "line " + std::to_string(step.line) + " (" + what + ")" : what;
}

bool IsWait(Kind kind) {
  return kind == Kind::WaitForDialog || kind == Kind::WaitForText;
}

}  // namespace

void DialogScriptPlayer::Install(std::optional<DialogScript> script) {
  // Forget clears lookedFor_, so the flag is set after it; otherwise an installed nullopt would
  // let the next round load the environment's script.
  Forget();
  script_ = std::move(script);
  lookedFor_ = true;
}

void DialogScriptPlayer::Forget() {
  script_.reset();
  lookedFor_ = false;
  next_ = 0;
  waitingSince_.reset();
  failure_.clear();
  announcedEnd_ = false;
}

void DialogScriptPlayer::LookForProgramScript() {
  if (lookedFor_) return;
  // Set before the load, so a script that fails to load is reported once and not tried again on
  // the next round.
  lookedFor_ = true;
  const char* path = std::getenv("MRV_DIALOG_SCRIPT");
  if (!path || !*path) return;
  std::string error;
  script_ = DialogScript::Load(path, &error);
  if (!script_) {
    failure_ = "dialog script " + error;
    std::fprintf(stderr, "%s\n", failure_.c_str());
  }
}

void DialogScriptPlayer::Drop(const std::string& why) {
  failure_ = why;
  std::fprintf(stderr, "%s\n", failure_.c_str());
  script_.reset();
}

DialogScriptPlayer::Decision DialogScriptPlayer::Next(const ScriptedDialog& dialog, bool headless) {
  LookForProgramScript();
  if (!script_) {
    if (!headless) return {};
    std::fprintf(stderr, "dialog %d \"%s\": %s; cancelled\n", dialog.templateId,
                 dialog.caption.c_str(),
                 failure_.empty() ? "no dialog script (MRV_DIALOG_SCRIPT)"
                                  : "the dialog script was dropped");
    return {Verdict::Cancel, {}};
  }
  if (next_ >= script_->Steps().size()) {
    if (!announcedEnd_ && headless)
      std::fprintf(stderr, "dialog script done; dialog %d waits for its own end\n",
                   dialog.templateId);
    announcedEnd_ = true;
    return {};
  }

  const DialogScript::Step step = script_->Steps()[next_];
  bool met = true;
  if (step.kind == Kind::WaitForDialog) met = dialog.templateId == step.id;
  // A missing control counts as not met yet, so it may still appear before the time-out; an action
  // on a missing control drops the script at once.
  if (step.kind == Kind::WaitForText) met = dialog.shows(step.id, step.text).value_or(false);
  const bool needsControl = step.kind == Kind::SetText || step.kind == Kind::Click;
  // Asked for the optional alone: nullopt means no such control, and the bool inside is ignored.
  if (needsControl && !dialog.shows(step.id, std::string())) {
    Drop("dialog script " + Describe(step) + ": dialog " + std::to_string(dialog.templateId) +
         " has no such control");
    return {Verdict::Continue, {}};
  }
  if (!met) {
    const auto now = std::chrono::steady_clock::now();
    // The clock starts on the first round that finds the wait unmet, and is cleared when a step is
    // passed, so the next wait gets its full time.
    if (!waitingSince_) waitingSince_ = now;
    if (now - *waitingSince_ < std::chrono::milliseconds(step.timeoutMs))
      return {Verdict::Wait, {}};
    Drop("dialog script " + Describe(step) + ": not met after " + std::to_string(step.timeoutMs) +
         " ms");
    return {Verdict::Continue, {}};
  }
  waitingSince_.reset();
  ++next_;
  if (IsWait(step.kind)) return {Verdict::Continue, {}};
  return {Verdict::Play, step};
}

// With close, close, click at the cursor it returns 2 and leaves the cursor on the click.
int DialogScriptPlayer::TakeLeadingCloses() {
  int closes = 0;
  if (!script_) return 0;
  const auto& steps = script_->Steps();
  while (next_ < steps.size() && steps[next_].kind == Kind::Close) {
    ++next_;
    ++closes;
  }
  return closes;
}

// A dropped script is not done, since script_ is empty then; a script without steps is done at
// once.
bool DialogScriptPlayer::Done() const {
  return script_ && next_ >= script_->Steps().size();
}

}  // namespace platform
