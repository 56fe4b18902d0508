// The group box: its rows and button bar from the server's lists, the
// requests its buttons send, and the join popup of an invitation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxes/GroupPlayUI.h"
#include "graphics/text/TextObject.h"
#include "tests/boxes/PlayerBoxesFixture.h"
#include "tests/ui/WidgetFixture.h"
#include "tools/DemoPicture.h"
#include "ui/widgets/EditUI.h"

namespace {

using namespace testing_support;
using Strings = std::vector<std::string>;
using Member = GroupPlayUI::GroupMember;

constexpr int kEscape = 27;
// Ids are sent as four bytes, high byte first, so this one reads 00 00 00 77 in the packets below.
constexpr uint32_t kAldo = 0x77;
// No test here adds an object with this id to the world, so Bob counts as out of view.
constexpr uint32_t kBob = 0x88;

// The buttons' centres.
constexpr int kButtonY = 337;
constexpr int kInviteX = 240;
constexpr int kLeaveX = 304;
constexpr int kExpelX = 366;
constexpr int kAutoShareX = 450;
// The popup's buttons.
constexpr int kAcceptX = 297;
constexpr int kDeclineX = 400;
constexpr int kPopupButtonY = 150;

// The list: rows 15 pixels apart from y 91, the bar column from x 319.
constexpr int kListTop = 91;
constexpr int kRowPitch = 15;
constexpr int kBarLeft = 319;
// The bar column is 438 - 319 = 119 pixels wide and a bar at most 114, so even a full bar leaves 5
// pixels of ground before the number.
constexpr int kNumberLeft = 438;

// The tests feed the box as the server would, through UpdateMembers, SetAutoShare and
// OnJoinRequest, then look at its widgets, its picture or the packets sent. Box() serves where
// widget state is enough; drawing and clicking on the box need Shown().
class GroupBox : public PlayerBoxes {
 protected:
  void SetUp() override {
    PlayerBoxes::SetUp();
    // Building the chat box sends packets of its own, so ClearSent has to come after it.
    Chat();  // the ignore set's owner
    ClearSent();
  }
  GroupPlayUI& Box() { return *GroupPlayUI::GetInstance(); }
  GroupPlayUI& Shown() {
    GroupPlayUI& box = Box();
    // Toggle would hide a box that is already shown, hence the check.
    if (!box.IsVisible()) box.Toggle();
    return box;
  }
  // The fields are id, number, hit-point percent, leader flag and name. The own id matters: the
  // box takes the player for the leader only if the member with this id has the leader flag.
  static Member Own(uint8_t leader, uint16_t percent = 100) {
    return {uint32_t(kOwnId), 12, percent, leader, "Ann"};
  }
  static Member Aldo(uint8_t leader, uint16_t percent = 100) {
    return {kAldo, 9, percent, leader, "Aldo"};
  }
  // For columns 0 and 2, the name and the number; column 1 holds the bar. The cast is unchecked.
  static StaticTextUI* Cell(GroupPlayUI& box, int column, int row) {
    return static_cast<StaticTextUI*>(box.MemberList()->CellAt(column, row));
  }
  // What stands in the middle line of a row's bar column that is not the
  // list's ground: the drawn part of the bar.
  static int BarPixels(int row) {
    // Six pixels below the row's top: for row 1 that is 91 + 15 + 6 = 112.
    const int y = kListTop + kRowPitch * row + 1 + 5;
    // One byte a pixel, 640 to a line, as last drawn, so Draw() must run before the count.
    const std::vector<uint8_t> screen = Screen();
    int drawn = 0;
    for (int x = kBarLeft; x < kNumberLeft; ++x)
      if (screen[size_t(y) * 640 + size_t(x)] != tools::DemoRamp(2, 2)) ++drawn;
    return drawn;
  }
};

TEST_F(GroupBox, TheButtonBarFollowsTheGroupStateAndTheAutoShareFlag) {
  // Inside this test the struct hides the fixture's Shown(). The box itself is never shown here;
  // the widgets' own visible flags are compared.
  struct Shown {
    bool invite, leave, expel, autoShare, leaveBar, leaderBar, greyMark, mark;
    bool operator==(const Shown&) const = default;
  };
  struct Case {
    const char* what;
    std::vector<Member> members;
    uint8_t autoShare;
    Shown shown;
    bool leader;
  };
  // Inviting is open to a player without a group and to the leader, expelling to the leader,
  // leaving to any member. A mark stands for sharing being off: grey for a plain member, the other
  // one for the leader, none without a group.
  const Case cases[] = {
      {"no group", {}, 0, {true, false, false, true, false, false, false, false}, false},
      {"no group, sharing", {}, 1, {true, false, false, true, false, false, false, false}, false},
      {"a member under another's lead",
       {Aldo(1), Own(0)},
       0,
       {false, true, false, true, true, false, true, false},
       false},
      {"a member, sharing",
       {Aldo(1), Own(0)},
       1,
       {false, true, false, true, true, false, false, false},
       false},
      {"the leader",
       {Own(1), Aldo(0)},
       0,
       {true, true, true, true, false, true, false, true},
       true},
      {"the leader, sharing",
       {Own(1), Aldo(0)},
       1,
       {true, true, true, true, false, true, false, false},
       true},
  };
  // The order must follow the fields of Shown, since they are filled by position.
  auto shown = [](GroupPlayUI& box) {
    return Shown{box.InviteButton()->IsVisible(),      box.LeaveButton()->IsVisible(),
                 box.ExpelButton()->IsVisible(),       box.AutoShareButton()->IsVisible(),
                 box.LeaveBar()->IsVisible(),          box.LeaderBar()->IsVisible(),
                 box.GreyAutoShareMark()->IsVisible(), box.AutoShareMark()->IsVisible()};
  };
  GroupPlayUI& box = Box();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.UpdateMembers(c.members, c.autoShare);
    EXPECT_EQ(shown(box), c.shown);
    EXPECT_EQ(box.IsLeader(), c.leader);
    EXPECT_EQ(box.MemberCount(), int32_t(c.members.size()));
    // The same state reached by the auto-share packet.
    box.UpdateMembers(c.members, c.autoShare ? 0 : 1);
    // The list was just set with the opposite flag, so SetAutoShare alone has to bring the marks
    // to the expected state.
    box.SetAutoShare(c.autoShare);
    EXPECT_EQ(shown(box), c.shown);
  }
}

