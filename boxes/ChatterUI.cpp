/*
 * Runs the chat window: channel and user lists, the message log, the ignore set and the channels
 * remembered for the next game. Lists and messages come in through SetChannelList, SetUserList and
 * AddMessage, which rebuild or extend the widgets under the UI lock. A background thread asks the
 * server for the users of the current channel at intervals while the box is visible. Construction
 * wires the controls, starts that thread, loads the settings, which may already send join packets,
 * and then enters the root. Destruction runs the other way: the thread is joined before the box
 * leaves the root.
 */
#include "boxes/ChatterUI.h"

#include "boxes/IgnoreListPopupUI.h"
#include "boxes/JoinPopupUI.h"
#include "boxes/ListCellText.h"
#include "core/CAutoLock.h"
#include "core/ClientConfig.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "platform/threads/Event.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/EditUI.h"
#include "ui/widgets/GraphUI.h"
#include "ui/widgets/ListUI.h"
#include "ui/widgets/RootBoxUI.h"
#include "ui/widgets/RootedBoxSlot.h"

namespace {

constexpr int kRowHeight = 12;
constexpr int kLineLength = 256;

RootedBoxSlot<ChatterUI>& InstanceSlot() {
  // The root is built first, so that it is destroyed after the box at exit.
  RootBoxUI::GetInstance();
  static RootedBoxSlot<ChatterUI> slot;
  return slot;
}

CLock& UILock() {
  return RootBoxUI::GetInstance()->GetUILock();
}

// A list with its frame, columns and scroll areas.
std::unique_ptr<ListUI> MakeList(EventVisitor* action, platform::Rect frame,
                                 std::initializer_list<int> widths, platform::Rect spacing) {
  auto list = std::make_unique<ListUI>(action);
  list->SetFrame(frame.left, frame.top, frame.right, frame.bottom);
  list->SetColumns(static_cast<int>(widths.size()), kRowHeight, spacing);
  // Widths go to the columns in the order given, and their number also sets the column count
  // above.
  int column = 0;
  for (int width : widths) list->SetColumnWidth(column++, width);
  return list;
}

// A button over the box's picture, or with a picture of its own.
std::unique_ptr<ButtonUI> MakeButton(EventVisitor* action, const char* name, platform::Rect frame,
                                     const char* sprite) {
  auto button = std::make_unique<ButtonUI>(action, name);
  button->SetFrame(frame.left, frame.top, frame.right, frame.bottom);
  if (sprite) {
    button->SetSpriteName(sprite);
    button->Show();  // loads the sprite
  }
  return button;
}

// A list's selection bar: a picture drawn behind the selected row.
std::unique_ptr<GraphUI> MakeBar(const char* sprite, int width) {
  // The bar is as high as one row, and its frame starts at 0, 0 because it has no fixed place in
  // the box. The lists only borrow it; the box keeps it in a member.
  auto bar = std::make_unique<GraphUI>();
  bar->SetFrame(0, 0, width, kRowHeight);
  bar->SetSpriteName(sprite);
  bar->Show();
  return bar;
}

}  // namespace

void ChatterUI::SetCellText(StaticTextUI* cell, const std::string& text, uint32_t colour) {
  SetListCellText(cell, text, colour);
}

ChatterUI* ChatterUI::GetInstance() {
  return InstanceSlot().Get([] { return new ChatterUI(); });
}

void ChatterUI::DestroyInstance() {
  InstanceSlot().Destroy();
}

