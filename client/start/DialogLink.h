#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/threads/SharedSlot.h"

// What a worker thread may ask of the dialog on screen. The dialog host
// carries each call to the main thread and drops it once that dialog ended.
class DialogLink {
 public:
  static constexpr int kOkButton = 1;

  virtual ~DialogLink() = default;
  // Paints the dialog anew at once (its paint shows the state it reads).
  virtual void Repaint() = 0;
  virtual void EnableItem(int id, bool enable) = 0;
  virtual void SetItemText(int id, std::string_view text) = 0;
  virtual void End(intptr_t result) = 0;
};

// `CurrentDialog`: the decoding or login dialog being shown, set by its
// initialisation and cleared when it ends, so that an update that comes
// later goes nowhere. Safe on any thread.
class DialogSlot {
 public:
  void Set(std::shared_ptr<DialogLink> dialog) { dialog_.store(std::move(dialog)); }
  void Clear() { dialog_.store(nullptr); }
  std::shared_ptr<DialogLink> Get() const { return dialog_.load(); }

  void Repaint() const {
    if (auto dialog = Get()) dialog->Repaint();
  }
  void EnableItem(int id, bool enable) const {
    if (auto dialog = Get()) dialog->EnableItem(id, enable);
  }
  void SetItemText(int id, std::string_view text) const {
    if (auto dialog = Get()) dialog->SetItemText(id, text);
  }
  void End(intptr_t result) const {
    if (auto dialog = Get()) dialog->End(result);
  }

 private:
  platform::SharedSlot<DialogLink> dialog_;
};

extern DialogSlot CurrentDialog;
