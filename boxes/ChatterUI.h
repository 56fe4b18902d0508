#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "boxes/ChatSettings.h"
#include "boxes/NoCaseLess.h"
#include "net/GamePackets.h"
#include "platform/threads/Thread.h"
#include "ui/widgets/BoxUI.h"
#include "ui/widgets/EventVisitor.h"
#include "ui/widgets/StaticTextUI.h"

class ButtonUI;
class EditUI;
class GraphUI;
class ListUI;
namespace platform {
class Event;
}

// The chat box of the widget tree: the server's channels, the users of the
// current channel and the chat lines of channels and pages, with a message
// line that sends to the current channel or pages a name. It owns the
// ignore set (which the group box asks too) and the saved channels with
// their passwords, loads them with the pages setting per account when it is
// built and writes them back when the tree saves its state.
//
// It is built hidden on the first entry into the world and fed by the
// packet handlers whether it shows or not; only Toggle shows it. Every
// change of its widgets, sets and texts happens under the UI lock, and its
// refresh thread asks for the current channel's users every 10 s while it
// shows.
class ChatterUI final : public BoxUI {
 public:
  // Chat modes, cycled by the mode buttons: what Enter on the message line sends.
  static constexpr int kChannelMode = 0;
  static constexpr int kPageMode = 1;
  static constexpr int kSpeakMode = 2;
  static constexpr uint32_t kRefreshMs = 10000;
  // What a numbered settings list reads past its end; never written.
  static constexpr const char* kEndMarker = ChatSettings::kEndMarker;
  static constexpr uint32_t kWhite = 0xFFFFFF;
  static constexpr uint32_t kGrey = 0xB4B4B4;

  // A channel or user record of the server: a name and the server's flag byte.
  using Entry = game_packets::NamedFlag;
  using IgnoreSet = std::set<std::string, NoCaseLess>;
  // Channel name to password.
  using SavedChannels = std::map<std::string, std::string, NoCaseLess>;

  // A cell of the channel list: keeps the channel's name and flag.
  class ChannelUI final : public StaticTextUI {
   public:
    ChannelUI(std::string name, uint8_t flag) : name_(std::move(name)), flag_(flag) {}
    const std::string& GetName() const { return name_; }
    uint8_t GetFlag() const { return flag_; }

   private:
    std::string name_;
    uint8_t flag_;
  };
  // A cell of the user list: keeps the user's name.
  class UserUI final : public StaticTextUI {
   public:
    explicit UserUI(std::string name) : name_(std::move(name)) {}
    const std::string& GetName() const { return name_; }

   private:
    std::string name_;
  };

  class JoinPopupUI;
  class IgnoreListPopupUI;