ChatterUI::ChatterUI()
    : refreshWake_(std::make_shared<platform::Event>(platform::Event::Reset::Manual)) {
  SetFrame(64, 0, 640, 480);
  SetSpriteName("ChatBox");
  joinPopup_ = std::make_unique<JoinPopupUI>(this);
  ignorePopup_ = std::make_unique<IgnoreListPopupUI>(this);
  // Each event needs its owner before a control can fire it, so this comes ahead of the controls
  // that receive the events.
  for (EventVisitor* event : std::initializer_list<EventVisitor*>{
           &channelListEvent_, &userListEvent_, &joinEvent_, &leaveEvent_, &ignoreEvent_,
           &rememberEvent_, &pageEvent_, &ignoreListEvent_, &channelModeEvent_, &pageModeEvent_,
           &speakModeEvent_}) {
    event->SetOwner(this);
  }

  channelList_ = MakeList(&channelListEvent_, {140, 86, 302, 220}, {113, 22}, {0, 0, 4, 3});
  channelList_->CentreColumn(1);
  channelList_->rcScrollUp = {285, 90, 303, 107};
  channelList_->rcScrollDown = {285, 194, 303, 210};
  channelList_->rcScrollBar = {285, 108, 303, 193};
  channelBar_ = MakeBar("ChannelListingH", 112);
  channelList_->lpHighlight = channelBar_.get();

  userList_ = MakeList(&userListEvent_, {382, 86, 626, 219}, {119, 95}, {0, 0, 4, 3});
  userList_->CentreColumn(1);
  userList_->rcScrollUp = {606, 91, 624, 107};
  userList_->rcScrollDown = {606, 194, 624, 210};
  userList_->rcScrollBar = {606, 108, 624, 193};
  userBar_ = MakeBar("ChatPlayerListingH", 118);
  userList_->lpHighlight = userBar_.get();

  join_ = MakeButton(&joinEvent_, "Join", {83, 50, 120, 88}, nullptr);
  leave_ = MakeButton(&leaveEvent_, "Leave", {83, 96, 120, 133}, nullptr);
  ignore_ = MakeButton(&ignoreEvent_, "Ignore", {83, 141, 120, 178}, nullptr);
  remember_ = MakeButton(&rememberEvent_, "Remember", {83, 186, 120, 224}, nullptr);
  // The two page buttons share one frame and one event; ShowPagesButtons keeps one of them hidden.
  pagesOn_ = MakeButton(&pageEvent_, "PagesOn", {323, 48, 361, 87}, nullptr);
  pagesOff_ = MakeButton(&pageEvent_, "PagesOff", {323, 48, 361, 87}, "ChatPageOffToggle");
  pagesOff_->Hide();
  ignoreList_ = MakeButton(&ignoreListEvent_, "IgnoreList", {323, 188, 361, 225}, nullptr);

  // The log takes the shared empty event because a click on a message does nothing.
  chatLines_ = MakeList(EmptyEvent::GetInstance(), {80, 242, 625, 434}, {515}, {0, 0, 0, 2});

  messageLine_ = std::make_unique<EditUI>("", kLineLength);
  messageLine_->SetFrame(106, 451, 626, 469);
  messageLine_->SetCaretEnabled(true);

  // The three mode buttons lie on the same spot, and the box starts with the channel one showing
  // and the other two hidden.
  channelMode_ =
      MakeButton(&channelModeEvent_, "ChannelMode", {75, 448, 99, 472}, "ChatToggleChannel");
  pageMode_ = MakeButton(&pageModeEvent_, "PageMode", {75, 448, 99, 472}, "ChatTogglePage");
  pageMode_->Hide();
  speakMode_ = MakeButton(&speakModeEvent_, "SpeakMode", {75, 448, 99, 472}, "ChatToggleSpeak");
  speakMode_->Hide();

  pageNameLine_ = std::make_unique<EditUI>("", kLineLength);
  pageNameLine_->SetFrame(103, 452, 222, 467);
  pageNameLine_->SetCaretEnabled(true);
  pageNameLine_->SetOwner(this);
  pageNameLine_->Hide();

  pageNamePicture_ = std::make_unique<GraphUI>();
  pageNamePicture_->SetFrame(75, 443, 238, 474);
  pageNamePicture_->SetSpriteName("ChatTogglePageName");
  pageNamePicture_->Hide();

  // The order matters where frames overlap, since later children lie in front: pageNamePicture_
  // comes before pageNameLine_, so the typed name is not covered by its picture.
  for (GameUI* child : std::initializer_list<GameUI*>{
           channelList_.get(), userList_.get(), join_.get(), leave_.get(), messageLine_.get(),
           chatLines_.get(), speakMode_.get(), channelMode_.get(), pageNamePicture_.get(),
           pageNameLine_.get(), pageMode_.get(), ignore_.get(), remember_.get(), pagesOff_.get(),
           pagesOn_.get(), ignoreList_.get()}) {
    AddChild(child);
  }

  // The thread only waits at first: the settings below may already send.
  std::weak_ptr<platform::Event> wake = refreshWake_;
  // The wake stays registered after the box is gone. It holds the event weakly, so a call after
  // the destruction finds nothing to set and does not touch the box.
  TheThreadControl.AddQuitWake([wake] {
    if (auto event = wake.lock()) event->Set();
  });
  // The thread captures this box, which is why the destructor has to join it before any member
  // goes.
  refreshThread_.Start([this] { RefreshThread(); }, "Chat Refresh");

  LoadSettings();
  RootBoxUI::GetInstance()->AddChild(this);
}

