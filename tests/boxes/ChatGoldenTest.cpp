// The chat box and its popups as drawn, against golden pictures (the demo
// art and palette, the fixed-metrics font).
#include <gtest/gtest.h>

#include <string>

#include "boxes/IgnoreListPopupUI.h"
#include "boxes/JoinPopupUI.h"
#include "tests/boxes/ChatFixture.h"
#include "ui/widgets/EditUI.h"

namespace {

using namespace testing_support;

constexpr int kTab = 9;

class ChatGolden : public ChatBox {
 protected:
  // The box shown in channel mode: two channels (General current), three
  // users (Bob chosen) and five lines.
  ChatterUI& Filled() {
    ChatterUI& chat = Chat();
    chat.Toggle();
    chat.SetChannelList({{"General", 1}, {"Trade", 0}});
    Click(150, 90);
    chat.SetUserList({{"Aldo", 1}, {"Bob", 1}, {"carl", 0}});
    Click(390, 105);
    for (const char* line :
         {"[CC General] Aldo: Welcome to General!", "[CC General] Bob: hi all",
          "Aldo pages you: You said: hello", "Left group.", "[CC General] carl: anyone trading?"})
      chat.AddMessage("", line);
    return chat;
  }
  void Draw() {
    BackSurface->ColorFill(nullptr, 0);
    Root().Draw(nullptr);  // the first frame switches the carets on
    Root().Draw(nullptr);
  }
};

TEST_F(ChatGolden, ChannelMode) {
  Filled();
  Type("hello");
  Draw();
  EXPECT_TRUE(ChatMatchesGolden("chat_channel_mode.png"));
}

TEST_F(ChatGolden, PageMode) {
  ChatterUI& chat = Filled();
  Click(87, 460);
  Click(390, 90);   // Aldo names the page
  Click(300, 460);  // the message line
  Type("hello there");
  ASSERT_EQ(chat.PageNameLine()->GetText(), "Aldo");
  Draw();
  EXPECT_TRUE(ChatMatchesGolden("chat_page_mode.png"));
}

TEST_F(ChatGolden, JoinPopup) {
  Filled();
  Click(100, 70);
  Type("Guild");
  Root().KeyPress(kTab, 0);
  Type("oak");
  Draw();
  EXPECT_TRUE(ChatMatchesGolden("chat_join_popup.png"));
}

TEST_F(ChatGolden, IgnoreListPopup) {
  ChatterUI& chat = Filled();
  for (const char* name : {"bob", "Carl", "Dora"}) chat.Ignored().insert(name);
  Click(340, 200);
  Click(270, 142);  // Carl chosen
  Click(320, 252);  // the name line
  Type("Eve");
  Draw();
  EXPECT_TRUE(ChatMatchesGolden("chat_ignore_popup.png"));
}

}  // namespace