TEST_F(GroupBox, RowsShowNameBarAndNumberWithTheLeaderInYellow) {
  GroupPlayUI& box = Box();
  box.UpdateMembers({Aldo(1, 40), Own(0, 75)}, 0);
  ASSERT_EQ(box.MemberList()->RowCount(), 2);
  EXPECT_FALSE(box.IsLeader());
  struct Row {
    const char* name;
    const char* number;
    uint32_t colour;
    uint16_t percent;
  };
  // Rows keep the order of the list given. Both names are bright although Aldo is not in the
  // world, because the colours are read here without a Draw.
  const Row rows[] = {{"Aldo", "9", 0xFFFF00, 40}, {"Ann", "12", 0xFFFFFF, 75}};
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    for (int column : {0, 2}) {
      StaticTextUI* cell = Cell(box, column, r);
      EXPECT_EQ(cell->GetTextObject()->GetText(), column == 0 ? rows[r].name : rows[r].number);
      EXPECT_EQ(cell->GetTextObject()->GetColor(), rows[r].colour);
      EXPECT_FALSE(cell->bCentred);
    }
    // A cell of another type gives null here and ends the test before the bar is read.
    auto* bar = dynamic_cast<GroupPlayUI::HpMemberUI*>(box.MemberList()->CellAt(1, r));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->hitPointPercent, rows[r].percent);
    EXPECT_EQ(bar->GetFrame().right - bar->GetFrame().left, 114);
  }
  // A hit-point change finds its member's bar; an id not listed changes nothing.
  box.UpdateMemberValue(kAldo, 50);
  // Bob is not in the group, so this must neither add a row nor touch another member's bar.
  box.UpdateMemberValue(kBob, 10);
  auto* aldo = static_cast<GroupPlayUI::HpMemberUI*>(box.MemberList()->CellAt(1, 0));
  auto* own = static_cast<GroupPlayUI::HpMemberUI*>(box.MemberList()->CellAt(1, 1));
  EXPECT_EQ(aldo->hitPointPercent, 50);
  // Half of the 114-pixel cell: 114 * 50 / 100 = 57.
  EXPECT_EQ(aldo->FillWidth(), 57);
  EXPECT_EQ(own->hitPointPercent, 75);
  // Leaving the group empties the list.
  box.UpdateMembers({}, 0);
  EXPECT_EQ(box.MemberList()->RowCount(), 0);
  EXPECT_EQ(box.MemberCount(), 0);
}

