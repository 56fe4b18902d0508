// The chat box's keys by mode and focus, and the mode cycle.
#include <gtest/gtest.h>

#include <string>

#include "tests/boxes/ChatFixture.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/EditUI.h"
#include "ui/widgets/GraphUI.h"
#include "ui/widgets/ListUI.h"

namespace {

using namespace testing_support;
using namespace std::string_literals;

constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

// The helpers call the box's own widgets instead of going through the root, to bring a new box
// quickly to the state a case needs.
class ChatterKeys : public ChatBox {
 protected:
  // Presses the visible mode button until the mode is reached.
  static void ToMode(ChatterUI& chat, int mode) {
    // Each press moves on one mode, from channel to page to speak and back to channel, so two
    // presses at most are needed.
    while (chat.GetMode() != mode) {
      for (ButtonUI* b : {chat.ChannelModeButton(), chat.PageModeButton(), chat.SpeakModeButton()})
        if (b->IsVisible()) {
          b->LeftMouseUp(0, 0);
          // A press makes the next button visible, so going on with this loop would press that one
          // too. From channel mode one pass would press all three and end in channel mode again,
          // and the outer loop would never finish.
          break;
        }
    }
  }
  // The channel list's first row clicked: it becomes the current channel.
  static void ChooseChannel(ChatterUI& chat, const std::string& name) {
    chat.SetChannelList({{name, 1}});
    chat.ChannelList()->OnClickAt(150, 90);
    ASSERT_EQ(chat.GetCurrentChannel(), name);
  }
};

// Each row sets up a box, presses one key and checks the packets, both lines and the focus. Enter
// on the message line empties it even when nothing is sent, as without a channel or in speak mode,
// while Enter or Tab on the page name only moves the focus.
TEST_F(ChatterKeys, EachKeyDoesWhatTheModeAndTheFocusSay) {
  enum Focus { kMessageLine, kPageNameLine };
  struct Case {
    const char* name;
    int mode;
    Focus focus;
    const char* channel;  // made current first, when not empty
    const char* pageName;
    const char* message;
    int key;
    std::vector<std::string> sent;
    const char* messageAfter;
    const char* pageNameAfter;
    Focus focusAfter;
  };
  // The packets hold a two-byte type and then each text after its two-byte length, so "General"
  // follows 0x07. In the page to Bob the B is written \x42, because a B straight after \x03 would
  // be read as part of that escape.
  const Case cases[] = {
      {"channel message",
       ChatterUI::kChannelMode,
       kMessageLine,
       "General",
       "",
       "hi",
       kEnter,
       {"\x00\x31\x00\x07General\x00\x02hi"s},
       "",
       "",
       kMessageLine},
      {"no channel",
       ChatterUI::kChannelMode,
       kMessageLine,
       "",
       "",
       "hi",
       kEnter,
       {},
       "",
       "",
       kMessageLine},
      {"no text",
       ChatterUI::kChannelMode,
       kMessageLine,
       "General",
       "",
       "",
       kEnter,
       {},
       "",
       "",
       kMessageLine},
      {"a typed key",
       ChatterUI::kChannelMode,
       kMessageLine,
       "General",
       "",
       "hi",
       '!',
       {},
       "hi!",
       "",
       kMessageLine},
      {"Enter on the page name",
       ChatterUI::kPageMode,
       kPageNameLine,
       "",
       "Bob",
       "hi",
       kEnter,
       {},
       "hi",
       "Bob",
       kMessageLine},
      {"Tab on the page name",
       ChatterUI::kPageMode,
       kPageNameLine,
       "",
       "Bob",
       "hi",
       kTab,
       {},
       "hi",
       "Bob",
       kMessageLine},
      {"typing the page name",
       ChatterUI::kPageMode,
       kPageNameLine,
       "",
       "Bob",
       "hi",
       'y',
       {},
       "hi",
       "Boby",
       kPageNameLine},
      {"page to nobody",
       ChatterUI::kPageMode,
       kMessageLine,
       "",
       "",
       "hi",
       kEnter,
       {"\x00\x1D\x00\x00\x00\x02hi"s},
       "",
       "",
       kMessageLine},
      {"page",
       ChatterUI::kPageMode,
       kMessageLine,
       "",
       "Bob",
       "hi",
       kEnter,
       {"\x00\x1D\x00\x03\x42ob\x00\x02hi"s},
       "",
       "Bob",
       kMessageLine},
      {"speak mode",
       ChatterUI::kSpeakMode,
       kMessageLine,
       "General",
       "",
       "hi",
       kEnter,
       {},
       "",
       "",
       kMessageLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new box for each row, so that no mode, channel or text carries over from the row before.
    ChatterUI& chat = Rebuild();
    chat.Toggle();
    if (*c.channel) ChooseChannel(chat, c.channel);
    ToMode(chat, c.mode);
    chat.PageNameLine()->SetText(c.pageName);
    chat.MessageLine()->SetText(c.message);
    EditUI* focus = c.focus == kPageNameLine ? chat.PageNameLine() : chat.MessageLine();
    // The frame is read after the mode is set because the message line moves in page mode; two
    // pixels in from its corner is inside the line.
    chat.LeftMouseDown(focus->GetFrame().left + 2, focus->GetFrame().top + 2);
    ASSERT_EQ(chat.GetFocusedChild(), focus);
    // Drops what building the box, showing it and choosing the channel have sent, leaving only
    // what the key sends.
    ClearSent();

    EXPECT_TRUE(chat.KeyPress(c.key, 0));
    EXPECT_EQ(SentBytes(), c.sent);
    EXPECT_EQ(chat.MessageLine()->GetText(), c.messageAfter);
    EXPECT_EQ(chat.PageNameLine()->GetText(), c.pageNameAfter);
    EXPECT_EQ(chat.GetFocusedChild(),
              c.focusAfter == kPageNameLine ? chat.PageNameLine() : chat.MessageLine());
    EXPECT_TRUE(chat.IsVisible());

    // Escape hides the box whatever the mode and the focus.
    EXPECT_TRUE(chat.KeyPress(kEscape, 0));
    EXPECT_FALSE(chat.IsVisible());
    // The same packets as before: Escape has sent nothing more.
    EXPECT_EQ(SentBytes(), c.sent);
  }
}

// The box starts in channel mode, so the first click leads to page mode. The fourth step repeats
// the first to show that the cycle closes.
TEST_F(ChatterKeys, TheModeButtonsCycleAndOnlyTheCurrentOneShows) {
  ChatterUI& chat = Chat();
  chat.Toggle();
  struct Step {
    int mode;
    ButtonUI* shown;
    int lineLeft;
  };
  const Step steps[] = {
      {ChatterUI::kPageMode, chat.PageModeButton(), 239},
      {ChatterUI::kSpeakMode, chat.SpeakModeButton(), 106},
      {ChatterUI::kChannelMode, chat.ChannelModeButton(), 106},
      {ChatterUI::kPageMode, chat.PageModeButton(), 239},
  };
  EXPECT_EQ(chat.MessageLine()->GetFrame().left, 106);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mode);
    // The three buttons share one place, so the same point works in every mode. Click also moves
    // the clock on 300 ms each time, which keeps the presses apart as single clicks.
    Click(87, 460);  // the one visible mode button, through the root
    EXPECT_EQ(chat.GetMode(), s.mode);
    for (ButtonUI* b : {chat.ChannelModeButton(), chat.PageModeButton(), chat.SpeakModeButton()})
      EXPECT_EQ(b->IsVisible(), b == s.shown);
    const bool paging = s.mode == ChatterUI::kPageMode;
    EXPECT_EQ(chat.PageNameLine()->IsVisible(), paging);
    EXPECT_EQ(chat.PageNamePicture()->IsVisible(), paging);
    // Only the left edge moves: in page mode the line shrinks from 520 to 387 pixels wide to make
    // room for the page name.
    EXPECT_EQ(chat.MessageLine()->GetFrame(), (platform::Rect{s.lineLeft, 451, 626, 469}));
  }
  // Only the pages setting, told as the box is built, and the toggle's
  // channel-list request.
  EXPECT_EQ(SentBytes(), (std::vector{"\x00\x59\x01"s, "\x00\x4B"s}));
}

}  // namespace