  // The actions of the lists and buttons; each works on its owner, the chat box.
  class ChannelListEvent final : public EventVisitor {
   public:
    void Execute() override;
    void OnDoubleClick() override;
  };
  class UserListEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class JoinButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class LeaveButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class IgnoreButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class RememberButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class PageButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class IgnoreListButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class ChannelToggleButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class PageToggleButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class IngameToggleButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };

  // The one chat box, built on the first call (which loads the settings and
  // may send packets 48 and 89) and destroyed at exit.
  static ChatterUI* GetInstance();
  // Destroys the chat box as the exit does; the next GetInstance builds a
  // new one (tests).
  static void DestroyInstance();

  ~ChatterUI() override;

  // Under the UI lock: hides a shown box; shows a hidden one, its pages
  // buttons set from the pages flag, and asks for the channel list (75).
  void Toggle();
  // The channel list of packet 75; saved channels the list does not name
  // (in any case) are forgotten, all of them for an empty list.
  void SetChannelList(const std::vector<Entry>& channels);
  // The users of the current channel (packet 50).
  void SetUserList(const std::vector<Entry>& users);
  std::string GetCurrentChannel();
  // A chat line, unless the sender is ignored (in any case).
  void AddMessage(const std::string& sender, const std::string& line);
  // Takes the UI lock.
  bool IsIgnored(const std::string& name);
  // Joins (48) and saves the pair unless the name is saved already (in any
  // case; a saved password is kept). Nothing for an empty name.
  void JoinChannel(const std::string& channel, const std::string& password);

  // Escape hides; Enter sends by the mode; in page mode with the page-name
  // line focused Enter and Tab go to the message line; the rest is typed.
  bool KeyPress(int key, int flag) override;
  // Writes the ignore set, the saved channels (passwords protected) and the
  // pages flag under the account's key (ChatSettings). Not passed on to the
  // children.
  void SaveState() override;
  // A minimized chat box draws nothing.
  void DrawMinimized() override {}

  // Reads the account's settings (ChatSettings): the ignore set, the saved
  // channels (each joined) and the pages flag (sent as 89) when the
  // account's key exists.
  void LoadSettings();
  // The refresh thread's loop: every kRefreshMs of the clock in force, packet
  // 50 for the current channel while the box shows; ends on the quit flag
  // or when the box goes.
  void RefreshThread();

  // A list cell's text: left-aligned, in one line of the colour, the cell
  // framed to the text's size.
  static void SetCellText(StaticTextUI* cell, const std::string& text, uint32_t colour);

  // What the popups and tests read and change, under the UI lock.
  int GetMode() const { return mode_; }
  const std::string& GetSelectedUser() const { return selectedUser_; }
  IgnoreSet& Ignored() { return ignored_; }
  const SavedChannels& Saved() const { return saved_; }
  ListUI* ChannelList() const { return channelList_.get(); }
  ListUI* UserList() const { return userList_.get(); }
  ListUI* ChatLines() const { return chatLines_.get(); }
  EditUI* MessageLine() const { return messageLine_.get(); }
  EditUI* PageNameLine() const { return pageNameLine_.get(); }
  GraphUI* PageNamePicture() const { return pageNamePicture_.get(); }
  ButtonUI* JoinButton() const { return join_.get(); }
  ButtonUI* LeaveButton() const { return leave_.get(); }
  ButtonUI* IgnoreButton() const { return ignore_.get(); }
  ButtonUI* RememberButton() const { return remember_.get(); }
  ButtonUI* PagesOnButton() const { return pagesOn_.get(); }
  ButtonUI* PagesOffButton() const { return pagesOff_.get(); }
  ButtonUI* IgnoreListButton() const { return ignoreList_.get(); }
  ButtonUI* ChannelModeButton() const { return channelMode_.get(); }
  ButtonUI* PageModeButton() const { return pageMode_.get(); }
  ButtonUI* SpeakModeButton() const { return speakMode_.get(); }
  JoinPopupUI* JoinPopup() const { return joinPopup_.get(); }
  IgnoreListPopupUI* IgnoreListPopup() const { return ignorePopup_.get(); }

 private:
  ChatterUI();

  // The pages buttons as the flag says: on shows the pages-on button.
  void ShowPagesButtons();
  void OnChannelClick();
  void OnChannelDoubleClick();
  void OnUserClick();
  void OnPagesButton();
  void OnChannelMode();
  void OnPageMode();
  void OnSpeakMode();

  std::unique_ptr<JoinPopupUI> joinPopup_;
  std::unique_ptr<IgnoreListPopupUI> ignorePopup_;

  ChannelListEvent channelListEvent_;
  UserListEvent userListEvent_;
  JoinButtonEvent joinEvent_;
  LeaveButtonEvent leaveEvent_;
  IgnoreButtonEvent ignoreEvent_;
  RememberButtonEvent rememberEvent_;
  PageButtonEvent pageEvent_;
  IgnoreListButtonEvent ignoreListEvent_;
  ChannelToggleButtonEvent channelModeEvent_;
  PageToggleButtonEvent pageModeEvent_;
  IngameToggleButtonEvent speakModeEvent_;

  std::unique_ptr<ListUI> channelList_;
  std::unique_ptr<GraphUI> channelBar_;
  std::unique_ptr<ListUI> userList_;
  std::unique_ptr<GraphUI> userBar_;
  std::unique_ptr<ButtonUI> join_;
  std::unique_ptr<ButtonUI> leave_;
  std::unique_ptr<ButtonUI> ignore_;
  std::unique_ptr<ButtonUI> remember_;
  std::unique_ptr<ButtonUI> pagesOn_;
  std::unique_ptr<ButtonUI> pagesOff_;
  std::unique_ptr<ButtonUI> ignoreList_;
  std::unique_ptr<ListUI> chatLines_;
  std::unique_ptr<EditUI> messageLine_;
  std::unique_ptr<ButtonUI> channelMode_;
  std::unique_ptr<ButtonUI> pageMode_;
  std::unique_ptr<ButtonUI> speakMode_;
  std::unique_ptr<EditUI> pageNameLine_;
  std::unique_ptr<GraphUI> pageNamePicture_;

  int mode_ = kChannelMode;
  std::string currentChannel_;
  std::string selectedUser_;
  IgnoreSet ignored_;
  SavedChannels saved_;

  // Set by the destructor and by the quit routine's wake (which the quit
  // routine keeps for the whole run, so it holds the event only weakly).
  std::shared_ptr<platform::Event> refreshWake_;
  std::atomic<bool> ending_{false};
  platform::Thread refreshThread_;
};
