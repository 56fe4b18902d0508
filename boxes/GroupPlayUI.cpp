/*
 * Shows the player's group as rows of name, hit point bar and number, with buttons to invite,
 * leave, expel and switch auto share. The buttons send requests without touching the rows;
 * UpdateMembers rebuilds the list, while UpdateMemberValue and SetAutoShare change single values.
 * RefreshButtons then derives the visible buttons and pictures from leader_, memberCount_ and
 * autoShare_. Inviting takes two steps: the button hides the box and arms a mouse click, and the
 * click's callback sends the invitation and shows the box again. Invitations from others open a
 * modal popup or are refused at once. The root's UI lock guards these changes.
 */
#include "boxes/GroupPlayUI.h"

#include <atomic>

#include "boxes/ChatterUI.h"
#include "boxes/ListCellText.h"
#include "boxes/TargetClick.h"
#include "core/CAutoLock.h"
#include "graphics/DrawOptions.h"
#include "graphics/SpritePlacement.h"
#include "graphics/text/TextObject.h"
#include "input/MouseDevice.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "ui/widgets/RootBoxUI.h"
#include "ui/widgets/RootedBoxSlot.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace {

RootedBoxSlot<GroupPlayUI>& InstanceSlot() {
  // The root is built first, so that it is destroyed after the box at exit.
  RootBoxUI::GetInstance();
  static RootedBoxSlot<GroupPlayUI> slot;
  return slot;
}

// The box while it stands, for an aiming click armed before it went.
std::atomic<GroupPlayUI*> LiveBox{nullptr};

CLock& UILock() {
  return RootBoxUI::GetInstance()->GetUILock();
}

void Framed(GameUI& widget, const platform::Rect& f) {
  widget.SetFrame(f.left, f.top, f.right, f.bottom);
}

// A picture of the button bar, hidden until the group state asks for it.
void HiddenPicture(GraphUI& picture, const platform::Rect& f, const char* sprite) {
  Framed(picture, f);
  picture.SetSpriteName(sprite);
  picture.Hide();
}

void SetShown(GameUI& widget, bool shown) {
  if (shown)
    widget.Show();
  else
    widget.Hide();
}

// Only the colour a cell starts with; TextMemberUI::Draw chooses again by whether the member is in
// view.
uint32_t RowColour(const GroupPlayUI::GroupMember& member) {
  return member.leader != 0 ? GroupPlayUI::kLeaderColour : GroupPlayUI::kMemberColour;
}

}  // namespace

// Members come into view and leave it without any group update, so the colour is worked out anew
// at each draw.
void GroupPlayUI::TextMemberUI::Draw(DrawOptions* options) {
  bool inView;
  {
    // The world lock covers the lookup only and is released before any text is set or drawn.
    WorldLockGuard world(TheVisualObjectList.worldLock, kInViewTag);
    // The player's own id is tested apart, so that row keeps its full colour even when the object
    // list does not hold the player.
    inView = TheVisualObjectList.HasObject(static_cast<int32_t>(id)) ||
             id == static_cast<uint32_t>(ThePlayer.id);
  }
  const uint32_t colour = leader != 0 ? (inView ? kLeaderColour : kAwayLeaderColour)
                                      : (inView ? kMemberColour : kAwayMemberColour);
  if (TextObject* text = GetTextObject()) {
    const std::string shown = text->GetText();
    // The same text is set again just to change its colour.
    SetText(shown, colour, 640, 0, 0);
  }
  StaticTextUI::Draw(options);
}

// Multiplies before dividing, as the percentage divided first would give 0 below 100. A frame 114
// wide gives 57 at 50 %, 37 at 33 % (37.62 cut down) and 171 at 150 %, which Draw then clips.
int GroupPlayUI::HpMemberUI::FillWidth() const {
  const int64_t width = frame_.right - frame_.left;
  return static_cast<int>(width * hitPointPercent / 100);
}

