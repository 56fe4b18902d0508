// The chat box's keys, list clicks, buttons and mode cycle; they run with
// the UI lock held (the root's input), and take it again for direct calls.
#include "boxes/ChatterUI.h"
#include "boxes/IgnoreListPopupUI.h"
#include "boxes/JoinPopupUI.h"
#include "core/CAutoLock.h"
#include "core/ClientConfig.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/EditUI.h"
#include "ui/widgets/GraphUI.h"
#include "ui/widgets/ListUI.h"
#include "ui/widgets/RootBoxUI.h"

namespace {

constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
// The message line's left edge beside the page-name line, and without it.
constexpr int kPageModeLineLeft = 239;
constexpr int kLineLeft = 106;

// The cast is unchecked: the event's owner must already be the chat box, and not some other
// widget, before the event can run.
ChatterUI* Chat(const EventVisitor& event) {
  return static_cast<ChatterUI*>(event.GetOwner());
}

CLock& UILock() {
  return RootBoxUI::GetInstance()->GetUILock();
}

// Opens a popup as the modal box; a popup that could not show (another box
// is modal) must not take the input.
void OpenModal(GameUI* popup) {
  popup->Show();
  if (popup->IsVisible()) GameUI::SetModal(popup);
}

}  // namespace

bool ChatterUI::KeyPress(int key, int flag) {
  CAutoLock guard(UILock());
  // Only the low byte is compared with the key codes; the text lines get key and flag whole.
  const int code = key & 0xFF;
  // Tested before mode and focus, so Escape hides the box from the page-name line too.
  if (code == kEscape) {
    Hide();
    return true;
  }
  // Focus counts in page mode only; in the other modes typing goes to the message line whatever
  // focusedChild_ points to.
  if (mode_ == kPageMode && focusedChild_ == pageNameLine_.get()) {
    if (code == kEnter || code == kTab) {
      // This Enter only moves the focus and sends nothing; the next one, on the message line,
      // sends the page.
      focusedChild_ = messageLine_.get();
    } else {
      pageNameLine_->KeyPress(key, flag);
    }
    return true;
  }
  if (code == kEnter) {
    const std::string text = messageLine_->GetText();
    if (mode_ == kChannelMode) {
      // A channel message needs both a chosen channel and some text; the line is cleared below in
      // either case.
      if (!currentChannel_.empty() && !text.empty()) {
        SendToServer(client_packets::ChannelMessage{currentChannel_, text});
      }
    } else if (mode_ == kPageMode) {
      SendToServer(client_packets::Page{pageNameLine_->GetText(), text});
    }
    messageLine_->SetText("");
    return true;
  }
  messageLine_->KeyPress(key, flag);
  return true;
}

// A click that hits no row keeps the current channel, while OnUserClick clears its choice.
void ChatterUI::OnChannelClick() {
  auto* row = static_cast<ChannelUI*>(channelList_->GetSelectedRow());
  if (!row) return;
  currentChannel_ = row->GetName();
  SendToServer(client_packets::ChannelUsersRequest{currentChannel_});
}

// Works from the flag the row was built with and leaves it unchanged: flag 1 sends 0, any other
// value sends 1. Double-clicks outside column 1 do nothing.
void ChatterUI::OnChannelDoubleClick() {
  auto* row = static_cast<ChannelUI*>(channelList_->GetSelectedRow());
  if (!row || channelList_->GetSelectedColumn() != 1) return;
  // Asks the server to turn the row's flag over.
  SendToServer(client_packets::ListenToChannel{row->GetName(),
                                               row->GetFlag() != 1 ? uint8_t{1} : uint8_t{0}});
}

void ChatterUI::OnUserClick() {
  auto* row = static_cast<UserUI*>(userList_->GetSelectedRow());
  if (!row) {
    // With no name chosen, the ignore and remember buttons do nothing.
    selectedUser_.clear();
    return;
  }
  if (mode_ == kPageMode) pageNameLine_->SetText(row->GetName());
  selectedUser_ = row->GetName();
}

