/*
 * Runs the client's dialogs, and wraps a shown dialog's window handle in a link that other code
 * can hold. Calls on the link go straight to the platform's dialog functions with that handle.
 */
#include "client/start/ShowDialog.h"

#include <string>

#include "client/start/DialogResources.h"
#include "core/ThreadControl.h"

namespace {

using platform::WindowHandle;

class HostDialogLink final : public DialogLink {
 public:
  explicit HostDialogLink(WindowHandle dialog) : dialog_(dialog) {}

  void Repaint() override {
    platform::InvalidateDialog(dialog_);
    platform::UpdateDialog(dialog_);
  }
  void EnableItem(int id, bool enable) override { platform::EnableDlgItem(dialog_, id, enable); }
  void SetItemText(int id, std::string_view text) override {
    platform::SetDlgItemText(dialog_, id, text);
  }
  void End(intptr_t result) override { platform::EndDialog(dialog_, result); }

 private:
  // Only the handle is kept: destroying the link leaves the dialog alone.
  const WindowHandle dialog_;
};

}  // namespace

intptr_t ShowDialog(int resourceId, platform::DialogProc proc) {
  const platform::DialogTemplate* resource = DialogResource(resourceId);
  if (!resource) return -1;
  platform::DialogOptions options;
  // Loads the flag afresh on each call, so a quit begun while the dialog is open is noticed.
  options.endWhen = [] { return QuitFlag.load() != 0; };
  return platform::DialogBox(*resource, std::move(proc), options);
}

std::shared_ptr<DialogLink> LinkToDialog(WindowHandle dialog) {
  return std::make_shared<HostDialogLink>(dialog);
}
