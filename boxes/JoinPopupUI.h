#pragma once

#include <memory>

#include "boxes/ChatterUI.h"

// The chat box's popup that asks for a channel name and an optional password
// (each at most kLineLength characters, the password shown as asterisks) and
// joins that channel. It stays hidden among the root's boxes until the chat
// box's join button resets it, shows it and makes it the modal box.
class ChatterUI::JoinPopupUI final : public BoxUI {
 public:
  static constexpr int kLineLength = 16;

  // The accept button's action.
  class AcceptEvent final : public EventVisitor {
   public:
    void Execute() override;
  };

  explicit JoinPopupUI(ChatterUI* chat);
  ~JoinPopupUI() override;

  // Both lines emptied, the focus on the channel line.
  void Reset();
  // Joins the typed channel with the typed password (nothing for an empty
  // name) and hides.
  void Accept();
  // Escape hides, Enter accepts, Tab moves between the two lines; the rest
  // goes to the focused child.
  bool KeyPress(int key, int flag) override;

  EditUI* ChannelLine() const { return channelLine_.get(); }
  EditUI* PasswordLine() const { return passwordLine_.get(); }
  ButtonUI* AcceptButton() const { return accept_.get(); }
  ButtonUI* CancelButton() const { return cancel_.get(); }

 private:
  ChatterUI* chat_;
  AcceptEvent acceptEvent_;
  std::unique_ptr<ButtonUI> accept_;
  std::unique_ptr<ButtonUI> cancel_;
  std::unique_ptr<EditUI> channelLine_;
  std::unique_ptr<EditUI> passwordLine_;
};
