// The chat box's lists, lines and buttons.
#include <gtest/gtest.h>

#include <string>

#include "graphics/text/TextObject.h"
#include "tests/boxes/ChatFixture.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/EditUI.h"
#include "ui/widgets/ListUI.h"

namespace {

using namespace testing_support;
using namespace std::string_literals;

// CellAt takes the column before the row. The cast is unchecked, so the cell must exist and be a
// StaticTextUI. The text comes back by reference, so read it while the cell still stands.
const TextObject& CellText(ListUI* list, int column, int row) {
  return *static_cast<StaticTextUI*>(list->CellAt(column, row))->GetTextObject();
}

// Two rules for comparing names meet here. When the list is set again, the selection is found by
// the exact name, while saved channels are matched in any case and dropped once the list no longer
// holds them.
TEST_F(ChatBox, TheChannelListSelectsByExactCaseAndForgetsSavedChannelsInAnyCase) {
  ChatterUI& chat = Chat();
  chat.JoinChannel("general", "");
  chat.JoinChannel("Market", "pw");
  chat.JoinChannel("GENERAL", "other");  // saved already: not joined again, password kept
  // After the pages setting, told as the box is built.
  EXPECT_EQ(SentBytes(), (std::vector{"\x00\x59\x01"s, "\x00\x30\x00\x07general\x00\x00"s,
                                      "\x00\x30\x00\x06Market\x00\x02pw"s,
                                      "\x00\x30\x00\x07GENERAL\x00\x05other"s}));

  chat.SetChannelList({{"General", 1}});
  // The click goes to the list itself, not through the root, so the box need not be shown.
  chat.ChannelList()->OnClickAt(150, 90);
  ASSERT_EQ(chat.GetCurrentChannel(), "General");
  chat.SetChannelList({{"General", 1}, {"Trade", 0}});
  ListUI* list = chat.ChannelList();
  ASSERT_EQ(list->RowCount(), 2);
  // A selected row is known by its first cell, so the check compares cell pointers.
  EXPECT_EQ(list->GetSelectedRow(), list->CellAt(0, 0));
  EXPECT_EQ(CellText(list, 0, 0).GetText(), "General");
  EXPECT_EQ(CellText(list, 0, 0).GetColor(), 0xFFFFFFu);
  EXPECT_EQ(CellText(list, 1, 0).GetText(), "+++");
  EXPECT_EQ(CellText(list, 1, 0).GetColor(), 0xFFFFFFu);
  EXPECT_EQ(CellText(list, 1, 1).GetText(), "---");
  EXPECT_EQ(CellText(list, 1, 1).GetColor(), 0xB4B4B4u);
  auto* flagCell = static_cast<ChatterUI::ChannelUI*>(list->CellAt(1, 1));
  EXPECT_EQ(flagCell->GetName(), "Trade");
  EXPECT_EQ(flagCell->GetFlag(), 0);
  // "general" survives a list that holds "General"; "Market" goes.
  ASSERT_EQ(chat.Saved().size(), 1u);
  // The empty password shows that joining "GENERAL" with "other" neither added an entry nor
  // changed this one.
  EXPECT_EQ(chat.Saved().begin()->first, "general");
  EXPECT_EQ(chat.Saved().begin()->second, "");

  // The choice made here and the next list differ only in case, so the row "General" must not take
  // the selection over.
  chat.SetChannelList({{"general", 0}});
  chat.ChannelList()->OnClickAt(150, 90);
  ASSERT_EQ(chat.GetCurrentChannel(), "general");
  chat.SetChannelList({{"General", 1}, {"Trade", 0}});
  EXPECT_EQ(chat.ChannelList()->GetSelectedRow(), nullptr);

  chat.SetChannelList({});
  EXPECT_EQ(chat.ChannelList()->RowCount(), 0);
  EXPECT_TRUE(chat.Saved().empty());
}

TEST_F(ChatBox, ADoubleClickOnTheFlagColumnAsksToTurnTheFlagOver) {
  struct Case {
    uint8_t flag;
    int x;  // 150 in the name column, 265 in the flag column
    std::vector<std::string> sent;
  };
  // The s suffix is needed because the packet starts with a zero byte, where a plain C string
  // would end. 0x07 is the length of "General". A name beginning with a hex digit, such as "Bob",
  // would need the literal split after its length.
  const std::string users = "\x00\x32\x00\x07General"s;
  // Flag 1 asks for 0, and both 0 and 2 ask for 1: the new flag is not the old one with a bit
  // turned, but 0 for exactly 1 and 1 for the other values here.
  const Case cases[] = {
      {1, 265, {users, "\x00\x56\x00\x07General\x00"s}},
      {0, 265, {users, "\x00\x56\x00\x07General\x01"s}},
      {2, 265, {users, "\x00\x56\x00\x07General\x01"s}},
      {1, 150, {users}},
  };
  ChatterUI& chat = Chat();
  chat.Toggle();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flag) + " at " + std::to_string(c.x));
    chat.SetChannelList({{"General", c.flag}});
    ClearSent();
    // The first press's click makes the channel current, the second press is the double click.
    clock_->Advance(1000);
    Root().LeftMouseDown(c.x, 92);
    clock_->Advance(50);
    Root().LeftMouseUp(c.x, 92);
    // The second press comes 100 ms after the first and so makes a double click. The 1000 ms
    // before each case keep its first press from pairing with a press of the case before.
    clock_->Advance(50);
    Root().LeftMouseDown(c.x, 92);
    clock_->Advance(50);
    Root().LeftMouseUp(c.x, 92);
    // The users are asked for once, by the first click, even where General is still current from
    // the case before.
    EXPECT_EQ(SentBytes(), c.sent);
    EXPECT_EQ(chat.GetCurrentChannel(), "General");
  }
}

