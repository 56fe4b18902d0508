#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/BoxUI.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/ControlUI.h"
#include "ui/widgets/EventVisitor.h"
#include "ui/widgets/GraphUI.h"
#include "ui/widgets/ListUI.h"
#include "ui/widgets/StaticTextUI.h"

// The group box of the widget tree: one row per member of the player's
// party (the name, a hit-point bar and the server's number), the invite,
// leave, expel and auto-share buttons, and the join popup that asks whether
// to accept an invitation.
//
// The server drives it: the member lists (76; 80 and 82 empty them), the
// auto-share flag (88), a member's hit points (87) and invitations (78).
// The buttons only send requests; the box changes with the server's answer.
// Every operation takes the UI lock. Toggle (Ctrl+G in the game) shows and
// hides the box; it shows again after an invitation click, and the popup on
// every invitation that is not declined at once.
class GroupPlayUI final : public BoxUI {
 public:
  static constexpr uint32_t kLeaderColour = 0xFFFF00;
  static constexpr uint32_t kMemberColour = 0xFFFFFF;
  // A member out of view.
  static constexpr uint32_t kAwayLeaderColour = 0x969600;
  static constexpr uint32_t kAwayMemberColour = 0x969696;
  // World lock site tag of a name cell's test whether its member is in view.
  static constexpr int32_t kInViewTag = 143;

  // One member as the server lists it, and what every cell of its row keeps.
  struct GroupMember {
    uint32_t id = 0;
    uint16_t number = 0;           // shown in the third column
    uint16_t hitPointPercent = 0;  // the bar's fill
    uint8_t leader = 0;            // this member leads the group
    std::string name;
  };

  // The name and number cells: drawn grey while the member is out of view.
  class TextMemberUI final : public StaticTextUI, public GroupMember {
   public:
    explicit TextMemberUI(const GroupMember& member) : GroupMember(member) {}
    void Draw(DrawOptions* options) override;
  };
  // The hit-point bar: "EmptyBar" cut to the member's percentage.
  class HpMemberUI final : public ControlUI, public GroupMember {
   public:
    explicit HpMemberUI(const GroupMember& member) : GroupMember(member) {}
    void Draw(DrawOptions* options) override;
    // The bar's width in pixels for a percentage: whole from 100 up.
    int FillWidth() const;
  };

  class InviteButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class LeaveButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class ExpelButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class AutoShareButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };

  // The invitation: accept (79) or decline (80, also Escape). While it shows
  // it is the modal box and takes every key.
  class JoinPopupUI final : public BoxUI {
   public:
    class AcceptButtonEvent final : public EventVisitor {
     public:
      void Execute() override;
    };
    class DeclineButtonEvent final : public EventVisitor {
     public:
      void Execute() override;
    };

    JoinPopupUI();
    ~JoinPopupUI() override;

    // Escape declines; every key is taken.
    bool KeyPress(int key, int flag) override;
    void Accept();
    void Decline();

    StaticTextUI* Text() { return &text_; }
    ButtonUI* AcceptButton() { return &accept_; }
    ButtonUI* DeclineButton() { return &decline_; }

   private:
    AcceptButtonEvent acceptEvent_;
    DeclineButtonEvent declineEvent_;
    ButtonUI accept_;
    ButtonUI decline_;
    StaticTextUI text_;
  };

  // The one box, built hidden on the first call and destroyed at exit.
  static GroupPlayUI* GetInstance();
  // Destroys the box as the exit does; the next GetInstance builds a new one
  // (tests).
  static void DestroyInstance();

  ~GroupPlayUI() override;

  // Under the UI lock: hides a shown box, shows a hidden one.
  void Toggle();
  // The server's member list and auto-share flag; the player leads when
  // the own entry carries the leader flag.
  void UpdateMembers(const std::vector<GroupMember>& members, uint8_t autoShare);
  void SetAutoShare(uint8_t autoShare);
  // A member's hit-point percentage; nothing for an id not in the list.
  void UpdateMemberValue(uint32_t memberId, uint16_t value);
  // An invitation: declined at once (80) while a box is modal or the name is
  // ignored in the chat box; else the popup asks, modal.
  void OnJoinRequest(uint32_t inviterId, const std::string& inviterName);
  // The invite button's aiming click: 78 with the object of the view cell
  // beside the mouse and its tile, nothing for an empty cell; the box shows
  // again either way. Takes the UI lock; the data is the box.
  static int OnInviteTarget(void* box);
  // The buttons, bars and marks as the group state and the auto-share flag
  // say.
  void RefreshButtons();

  // A minimized group box draws nothing.
  void DrawMinimized() override {}

  // What tests read, under the UI lock.
  JoinPopupUI* JoinPopup() { return &joinPopup_; }
  ListUI* MemberList() { return &members_; }
  ButtonUI* InviteButton() { return &invite_; }
  ButtonUI* LeaveButton() { return &leave_; }
  ButtonUI* ExpelButton() { return &expel_; }
  ButtonUI* AutoShareButton() { return &autoShareButton_; }
  GraphUI* LeaveBar() { return &leaveBar_; }
  GraphUI* LeaderBar() { return &leaderBar_; }
  GraphUI* GreyAutoShareMark() { return &greyMark_; }
  GraphUI* AutoShareMark() { return &mark_; }
  int32_t MemberCount() const { return memberCount_; }
  bool IsLeader() const { return leader_ != 0; }
  bool AutoShares() const { return autoShare_ != 0; }

 private:
  GroupPlayUI();

  void Invite();
  void Expel();
  void SwitchAutoShare();

  JoinPopupUI joinPopup_;
  InviteButtonEvent inviteEvent_;
  LeaveButtonEvent leaveEvent_;
  ExpelButtonEvent expelEvent_;
  AutoShareButtonEvent autoShareEvent_;
  ButtonUI invite_;
  ButtonUI leave_;
  ButtonUI expel_;
  ButtonUI autoShareButton_;
  GraphUI leaveBar_;
  GraphUI leaderBar_;
  GraphUI greyMark_;
  GraphUI mark_;
  GraphUI highlight_;
  ListUI members_;
  int32_t memberCount_ = 0;
  uint8_t autoShare_ = 0;
  uint8_t leader_ = 0;
};