void ChatterUI::OnPagesButton() {
  const bool on = TheClientConfig.PagesAllowed.load() == 0;
  // Stored before ShowPagesButtons, which sets the buttons from this flag. Any nonzero value
  // counts as on and turns to 0.
  TheClientConfig.PagesAllowed.store(on ? 1 : 0);
  ShowPagesButtons();
  SendToServer(client_packets::PagesAllowed{on ? uint8_t{1} : uint8_t{0}});
}

// Named after the button pressed, not the mode entered: the cycle runs channel (0), page (1),
// speak (2) and back to channel.
void ChatterUI::OnChannelMode() {
  mode_ = kPageMode;
  channelMode_->Hide();
  pageMode_->Show();
  pageNameLine_->Show();
  pageNamePicture_->Show();
  // Beside the page-name line the caret shows only while the line is focused.
  messageLine_->SetOwner(this);
  const platform::Rect& f = messageLine_->GetFrame();
  // Only the left edge moves, from 106 to 239, so the line gets 133 narrower and makes room for
  // the page name.
  messageLine_->SetFrame(kPageModeLineLeft, f.top, f.right, f.bottom);
}

void ChatterUI::OnPageMode() {
  mode_ = kSpeakMode;
  pageMode_->Hide();
  pageNameLine_->Hide();
  pageNamePicture_->Hide();
  // Undoes the owner and left edge that OnChannelMode set, since the page-name line no longer
  // stands beside it.
  messageLine_->SetOwner(nullptr);
  const platform::Rect& f = messageLine_->GetFrame();
  messageLine_->SetFrame(kLineLeft, f.top, f.right, f.bottom);
  speakMode_->Show();
}

// The message line already has its full width again from OnPageMode, so only the buttons change.
void ChatterUI::OnSpeakMode() {
  mode_ = kChannelMode;
  speakMode_->Hide();
  channelMode_->Show();
}

void ChatterUI::ChannelListEvent::Execute() {
  Chat(*this)->OnChannelClick();
}

void ChatterUI::ChannelListEvent::OnDoubleClick() {
  Chat(*this)->OnChannelDoubleClick();
}

void ChatterUI::UserListEvent::Execute() {
  Chat(*this)->OnUserClick();
}

void ChatterUI::JoinButtonEvent::Execute() {
  ChatterUI* chat = Chat(*this);
  chat->joinPopup_->Reset();
  OpenModal(chat->joinPopup_.get());
}

void ChatterUI::LeaveButtonEvent::Execute() {
  ChatterUI* chat = Chat(*this);
  // Neither the current channel nor the saved ones change here; SetChannelList forgets a saved
  // channel once the server's list lacks it.
  if (!chat->currentChannel_.empty()) {
    SendToServer(client_packets::LeaveChannel{chat->currentChannel_});
  }
}

void ChatterUI::IgnoreButtonEvent::Execute() {
  ChatterUI* chat = Chat(*this);
  // The set ignores case: with "Bob" in it, adding "bob" changes nothing, and the remember button
  // finds either spelling.
  if (!chat->selectedUser_.empty()) chat->ignored_.insert(chat->selectedUser_);
}

void ChatterUI::RememberButtonEvent::Execute() {
  ChatterUI* chat = Chat(*this);
  if (!chat->selectedUser_.empty()) chat->ignored_.erase(chat->selectedUser_);
}

void ChatterUI::PageButtonEvent::Execute() {
  Chat(*this)->OnPagesButton();
}

void ChatterUI::IgnoreListButtonEvent::Execute() {
  ChatterUI* chat = Chat(*this);
  // The ignore set may have changed since the popup was last open, so it is refreshed before it
  // shows.
  chat->ignorePopup_->Refresh();
  OpenModal(chat->ignorePopup_.get());
}

void ChatterUI::ChannelToggleButtonEvent::Execute() {
  Chat(*this)->OnChannelMode();
}

void ChatterUI::PageToggleButtonEvent::Execute() {
  Chat(*this)->OnPageMode();
}

void ChatterUI::IngameToggleButtonEvent::Execute() {
  Chat(*this)->OnSpeakMode();
}