TEST_F(ChatBox, LinesOfIgnoredSendersAreDroppedInAnyCase) {
  ChatterUI& chat = Chat();
  chat.Ignored().insert("bob");
  // The sender argument decides, not the name within the text, and a dropped line takes up no row.
  chat.AddMessage("BOB", "[CC General] BOB: hi");
  EXPECT_EQ(chat.ChatLines()->RowCount(), 0);
  // A line with an empty sender has nobody to ignore and is kept.
  chat.AddMessage("", "Left group.");
  chat.AddMessage("Ann", "[CC General] Ann: hello");
  ASSERT_EQ(chat.ChatLines()->RowCount(), 2);
  EXPECT_EQ(CellText(chat.ChatLines(), 0, 0).GetText(), "Left group.");
  EXPECT_EQ(CellText(chat.ChatLines(), 0, 1).GetText(), "[CC General] Ann: hello");
  EXPECT_TRUE(chat.IsIgnored("Bob"));
  // The whole name must match; a leading part of it is not enough.
  EXPECT_FALSE(chat.IsIgnored("Bo"));
}

TEST_F(ChatBox, ThePagesButtonsTurnTheFlagOverAndFollowIt) {
  // Set before Chat(), so that the box is built with the flag on.
  TheClientConfig.PagesAllowed.store(1);
  ChatterUI& chat = Chat();
  EXPECT_TRUE(chat.PagesOnButton()->IsVisible());
  EXPECT_FALSE(chat.PagesOffButton()->IsVisible());
  chat.Toggle();
  ClearSent();

  // Both buttons answer at this spot and one of them is visible at a time, so the same click turns
  // the flag off and then on again.
  Click(340, 60);
  EXPECT_EQ(TheClientConfig.PagesAllowed.load(), 0u);
  EXPECT_FALSE(chat.PagesOnButton()->IsVisible());
  EXPECT_TRUE(chat.PagesOffButton()->IsVisible());
  Click(340, 60);
  EXPECT_EQ(TheClientConfig.PagesAllowed.load(), 1u);
  EXPECT_TRUE(chat.PagesOnButton()->IsVisible());
  EXPECT_FALSE(chat.PagesOffButton()->IsVisible());
  EXPECT_EQ(SentBytes(), (std::vector{"\x00\x59\x00"s, "\x00\x59\x01"s}));

  // Set elsewhere (the options box), the flag shows when the box shows again.
  TheClientConfig.PagesAllowed.store(0);
  chat.Toggle();
  chat.Toggle();
  EXPECT_FALSE(chat.PagesOnButton()->IsVisible());
  EXPECT_TRUE(chat.PagesOffButton()->IsVisible());
}

TEST_F(ChatBox, TheUserListChoosesTheUserTheButtonsWorkOn) {
  ChatterUI& chat = Chat();
  chat.Toggle();
  chat.SetUserList({{"Bob", 1}, {"carl", 0}});
  ListUI* users = chat.UserList();
  ASSERT_EQ(users->RowCount(), 2);
  EXPECT_EQ(CellText(users, 0, 0).GetColor(), 0xFFFFFFu);
  EXPECT_EQ(CellText(users, 0, 1).GetColor(), 0xB4B4B4u);
  EXPECT_EQ(CellText(users, 1, 1).GetText(), "the great");
  EXPECT_EQ(static_cast<ChatterUI::UserUI*>(users->CellAt(1, 1))->GetName(), "carl");
  // Sent packets add up from here to the end, so the closing check also proves that ignoring,
  // remembering, page mode and choosing a user send nothing.
  ClearSent();

  Click(100, 160);  // ignore, with no user chosen
  EXPECT_TRUE(chat.Ignored().empty());
  Click(390, 90);  // Bob
  EXPECT_EQ(chat.GetSelectedUser(), "Bob");
  EXPECT_EQ(chat.PageNameLine()->GetText(), "");  // only page mode names the page
  Click(100, 160);                                // ignore
  EXPECT_TRUE(chat.IsIgnored("BOB"));
  Click(100, 200);  // remember
  EXPECT_FALSE(chat.IsIgnored("Bob"));

  Click(87, 460);   // page mode
  Click(390, 105);  // carl
  EXPECT_EQ(chat.PageNameLine()->GetText(), "carl");
  // "Carl" stands first and differs only in case, so a search ignoring case would wrongly choose
  // row 0.
  chat.SetUserList({{"Carl", 1}, {"carl", 0}});
  EXPECT_EQ(users->GetSelectedRow(), users->CellAt(0, 1));  // the exact name

  Click(390, 200);  // below the rows: nothing changes
  EXPECT_EQ(chat.GetSelectedUser(), "carl");

  Click(100, 110);  // leave, with no channel
  chat.SetChannelList({{"Trade", 0}});
  Click(150, 90);
  Click(100, 110);
  EXPECT_EQ(SentBytes(), (std::vector{"\x00\x32\x00\x05Trade"s, "\x00\x4A\x00\x05Trade"s}));
  // Leaving only sends the request; the channel stays current.
  EXPECT_EQ(chat.GetCurrentChannel(), "Trade");
}

}  // namespace