ChatterUI::~ChatterUI() {
  // The refresh thread reads the box: it ends before anything goes.
  ending_.store(true);
  // Set after the flag, so that the woken thread sees ending_ as true. The event resets only by
  // hand, so the signal is kept even if the thread is not waiting at this moment.
  refreshWake_->Set();
  refreshThread_.Join();
  RootBoxUI* root = RootBoxUI::GetInstance();
  // Taken only after the join: the thread takes the same lock, and joining it while holding that
  // lock could wait for ever.
  CAutoLock guard(root->GetUILock());
  root->RemoveChild(this);
  if (ModalBox == this) ModalBox = nullptr;
  channelList_->Clear();
  userList_->Clear();
  chatLines_->Clear();
}

void ChatterUI::Toggle() {
  CAutoLock guard(UILock());
  if (IsVisible()) {
    Hide();
    return;
  }
  Show();
  // The config flag decides again at each showing which of the two page buttons is seen.
  ShowPagesButtons();
  SendToServer(client_packets::ChannelListRequest{});
}

void ChatterUI::ShowPagesButtons() {
  const bool on = TheClientConfig.PagesAllowed.load() != 0;
  if (on) {
    pagesOff_->Hide();
    pagesOn_->Show();
  } else {
    pagesOn_->Hide();
    pagesOff_->Show();
  }
}

void ChatterUI::SetChannelList(const std::vector<Entry>& channels) {
  CAutoLock guard(UILock());
  // The old cells go with their rows, so the selection has to be found again by name while the new
  // rows are built.
  channelList_->Clear();
  for (const Entry& channel : channels) {
    channelList_->AddRow(false);
    auto* name = new ChannelUI(channel.name, channel.flag);
    SetCellText(name, channel.name, kWhite);
    channelList_->SetCell(0, name);
    // This match is exact, case included, unlike the one for the saved channels below.
    if (channel.name == currentChannel_) channelList_->lpSelected = name;
    auto* flag = new ChannelUI(channel.name, channel.flag);
    SetCellText(flag, channel.flag != 0 ? "+++" : "---", channel.flag != 0 ? kWhite : kGrey);
    channelList_->SetCell(1, flag);
  }
  // Saved channels that the server no longer lists are dropped, so the next save does not store
  // them. An empty list from the server therefore drops them all.
  for (auto it = saved_.begin(); it != saved_.end();) {
    bool listed = false;
    for (const Entry& channel : channels) {
      // Neither name sorting before the other means that they are equal without regard to case, so
      // a saved "Trade" is kept by a listed "trade".
      if (!NoCaseLess()(channel.name, it->first) && !NoCaseLess()(it->first, channel.name)) {
        listed = true;
        break;
      }
    }
    // erase returns the entry after the removed one, so the walk goes on without using an invalid
    // iterator.
    it = listed ? std::next(it) : saved_.erase(it);
  }
}

void ChatterUI::SetUserList(const std::vector<Entry>& users) {
  CAutoLock guard(UILock());
  userList_->Clear();
  for (const Entry& user : users) {
    userList_->AddRow(false);
    auto* name = new UserUI(user.name);
    SetCellText(name, user.name, user.flag != 0 ? kWhite : kGrey);
    userList_->SetCell(0, name);
    // selectedUser_ outlasts the rebuild and brings the selection back if that user is still in
    // the channel.
    if (user.name == selectedUser_) userList_->lpSelected = name;
    auto* title = new UserUI(user.name);
    SetCellText(title, "the great", kWhite);
    userList_->SetCell(1, title);
  }
}