void GroupPlayUI::HpMemberUI::Draw(DrawOptions* options) {
  // Above 100 % the bar draws whole; it never reaches past the screen, nor
  // past the list's clip (a row scrolled out of the list).
  PixelRect clip{frame_.left, frame_.top, frame_.left + FillWidth(), frame_.bottom};
  if (!SpritePlacement::Clip(clip, {0, 0, 640, 480}, &clip)) return;
  if (options && options->clip && !SpritePlacement::Clip(clip, *options->clip, &clip)) return;
  // A fresh set of options leaves the caller's own clip unchanged. It points at the local
  // rectangle, so it is good for this call only.
  DrawOptions cut;
  cut.clip = &clip;
  GameUI::Draw(&cut);
}

void GroupPlayUI::InviteButtonEvent::Execute() {
  static_cast<GroupPlayUI*>(GetOwner())->Invite();
}

void GroupPlayUI::LeaveButtonEvent::Execute() {
  SendToServer(client_packets::LeaveGroup{});
}

void GroupPlayUI::ExpelButtonEvent::Execute() {
  static_cast<GroupPlayUI*>(GetOwner())->Expel();
}

void GroupPlayUI::AutoShareButtonEvent::Execute() {
  static_cast<GroupPlayUI*>(GetOwner())->SwitchAutoShare();
}

void GroupPlayUI::JoinPopupUI::AcceptButtonEvent::Execute() {
  static_cast<JoinPopupUI*>(GetOwner())->Accept();
}

void GroupPlayUI::JoinPopupUI::DeclineButtonEvent::Execute() {
  static_cast<JoinPopupUI*>(GetOwner())->Decline();
}

// The popup joins the root itself, not the group box, so an invitation can show while the group
// box is hidden.
GroupPlayUI::JoinPopupUI::JoinPopupUI() : accept_(&acceptEvent_, ""), decline_(&declineEvent_, "") {
  acceptEvent_.SetOwner(this);
  declineEvent_.SetOwner(this);
  SetSpriteName("GroupJoinPopup");
  SetFrame(248, 92, 450, 168);
  Framed(accept_, {270, 140, 324, 159});
  Framed(decline_, {376, 140, 429, 159});
  Framed(text_, {267, 108, 432, 132});
  text_.bCentred = false;
  AddChild(&accept_);
  AddChild(&decline_);
  AddChild(&text_);
  RootBoxUI::GetInstance()->AddChild(this);
}

// Takes the popup out of the root's children and the modal slot under the UI lock, so that neither
// keeps a pointer to a destroyed box.
GroupPlayUI::JoinPopupUI::~JoinPopupUI() {
  RootBoxUI* root = RootBoxUI::GetInstance();
  CAutoLock guard(root->GetUILock());
  root->RemoveChild(this);
  if (ModalBox == this) ModalBox = nullptr;
}

// Every key counts as handled, so none is passed on while the popup has the input; Escape is a
// refusal.
bool GroupPlayUI::JoinPopupUI::KeyPress(int key, int) {
  constexpr int kEscape = 27;
  if ((key & 0xFF) == kEscape) Decline();
  return true;
}

void GroupPlayUI::JoinPopupUI::Accept() {
  SendToServer(client_packets::AcceptInvitation{});
  Hide();
}

// Refusing an invitation uses the same packet as leaving a group; OnJoinRequest sends it too when
// it refuses by itself.
void GroupPlayUI::JoinPopupUI::Decline() {
  SendToServer(client_packets::LeaveGroup{});
  Hide();
}

GroupPlayUI* GroupPlayUI::GetInstance() {
  return InstanceSlot().Get([] { return new GroupPlayUI(); });
}

void GroupPlayUI::DestroyInstance() {
  InstanceSlot().Destroy();
}