TEST_F(GroupBox, ABarFillsItsShareOfTheCellAndNeverMore) {
  GroupPlayUI& box = Shown();
  // Percents of 50, 0, 150 and 65535 give 57, 0, 114 and 114 pixels. The last is the largest value
  // the 16-bit field holds; it must be cut to the full width, not wrap around.
  box.UpdateMembers({Own(1, 50), Aldo(0, 0), {kBob, 3, 150, 0, "Bob"}, {9, 1, 65535, 0, "Eve"}}, 0);
  Draw();
  EXPECT_EQ(BarPixels(0), 57);
  EXPECT_EQ(BarPixels(1), 0);
  EXPECT_EQ(BarPixels(2), 114);
  EXPECT_EQ(BarPixels(3), 114);
}

TEST_F(GroupBox, BarsAndNamesOfRowsScrolledOutOfTheListDrawNothing) {
  GroupPlayUI& box = Shown();
  // The picture with an empty list is kept as the measure for what may stand above the list.
  Draw();
  const std::vector<uint8_t> empty = Screen();
  std::vector<Member> many;
  for (uint32_t i = 0; i < 20; ++i) many.push_back({100 + i, 1, 100, 0, "Member"});
  box.UpdateMembers(many, 0);
  // With row 5 on top, row 0 would stand at 91 - 5 * 15 = 16, well above the list, if it were not
  // cut off.
  box.MemberList()->nFirstLine = 5;
  Draw();
  const std::vector<uint8_t> scrolled = Screen();
  for (int y = 0; y < kListTop; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(scrolled[size_t(y) * 640 + size_t(x)], empty[size_t(y) * 640 + size_t(x)])
          << x << ", " << y;
}

TEST_F(GroupBox, NamesOfMembersOutOfViewAreDrawnDim) {
  // Aldo is put into the world and Bob is not, which is the only reason their colours differ
  // below.
  AddObject(int32_t(kAldo), 2, -1);
  struct Case {
    Member member;
    uint32_t colour;
  };
  // Dimming takes each full channel from 0xFF down to 0x96 and leaves the zero ones, so a leader
  // out of view is still yellow.
  const Case cases[] = {
      {Aldo(1), 0xFFFF00},
      {Aldo(0), 0xFFFFFF},
      {Own(1), 0xFFFF00},
      {{kBob, 3, 100, 1, "Bob"}, 0x969600},
      {{kBob, 3, 100, 0, "Bob"}, 0x969696},
  };
  GroupPlayUI& box = Shown();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member.name + " " + std::to_string(c.member.leader));
    box.UpdateMembers({c.member}, 0);
    // The colours are checked after a Draw; without one the names would still be bright.
    Draw();
    for (int column : {0, 2})
      EXPECT_EQ(Cell(box, column, 0)->GetTextObject()->GetColor(), c.colour);
  }
}

TEST_F(GroupBox, InvitationsAreDeclinedWhileABoxIsModalOrTheNameIgnored) {
  GroupPlayUI& box = Box();
  GroupPlayUI::JoinPopupUI& popup = *box.JoinPopup();

  PlainBox other;
  // Any modal box will do; the invitation is then declined at once without asking the player.
  GameUI::SetModal(&other);
  box.OnJoinRequest(1, "Bob");
  EXPECT_EQ(TakeSentHex(), Strings{"00 50"});
  EXPECT_FALSE(popup.IsVisible());
  // Without this the next invitations would be declined for the modal box and the ignore rule
  // would go untested.
  GameUI::ClearModal();

  Chat().Ignored().insert("aldo");
  box.OnJoinRequest(kAldo, "ALDO");
  EXPECT_EQ(TakeSentHex(), Strings{"00 50"});
  EXPECT_FALSE(popup.IsVisible());

  box.OnJoinRequest(kBob, "Bob");
  // No answer goes out until the player chooses. The popup becomes the modal box itself, so a
  // further invitation falls under the same rule and is declined, with Bob's text left standing.
  EXPECT_TRUE(TakeSentHex().empty());
  EXPECT_TRUE(popup.IsVisible());
  EXPECT_EQ(GameUI::GetModal(), &popup);
  EXPECT_EQ(popup.Text()->GetTextObject()->GetText(), "Bob asked us to join his group.");
  EXPECT_EQ(popup.Text()->GetTextObject()->GetColor(), 0xFFFFFFu);

  // A second one while the first asks.
  box.OnJoinRequest(9, "Carl");
  EXPECT_EQ(TakeSentHex(), Strings{"00 50"});
  EXPECT_EQ(popup.Text()->GetTextObject()->GetText(), "Bob asked us to join his group.");
  EXPECT_EQ(GameUI::GetModal(), &popup);
}