std::string ChatterUI::GetCurrentChannel() {
  CAutoLock guard(UILock());
  // The copy is made while the lock is held, so the caller can use it after the packet thread has
  // moved on.
  return currentChannel_;
}

void ChatterUI::AddMessage(const std::string& sender, const std::string& line) {
  CAutoLock guard(UILock());
  // Tested before a row is added, so a message from an ignored sender leaves no empty line.
  if (ignored_.count(sender) != 0) return;
  chatLines_->AddRow(true);
  auto* cell = new StaticTextUI();
  SetCellText(cell, line, kWhite);
  chatLines_->SetCell(0, cell);
}

bool ChatterUI::IsIgnored(const std::string& name) {
  CAutoLock guard(UILock());
  return ignored_.count(name) != 0;
}

void ChatterUI::JoinChannel(const std::string& channel, const std::string& password) {
  if (channel.empty()) return;
  CAutoLock guard(UILock());
  // Sending the request does not change currentChannel_; the channel is only noted among the saved
  // ones.
  SendToServer(client_packets::JoinChannel{channel, password});
  saved_.emplace(channel, password);
}

void ChatterUI::RefreshThread() {
  while (QuitFlag.load() == 0 && !ending_.load()) {
    // Returns after kRefreshMs or as soon as the event is set, so both flags are read again before
    // anything is sent.
    refreshWake_->Wait(kRefreshMs);
    if (QuitFlag.load() != 0 || ending_.load()) return;
    bool shown;
    std::string channel;
    {
      // The lock covers only the copying; the packet is sent after it is released, so the drawing
      // and the packet handlers do not wait for the send.
      CAutoLock guard(UILock());
      shown = IsVisible();
      channel = currentChannel_;
    }
    // A hidden box or one without a channel sends nothing, but the thread keeps running and looks
    // again after the next wait.
    if (shown && !channel.empty()) SendToServer(client_packets::ChannelUsersRequest{channel});
  }
}

void ChatterUI::LoadSettings() {
  const ChatSettings settings = ChatSettings::Load();
  {
    CAutoLock guard(RootBoxUI::GetInstance()->GetUILock());
    ignored_.insert(settings.ignored.begin(), settings.ignored.end());
  }
  // Going through JoinChannel both asks the server to join and puts the channel back among the
  // saved ones, from which the next save is written.
  for (const auto& [channel, password] : settings.channels) JoinChannel(channel, password);
  // The account's first game here takes the setting's default, pages on, as
  // a key without the value does: a new player is not left unable to page
  // without knowing why.
  const bool on = settings.pagesAllowed.value_or(true);
  // Stored before ShowPagesButtons runs, since that reads the config flag and not the settings.
  TheClientConfig.PagesAllowed.store(on ? 1 : 0);
  SendToServer(client_packets::PagesAllowed{on ? uint8_t{1} : uint8_t{0}});
  CAutoLock guard(RootBoxUI::GetInstance()->GetUILock());
  ShowPagesButtons();
}

void ChatterUI::SaveState() {
  // A copy under the UI lock, which the root's save holds already: the
  // packet thread may change the sets meanwhile. When even the root could
  // not have it, the store keeps the last save.
  CLock& lock = RootBoxUI::GetInstance()->GetUILock();
  // Tries once and does not wait, so a lock held by another thread cannot stall the save.
  if (!lock.TryLock()) {
    TheTraceLog << "* ERR = the chat settings are not saved: the UI lock is held\r\n";
    return;
  }
  ChatSettings settings;
  settings.ignored.assign(ignored_.begin(), ignored_.end());
  settings.channels.assign(saved_.begin(), saved_.end());
  settings.pagesAllowed = TheClientConfig.PagesAllowed.load() != 0;
  // Released before the store is written: from here on only the local copy is used, and the slower
  // protection and registry calls keep nobody waiting for the UI lock.
  lock.Unlock();
  settings.Save();
}