GroupPlayUI::GroupPlayUI()
    : invite_(&inviteEvent_, ""),
      leave_(&leaveEvent_, ""),
      expel_(&expelEvent_, ""),
      autoShareButton_(&autoShareEvent_, ""),
      members_(EmptyEvent::GetInstance()) {
  // The handlers cast their owner to GroupPlayUI unchecked, so it must be set before a button can
  // be pressed.
  for (EventVisitor* event : std::initializer_list<EventVisitor*>{&inviteEvent_, &leaveEvent_,
                                                                  &expelEvent_, &autoShareEvent_})
    event->SetOwner(this);
  SetSpriteName("GroupPlayBox");
  SetFrame(63, 0, 639, 368);
  Framed(invite_, {214, 325, 267, 349});
  Framed(leave_, {277, 325, 331, 349});
  Framed(expel_, {339, 325, 393, 349});
  Framed(autoShareButton_, {401, 325, 498, 349});
  HiddenPicture(leaveBar_, {211, 323, 501, 351}, "Leave");
  HiddenPicture(leaderBar_, {211, 323, 501, 351}, "Leader");
  HiddenPicture(greyMark_, {255, 297, 360, 325}, "AutoSplitOffGrey");
  HiddenPicture(mark_, {255, 297, 360, 325}, "AutoSplitOff");
  Framed(highlight_, {0, 0, 117, 13});
  highlight_.SetSpriteName("GroupNameH");
  highlight_.Show();
  Framed(members_, {197, 91, 506, 300});
  members_.SetColumns(3, 12, {0, 0, 4, 3});
  // Laid side by side from 197, the columns take 118 + 115 + 37 = 270 and end at 467, clear of the
  // scroll controls that start at 485.
  members_.SetColumnWidth(0, 118);
  members_.SetColumnWidth(1, 115);
  members_.SetColumnWidth(2, 37);
  members_.CentreColumn(2);
  members_.rcScrollUp = {485, 98, 503, 115};
  members_.rcScrollDown = {485, 276, 503, 294};
  members_.rcScrollBar = {485, 116, 503, 275};
  members_.lpHighlight = &highlight_;
  // Matches what RefreshButtons shows without a group, as it does not run until the first update.
  leave_.Hide();
  expel_.Hide();

  // Each child goes in front of the ones before: the list ends on top.
  for (GameUI* child :
       std::initializer_list<GameUI*>{&leaveBar_, &leaderBar_, &greyMark_, &mark_, &invite_,
                                      &leave_, &expel_, &autoShareButton_, &members_})
    AddChild(child);
  RootBoxUI::GetInstance()->AddChild(this);
  // Published last, when the box is complete.
  LiveBox.store(this);
}

GroupPlayUI::~GroupPlayUI() {
  RootBoxUI* root = RootBoxUI::GetInstance();
  CAutoLock guard(root->GetUILock());
  // Cleared under the lock OnInviteTarget holds throughout: a pending click either finishes before
  // the box goes or finds null here.
  LiveBox.store(nullptr);
  root->RemoveChild(this);
  if (ModalBox == this) ModalBox = nullptr;
  members_.Clear();
}

void GroupPlayUI::Toggle() {
  CAutoLock guard(UILock());
  if (IsVisible())
    Hide();
  else
    Show();
}

// Three states: no group (invite only), plain member (leave) and leader (invite, leave, expel). A
// leader_ of 0 with three rows, for instance, makes a plain member. The marks show only while
// sharing is off, the grey one for members. The auto share button is not touched. Callers hold the
// UI lock.
void GroupPlayUI::RefreshButtons() {
  const bool shares = autoShare_ != 0;
  const bool leads = leader_ != 0;
  const bool member = !leads && memberCount_ != 0;
  SetShown(invite_, !member);
  SetShown(leave_, leads || member);
  SetShown(expel_, leads);
  SetShown(leaveBar_, member);
  SetShown(leaderBar_, leads);
  SetShown(mark_, leads && !shares);
  SetShown(greyMark_, member && !shares);
}

// Rebuilds everything from the given list; an empty one brings back the state without a group.
void GroupPlayUI::UpdateMembers(const std::vector<GroupMember>& members, uint8_t autoShare) {
  CAutoLock guard(UILock());
  members_.Clear();
  // Reset first, because the loop can only set it: a player who lost the lead would otherwise keep
  // the leader's buttons.
  leader_ = 0;
  autoShare_ = autoShare;
  memberCount_ = static_cast<int32_t>(members.size());
  for (const GroupMember& member : members) {
    members_.AddRow(false);
    if (member.leader != 0 && member.id == static_cast<uint32_t>(ThePlayer.id)) leader_ = 1;
    // Each cell is built from the member's record and keeps its id: Draw looks it up, Expel sends
    // it and UpdateMemberValue finds the bar by it.
    auto* name = new TextMemberUI(member);
    SetListCellText(name, member.name, RowColour(member));
    members_.SetCell(0, name);
    auto* bar = new HpMemberUI(member);
    bar->SetSpriteName("EmptyBar");
    bar->Show();
    bar->SetFrame(320, 212, 434, 223);
    members_.SetCell(1, bar);
    auto* number = new TextMemberUI(member);
    SetListCellText(number, std::to_string(member.number), RowColour(member));
    members_.SetCell(2, number);
  }
  RefreshButtons();
}

