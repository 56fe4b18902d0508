// The chat box's join and ignore-list popups, through the root's input.
#include <gtest/gtest.h>

#include <string>

#include "boxes/IgnoreListPopupUI.h"
#include "boxes/JoinPopupUI.h"
#include "graphics/text/TextObject.h"
#include "tests/boxes/ChatFixture.h"
#include "ui/widgets/EditUI.h"
#include "ui/widgets/ListUI.h"

namespace {

using namespace testing_support;
using namespace std::string_literals;

constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

class ChatPopups : public ChatBox {
 protected:
  void SetUp() override {
    ChatBox::SetUp();
    Chat().Toggle();
    ClearSent();
  }
  ChatterUI::JoinPopupUI& OpenJoin() {
    Click(100, 70);
    return *Chat().JoinPopup();
  }
  std::vector<std::string> IgnoreRows() {
    std::vector<std::string> rows;
    ListUI* list = Chat().IgnoreListPopup()->NameList();
    for (int r = 0; r < list->RowCount(); ++r)
      rows.push_back(
          static_cast<ChatterUI::IgnoreListPopupUI::UserIgnoreUI*>(list->CellAt(0, r))->GetName());
    return rows;
  }
};

TEST_F(ChatPopups, TheJoinPopupJoinsTheTypedChannelWithItsPassword) {
  ChatterUI::JoinPopupUI& popup = OpenJoin();
  ASSERT_TRUE(popup.IsVisible());
  EXPECT_EQ(GameUI::GetModal(), &popup);
  EXPECT_EQ(popup.GetFocusedChild(), popup.ChannelLine());

  // Each line takes 16 characters at most; Tab goes from one to the other and back.
  Type("abcdefghijklmnopqrst");
  EXPECT_EQ(popup.ChannelLine()->GetText(), "abcdefghijklmnop");
  Root().KeyPress(kTab, 0);
  EXPECT_EQ(popup.GetFocusedChild(), popup.PasswordLine());
  Type("abcdefghijklmnopqrst");
  EXPECT_EQ(popup.PasswordLine()->GetText(), "abcdefghijklmnop");
  Root().KeyPress(kTab, 0);
  EXPECT_EQ(popup.GetFocusedChild(), popup.ChannelLine());

  // Escape joins nothing.
  Root().KeyPress(kEscape, 0);
  EXPECT_FALSE(popup.IsVisible());
  EXPECT_FALSE(GameUI::HasModal());

  // The popup opens empty; Enter without a channel only hides it.
  OpenJoin();
  EXPECT_EQ(popup.ChannelLine()->GetText(), "");
  EXPECT_EQ(popup.PasswordLine()->GetText(), "");
  Root().KeyPress(kTab, 0);
  Type("oak");
  Root().KeyPress(kEnter, 0);
  EXPECT_FALSE(popup.IsVisible());
  EXPECT_FALSE(GameUI::HasModal());
  EXPECT_TRUE(SentBytes().empty());

  OpenJoin();
  Type("Guild");
  Root().KeyPress(kTab, 0);
  Type("oak");
  EXPECT_EQ(popup.PasswordLine()->GetTextObject()->GetText(), "***");
  Root().KeyPress(kEnter, 0);
  EXPECT_FALSE(popup.IsVisible());
  EXPECT_EQ(SentBytes(), std::vector{"\x00\x30\x00\x05Guild\x00\x03oak"s});
  ASSERT_EQ(Chat().Saved().count("guild"), 1u);
  EXPECT_EQ(Chat().Saved().at("Guild"), "oak");

  // The accept button does what Enter does; the cancel button hides.
  ClearSent();
  OpenJoin();
  Type("Trade");
  Click(340, 150);
  EXPECT_EQ(SentBytes(), std::vector{"\x00\x30\x00\x05Trade\x00\x00"s});
  OpenJoin();
  Type("Market");
  Click(410, 150);
  EXPECT_FALSE(popup.IsVisible());
  EXPECT_EQ(SentBytes().size(), 1u);
}

TEST_F(ChatPopups, TheIgnoreListPopupAddsNewNamesAndRemovesTheChosenOne) {
  ChatterUI& chat = Chat();
  chat.Ignored().insert("bob");
  Click(340, 200);
  ChatterUI::IgnoreListPopupUI& popup = *chat.IgnoreListPopup();
  ASSERT_TRUE(popup.IsVisible());
  EXPECT_EQ(GameUI::GetModal(), &popup);
  EXPECT_EQ(IgnoreRows(), std::vector<std::string>{"bob"});

  // A name already there in another case changes nothing and stays typed.
  Type("Bob");
  Root().KeyPress(kEnter, 0);
  EXPECT_EQ(chat.Ignored().size(), 1u);
  EXPECT_EQ(IgnoreRows(), std::vector<std::string>{"bob"});
  EXPECT_EQ(popup.NameLine()->GetText(), "Bob");

  // A new one refreshes the rows and empties the line; Tab does nothing.
  for (int i = 0; i < 3; ++i) Root().KeyPress(kBackspace, 0);
  Type("Carl");
  Root().KeyPress(kTab, 0);
  Root().KeyPress(kEnter, 0);
  EXPECT_EQ(IgnoreRows(), (std::vector<std::string>{"bob", "Carl"}));
  EXPECT_EQ(popup.NameLine()->GetText(), "");
  Type("Dora");
  Click(265, 250);  // the add button
  EXPECT_EQ(IgnoreRows(), (std::vector<std::string>{"bob", "Carl", "Dora"}));

  // Remove without a chosen row does nothing; with one it removes that name.
  Click(300, 222);
  EXPECT_EQ(chat.Ignored().size(), 3u);
  Click(270, 142);  // the second row
  Click(300, 222);
  EXPECT_EQ(IgnoreRows(), (std::vector<std::string>{"bob", "Dora"}));
  EXPECT_FALSE(chat.IsIgnored("carl"));

  Root().KeyPress(kEscape, 0);
  EXPECT_FALSE(popup.IsVisible());
  EXPECT_FALSE(GameUI::HasModal());
  EXPECT_TRUE(chat.IsVisible());
  EXPECT_TRUE(SentBytes().empty());
}

}  // namespace
