/*
 * Runs a small form with a channel line and a password line, whose contents go to the chat box's
 * JoinChannel. The accept button and Enter both end in Accept, while the cancel button and Escape
 * hide the box without joining. KeyPress and Reset share the focused child, which decides where
 * typed characters land.
 */
#include "boxes/JoinPopupUI.h"

#include <string>

#include "core/CAutoLock.h"
#include "core/SensitiveMemory.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/EditUI.h"
#include "ui/widgets/RootBoxUI.h"

namespace {

constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

std::unique_ptr<EditUI> MakeLine(GameUI* owner, platform::Rect frame) {
  auto line = std::make_unique<EditUI>("", 256);
  line->SetMaxLength(ChatterUI::JoinPopupUI::kLineLength);
  line->SetFrame(frame.left, frame.top, frame.right, frame.bottom);
  line->SetCaretEnabled(true);
  line->SetOwner(owner);
  return line;
}

}  // namespace

// The cast holds because the constructor makes the popup the owner of this event.
void ChatterUI::JoinPopupUI::AcceptEvent::Execute() {
  static_cast<JoinPopupUI*>(GetOwner())->Accept();
}

ChatterUI::JoinPopupUI::JoinPopupUI(ChatterUI* chat) : chat_(chat) {
  SetFrame(249, 92, 450, 167);
  SetSpriteName("ChannelJoinPopup");
  acceptEvent_.SetOwner(this);
  accept_ = std::make_unique<ButtonUI>(&acceptEvent_, "Accept");
  accept_->SetFrame(325, 147, 368, 160);
  cancel_ = std::make_unique<ButtonUI>(GetHideEvent(), "Cancel");
  cancel_->SetFrame(391, 147, 434, 160);
  channelLine_ = MakeLine(this, {322, 103, 435, 117});
  passwordLine_ = MakeLine(this, {322, 128, 435, 141});
  passwordLine_->SetMasked(true);
  focusedChild_ = channelLine_.get();
  AddChild(accept_.get());
  AddChild(cancel_.get());
  AddChild(channelLine_.get());
  AddChild(passwordLine_.get());
  RootBoxUI::GetInstance()->AddChild(this);
}

ChatterUI::JoinPopupUI::~JoinPopupUI() {
  RootBoxUI* root = RootBoxUI::GetInstance();
  // Held to the end, so that a thread using the box tree under this lock meets neither the removed
  // child nor a stale ModalBox.
  CAutoLock guard(root->GetUILock());
  root->RemoveChild(this);
  if (ModalBox == this) ModalBox = nullptr;
}

void ChatterUI::JoinPopupUI::Reset() {
  focusedChild_ = channelLine_.get();
  channelLine_->SetText("");
  passwordLine_->SetText("");
}

void ChatterUI::JoinPopupUI::Accept() {
  // A copy that is not const, since WipeText overwrites it once the join has used it.
  std::string password = passwordLine_->GetText();
  const std::string channel = channelLine_->GetText();
  chat_->JoinChannel(channel, password);
  SensitiveMemory::WipeText(password);
  Hide();
}

bool ChatterUI::JoinPopupUI::KeyPress(int key, int flag) {
  (void)flag;  // the lines are given flag 0
  // Only the low byte selects the case: 0x10D counts as 13, Enter. The default branch passes the
  // key on whole.
  switch (key & 0xFF) {
    case kEscape:
      Hide();
      break;
    case kEnter:
      Accept();
      break;
    case kTab:
      if (focusedChild_ == channelLine_.get()) {
        focusedChild_ = passwordLine_.get();
      } else if (focusedChild_ == passwordLine_.get()) {
        focusedChild_ = channelLine_.get();
      }
      break;
    default:
      if (focusedChild_) focusedChild_->KeyPress(key, 0);
      break;
  }
  return true;
}