void GroupPlayUI::SetAutoShare(uint8_t autoShare) {
  CAutoLock guard(UILock());
  autoShare_ = autoShare;
  RefreshButtons();
}

// Changes only the stored percentage, which the bar reads at its next draw. An id without a row
// changes nothing.
void GroupPlayUI::UpdateMemberValue(uint32_t memberId, uint16_t value) {
  CAutoLock guard(UILock());
  for (int row = 0; row < members_.RowCount(); ++row) {
    auto* bar = dynamic_cast<HpMemberUI*>(members_.CellAt(1, row));
    if (bar && bar->id == memberId) bar->hitPointPercent = value;
  }
}

void GroupPlayUI::OnJoinRequest(uint32_t inviterId, const std::string& inviterName) {
  (void)inviterId;  // the server names the inviter; the id is not needed
  // The chat box is found before the UI lock: it takes that lock when built.
  ChatterUI* chat = ChatterUI::GetInstance();
  CAutoLock guard(UILock());
  // A popup could not take the input from another modal box, so the invitation is refused at once.
  // The same goes for a second invitation while the first is still open. IsIgnored takes the UI
  // lock again, which its holder may do.
  if (HasModal() || chat->IsIgnored(inviterName)) {
    SendToServer(client_packets::LeaveGroup{});
    return;
  }
  joinPopup_.Text()->SetText(inviterName + " asked us to join his group.", kMemberColour, 165, 0,
                             0);
  joinPopup_.Show();
  SetModal(&joinPopup_);
}

// The box gets out of the way so the target can be clicked. The callback receives this pointer
// later, perhaps after the box has gone, hence its check against LiveBox.
void GroupPlayUI::Invite() {
  MouseDevice::SetButtonCallback(MouseButtonState::Click, this, &GroupPlayUI::OnInviteTarget, 0);
  Hide();
}

void GroupPlayUI::Expel() {
  // Null both without a selection and for a cell of another type; nothing is sent then. The row
  // stays until the next UpdateMembers.
  const auto* member = dynamic_cast<const TextMemberUI*>(members_.GetSelectedRow());
  if (!member) return;
  SendToServer(client_packets::ExpelMember{member->id});
}

// Asks for the opposite value but leaves autoShare_ alone; it changes when SetAutoShare or
// UpdateMembers brings the new one.
void GroupPlayUI::SwitchAutoShare() {
  client_packets::GroupAutoShare request;
  request.value = autoShare_ == 0 ? 1 : 0;
  SendToServer(request);
}

int GroupPlayUI::OnInviteTarget(void* box) {
  CAutoLock guard(UILock());
  auto* group = static_cast<GroupPlayUI*>(box);
  // Compares the pointer before anything is read through it, since the box may be destroyed by
  // now. The lock keeps it alive from here to the end.
  if (group != LiveBox.load()) return 0;
  int32_t x = 0, y = 0, tileX = 0, tileY = 0;
  MouseDevice::GetPosition(x, y);
  ThePlayer.ScreenToTile(x, y, tileX, tileY);
  // The unit is looked up by screen position, while the packet carries the tile. An id of 0 means
  // no unit was hit: nothing is sent, yet the box comes back.
  const int32_t id = TargetClick::UnitInCell(x, y);
  if (id != 0) {
    client_packets::GroupInvite invite;
    invite.id = static_cast<uint32_t>(id);
    invite.x = static_cast<uint16_t>(tileX);
    invite.y = static_cast<uint16_t>(tileY);
    SendToServer(invite);
  }
  group->Show();
  return 0;
}
