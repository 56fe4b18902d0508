// The group box in the whole client, headless under the manual clock, in
// the world of the stand-in server's game in-process with the demo's
// resident Aldo: shown by Ctrl+G through the window, Aldo invited by a click on him and
// hurt in the group, the group left; then Aldo told "join", his invitation
// accepted, and the group he leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boxes/ChatterUI.h"
#include "boxes/GroupPlayUI.h"
#include "core/CAutoLock.h"
#include "graphics/text/TextObject.h"
#include "tests/client/BoxSceneFixture.h"
#include "ui/widgets/RootBoxUI.h"

namespace {

using testing_support::Hex;
using testing_support::LoginServer;

// The resident the demo places three tiles north of the start.
constexpr uint32_t kAldo = 0x00010003;

class GroupScene : public testing_support::BoxSceneFixture {
 protected:
  // A row of the member list: the name and what its bar shows.
  struct Row {
    std::string name;
    bool leads = false;
    uint16_t percent = 0;
    int fill = 0;  // pixels
    bool operator==(const Row&) const = default;
  };
  friend std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.name << (row.leads ? " leading" : "") << " " << row.percent << " % "
               << row.fill << " px";
  }
  std::vector<Row> Members() {
    return Query([] {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      const ListUI* list = GroupPlayUI::GetInstance()->MemberList();
      std::vector<Row> rows;
      for (int row = 0; row < list->RowCount(); ++row) {
        const auto* name = static_cast<const GroupPlayUI::TextMemberUI*>(list->CellAt(0, row));
        const auto* bar = static_cast<const GroupPlayUI::HpMemberUI*>(list->CellAt(1, row));
        rows.push_back({name->name, name->leader != 0, bar->hitPointPercent, bar->FillWidth()});
      }
      return rows;
    });
  }
  bool PlayerLeads() {
    return Query([] {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      return GroupPlayUI::GetInstance()->IsLeader();
    });
  }
  bool Shown(GameUI* (*widget)()) {
    return Query([widget] {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      return widget()->IsVisible();
    });
  }
  // Ctrl+G through the window.
  void Toggle() { PressCtrl('G'); }
  std::vector<std::string> ChatLines() {
    return ColumnTexts([] { return ChatterUI::GetInstance()->ChatLines(); });
  }
  // Where a click reaches Aldo in the frame drawn now.
  BoxPoint Aldo() {
    EXPECT_TRUE(FrameAfter());
    const std::optional<BoxPoint> at = WorldObjectPoint(int32_t(kAldo));
    EXPECT_TRUE(at) << "Aldo is not in view";
    return at.value_or(BoxPoint{});
  }

  static GameUI* Box() { return GroupPlayUI::GetInstance(); }
  static GameUI* Popup() { return GroupPlayUI::GetInstance()->JoinPopup(); }
  static GameUI* InviteButton() { return GroupPlayUI::GetInstance()->InviteButton(); }
  static GameUI* LeaveButton() { return GroupPlayUI::GetInstance()->LeaveButton(); }
  static GameUI* AcceptButton() { return GroupPlayUI::GetInstance()->JoinPopup()->AcceptButton(); }

  const std::string kPlayer = LoginServer::kAccount;
};

TEST_F(GroupScene, AldoInvitedIsHurtInTheGroupThenInvitesThePlayerIntoHisOwn) {
  TheGameFlow().WelcomePagePending = 0;  // it would cover the boxes
  EnterTheWorld();
  world_.Start();  // the world's own clock, which hurts a resident who joined

  // Ctrl+G shows the box; Invite hides it until the click on Aldo: 78 with
  // his id, and the server's 76 lists both, the player leading.
  Toggle();
  ASSERT_TRUE(Until([&] { return Shown(&Box); }));
  ClickAt(MiddleOf(&InviteButton));
  EXPECT_FALSE(Shown(&Box));
  const BoxPoint aldo = Aldo();
  size_t mark = ReceivedCount();
  ClickAt(aldo);
  ASSERT_TRUE(UntilReceived(78, mark));
  const std::vector<Bytes> invited = Received(78, mark);
  ASSERT_EQ(invited.size(), 1u);
  ASSERT_EQ(invited[0].size(), 10u);
  EXPECT_EQ(Bytes(invited[0].begin(), invited[0].begin() + 6), Hex("00 4E 00 01 00 03"));
  EXPECT_TRUE(Shown(&Box));
  ASSERT_TRUE(Until([&] { return Members().size() == 2; }));
  // (The player has the start's 80 of 100 hit points.)
  EXPECT_EQ(Members(), (std::vector<Row>{{kPlayer, true, 80, 91}, {"Aldo", false, 100, 114}}));
  EXPECT_TRUE(PlayerLeads());

  // Ten seconds later the server's 87 puts Aldo at half: 57 of the bar's 114
  // pixels.
  ASSERT_TRUE(Until([&] { return Members().at(1).percent == 50; }));
  EXPECT_EQ(Members().at(1), (Row{"Aldo", false, 50, 57}));

  // Leave: 80, the server's 80 empties the list and says so in the chat box.
  mark = ReceivedCount();
  ClickAt(MiddleOf(&LeaveButton));
  ASSERT_TRUE(UntilReceived(80, mark));
  EXPECT_EQ(Received(80, mark), std::vector<Bytes>{Hex("00 50")});
  ASSERT_TRUE(Until([&] { return Members().empty(); }));
  ASSERT_TRUE(Until([&] {
    const std::vector<std::string> lines = ChatLines();
    return std::find(lines.begin(), lines.end(), "Left group.") != lines.end();
  }));
  EXPECT_FALSE(PlayerLeads());

  // The box out of the way, Aldo selected (a talk, 30) and told "join": his
  // invitation asks in the popup; Accept: 79, and the server's 76 has Aldo
  // leading the player.
  Toggle();
  ASSERT_TRUE(Until([&] { return !Shown(&Box); }));
  mark = ReceivedCount();
  ClickAt(aldo);
  ASSERT_TRUE(UntilReceived(30, mark));
  Type("join");
  PressEnter();
  ASSERT_TRUE(UntilReceived(30, mark, 2));
  ASSERT_TRUE(Until([&] { return Shown(&Popup); }));
  EXPECT_EQ(Query([] {
              CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
              GroupPlayUI::JoinPopupUI* popup = GroupPlayUI::GetInstance()->JoinPopup();
              return GameUI::GetModal() == popup ? popup->Text()->GetTextObject()->GetText()
                                                 : std::string("not modal");
            }),
            "Aldo asked us to join his group.");
  mark = ReceivedCount();
  ClickAt(MiddleOf(&AcceptButton));
  ASSERT_TRUE(UntilReceived(79, mark));
  EXPECT_EQ(Received(79, mark), std::vector<Bytes>{Hex("00 4F")});
  EXPECT_FALSE(Shown(&Popup));
  ASSERT_TRUE(Until([&] { return Members().size() == 2; }));
  const std::vector<Row> members = Members();
  EXPECT_EQ(members[0].name, "Aldo");
  EXPECT_TRUE(members[0].leads);
  EXPECT_EQ(members[1].name, kPlayer);
  EXPECT_FALSE(members[1].leads);
  EXPECT_FALSE(PlayerLeads());
  CloseTheClient();
}

}  // namespace