TEST_F(GroupBox, ThePopupAcceptsDeclinesAndSwallowsEveryKey) {
  GroupPlayUI& box = Box();
  GroupPlayUI::JoinPopupUI& popup = *box.JoinPopup();
  ChatterUI& chat = Chat();
  // The chat box is shown so that typed text would have a place to land if the popup let it
  // through.
  chat.Toggle();
  ClearSent();

  box.OnJoinRequest(kAldo, "Aldo");
  // Typed keys reach neither the chat box nor anything else.
  Type("join");
  EXPECT_EQ(chat.MessageLine()->GetText(), "");
  EXPECT_TRUE(popup.IsVisible());
  // Escape counts as declining: it sends the refusal, hides the popup and gives up the modal
  // state.
  Root().KeyPress(kEscape, 0);
  EXPECT_EQ(TakeSentHex(), Strings{"00 50"});
  EXPECT_FALSE(popup.IsVisible());
  EXPECT_FALSE(GameUI::HasModal());

  struct Case {
    int x;
    const char* sent;
  };
  for (const Case& c : {Case{kAcceptX, "00 4F"}, Case{kDeclineX, "00 50"}}) {
    SCOPED_TRACE(c.sent);
    // Asking again works only because the last answer released the modal state; otherwise this
    // invitation would be declined unseen.
    box.OnJoinRequest(kAldo, "Aldo");
    Click(c.x, kPopupButtonY);
    EXPECT_EQ(TakeSentHex(), Strings{c.sent});
    EXPECT_FALSE(popup.IsVisible());
    EXPECT_FALSE(GameUI::HasModal());
  }
}

TEST_F(GroupBox, InviteAimsAtTheViewCellAndTheBoxComesBack) {
  struct Case {
    const char* what;
    int32_t cellId;
    Strings sent;
  };
  // The request holds the creature's id and then its tile, two bytes each: 0x63 is 99 and 0xC5 is
  // 197. An empty cell sends nothing, yet the click is still taken and the box returns.
  const Case cases[] = {
      {"a creature in the cell", int32_t(kAldo), {"00 4E 00 00 00 77 00 63 00 C5"}},
      {"an empty cell", 0, {}},
  };
  GroupPlayUI& box = Shown();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdGrid.Set(10, 13, c.cellId);  // the cell beside (290, 220), tile (99, 197)
    Click(kInviteX, kButtonY);
    EXPECT_FALSE(box.IsVisible());
    // The button only hides the box and starts aiming; the request waits for the click in the
    // view.
    EXPECT_TRUE(TakeSentHex().empty());
    EXPECT_EQ(ViewClick(290, 220), MouseButtonState::Taken);
    EXPECT_EQ(TakeSentHex(), c.sent);
    EXPECT_TRUE(box.IsVisible());
  }
}

TEST_F(GroupBox, TheOtherButtonsSendTheirRequestsAndChangeNothing) {
  GroupPlayUI& box = Shown();
  box.UpdateMembers({Own(1), Aldo(0)}, 0);

  // Expel needs a chosen row.
  Click(kExpelX, kButtonY);
  EXPECT_TRUE(TakeSentHex().empty());
  Click(210, kListTop + kRowPitch + 6);  // Aldo's name
  Click(kExpelX, kButtonY);
  EXPECT_EQ(TakeSentHex(), Strings{"00 51 00 00 00 77"});

  // The button asks for the opposite of the flag the box holds: 1 while it is 0. The box does not
  // turn its own flag, so SetAutoShare stands in for the server's answer before the second click.
  Click(kAutoShareX, kButtonY);
  EXPECT_EQ(TakeSentHex(), Strings{"00 58 01"});
  box.SetAutoShare(1);
  Click(kAutoShareX, kButtonY);
  EXPECT_EQ(TakeSentHex(), Strings{"00 58 00"});

  Click(kLeaveX, kButtonY);
  EXPECT_EQ(TakeSentHex(), Strings{"00 50"});
  // The group stays as it was after the leave request; a new member list has to change it.
  EXPECT_EQ(box.MemberCount(), 2);
  EXPECT_TRUE(box.IsLeader());
  EXPECT_TRUE(box.AutoShares());
}

// Shows a full and a half bar, with Aldo's name dim.
TEST_F(GroupBox, GoldenLeaderOfTwo) {
  GroupPlayUI& box = Shown();
  box.UpdateMembers({Own(1, 100), Aldo(0, 50)}, 0);  // Aldo is out of view
  Draw();
  EXPECT_TRUE(ChatMatchesGolden("group_leader.png"));
}

// The popup is drawn over the shown box, which has no members here.
TEST_F(GroupBox, GoldenJoinPopup) {
  GroupPlayUI& box = Shown();
  box.OnJoinRequest(kAldo, "Aldo");
  Draw();
  EXPECT_TRUE(ChatMatchesGolden("group_join_popup.png"));
}

}  // namespace
