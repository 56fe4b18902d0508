// The main window's keys in the game: the chat line as the characters edit
// it, what Enter sends of it, and the keys the boxes, the help pages and the
// function keys take.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/loop/ChatLineSend.h"
#include "client/loop/GameKeys.h"
#include "client/loop/MainWindow.h"
#include "client/screens/LoginScreens.h"
#include "client/state/GameLoopState.h"
#include "core/ClientConfig.h"
#include "core/ScopedLock.h"
#include "graphics/HelpScreen.h"
#include "graphics/text/TextFont.h"
#include "platform/window/WindowMessages.h"
#include "tests/client/HandlerFixture.h"
#include "ui/GameArt.h"
#include "world/GameViewState.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

using namespace platform;
using testing_support::FromHex;

constexpr int32_t kOwnId = 1000001;
constexpr int32_t kOwnX = 1590;
constexpr int32_t kOwnY = 1606;
constexpr int32_t kTargetId = 0x00010001;

// In the game as "Ann" (id 1,000,001) at (1590, 1606), her chat colour
// 48830, shouts and pages allowed; GameTextFont on the fixed metrics with
// 12 pixels a character.
class GameKeysTest : public testing_support::HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    platform::FontDescription face;
    face.faceName = "Vellanque";
    face.height = 22;
    face.width = 12;
    font_ = std::make_unique<TextFont>(face);
    font_->Create();
    GameTextFont = font_.get();
    TheGameFlow().ScreenMode = kScreenInGame;
    TheGameFlow().InGameFlag = 1;
    ControlKeyDown = 0;
    ThePlayer.id = kOwnId;
    ThePlayer.SetCharacterName("Ann");
    ThePlayer.x = kOwnX;
    ThePlayer.y = kOwnY;
    TheClientConfig.ChatTextColour = 48830;
    TheClientConfig.Shout = 1;
    TheClientConfig.PagesAllowed = 1;
  }
  void TearDown() override {
    if (TheHelpScreen.IsShown()) TheHelpScreen.Close();
    GameTextFont = nullptr;
    ControlKeyDown = 0;
    HandlerFixture::TearDown();
  }

  static void Type(std::string_view text) {
    for (char c : text) (void)WndProc(0, WM_CHAR, static_cast<uint8_t>(c), 0);
  }
  static void Press(uint32_t key) {
    (void)WndProc(0, WM_KEYDOWN, key, 0);
    (void)WndProc(0, WM_KEYUP, key, 0);
  }
  static std::string Line() {
    const std::shared_ptr<const std::string> line = TheGameFlow().ChatLine.Get();
    return line ? *line : std::string();
  }
  // The payloads sent, each without its seal.
  std::vector<std::vector<uint8_t>> Sent() {
    std::vector<std::vector<uint8_t>> out;
    for (const std::vector<uint8_t>& bytes : SentPackets())
      out.emplace_back(bytes.begin() + 4, bytes.end());
    return out;
  }
  static std::vector<uint8_t> Hex(std::string_view spaced) {
    std::string digits;
    for (char c : spaced)
      if (c != ' ') digits += c;
    return FromHex(digits);
  }
  // A world object at (dx, dy) from the player, selected as the target.
  static void Target(int32_t dx, int32_t dy, bool withTile = true) {
    TheVisualObjectList.Lock(0);
    TheVisualObjectList.AddObject(kTargetId, 10, kOwnX + dx, kOwnY + dy, 0, 0, 0, 100);
    TheVisualObjectList.Unlock(0);
    CurrentTarget.Select(kTargetId, withTile ? kOwnX + dx : 0, withTile ? kOwnY + dy : 0, 0);
  }

  std::unique_ptr<TextFont> font_;
};

TEST_F(GameKeysTest, TheTypedCharactersEditTheLineBeforeItsCursor) {
  struct Case {
    const char* name;
    std::string typed;
    std::string line;
  };
  const Case cases[] = {
      {"a letter on an empty line", "a", "a."}, {"two", "ab", "ab."},
      {"Backspace after one", "a\b", ""},       {"Backspace after two", "ab\b", "a."},
      {"Backspace on an empty line", "\b", ""}, {"a first blank", " ", ""},
      {"a blank after a letter", "a ", "a ."},  {"Escape", "ab\x1B", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheGameFlow().ChatLine.Free();
    Type(c.typed);
    EXPECT_EQ(Line(), c.line);
  }
  EXPECT_TRUE(SentPackets().empty());
}

// 12 pixels a character: with 49 typed the line and its cursor are 600
// wide, one more reaches 612 (taken), the next would reach 624 (dropped).
TEST_F(GameKeysTest, ACharacterThatWouldMakeTheLine624PixelsWideIsDropped) {
  Type(std::string(49, 'x'));
  ASSERT_EQ(Line(), std::string(49, 'x') + ".");
  Type("y");
  EXPECT_EQ(Line(), std::string(49, 'x') + "y.");
  Type("z");
  EXPECT_EQ(Line(), std::string(49, 'x') + "y.");
  Type("\b");
  EXPECT_EQ(Line(), std::string(49, 'x') + ".");
}

TEST_F(GameKeysTest, F9RecallsTheLastLineSentIntoAnEmptyLineOnly) {
  Press(vk::kF1 + 8);
  EXPECT_EQ(Line(), ".");  // nothing sent yet: the cursor alone
  Type("\x1B");
  Type("hi\r");
  EXPECT_EQ(Line(), "");
  EXPECT_EQ(LastChatLine, "hi");
  Press(vk::kF1 + 8);
  EXPECT_EQ(Line(), "hi.");
  Press(vk::kF1 + 7);  // F8 empties it
  EXPECT_EQ(Line(), "");
  Type("o");
  Press(vk::kF1 + 8);
  EXPECT_EQ(Line(), "o.");
}

TEST_F(GameKeysTest, EnterSendsTheLineBySpeechShoutPageOrTalk) {
  struct Case {
    const char* name;
    std::string typed;
    int target;  // 0 none, 1 at (+2, 0) with its tile, 2 present with the tile (0, 0)
    std::string sent;
  };
  const Case cases[] = {
      {"speech", "hi", 0, "00 1B 00 0F 42 41 00 00 00 BE BE 00 02 68 69"},
      {"a shout", ":yo", 0, "00 1C 00 03 41 6E 6E 00 00 BE BE 00 02 79 6F"},
      {"an empty shout", ":", 0, "00 1C 00 03 41 6E 6E 00 00 BE BE 00 00"},
      {"a page", "/Bob hi", 0, "00 1D 00 03 42 6F 62 00 03 20 68 69"},
      {"a quoted name", "/\"Bo b\" x", 0, "00 1D 00 04 42 6F 20 62 00 02 20 78"},
      {"an unclosed quote", "/\"Bo b", 0, "00 1D 00 04 42 6F 20 62 00 01 20"},
      {"a name alone", "/Bob", 0, "00 1D 00 03 42 6F 62 00 01 20"},
      {"a talk to the target", "yo", 1, "00 1E 06 38 06 46 00 01 00 01 06 00 00 BE BE 00 02 79 6F"},
      {"a shout beside a target", ":yo", 1, "00 1C 00 03 41 6E 6E 00 00 BE BE 00 02 79 6F"},
      {"a target without a tile", "yo", 2, "00 1B 00 0F 42 41 00 00 00 BE BE 00 02 79 6F"},
      {"an empty line", "", 0, "00 1B 00 0F 42 41 00 00 00 BE BE 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetSent();
    if (c.target != 0) Target(2, 0, c.target == 1);
    TalkTextNextOffset = 5;
    Type(c.typed + "\r");
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], Hex(c.sent));
    EXPECT_EQ(Line(), "");
    // A talk shows the target's text from its start again.
    EXPECT_EQ(TalkTextNextOffset.load(), c.target == 1 && c.typed == "yo" ? 0 : 5);
    CurrentTarget.Forget();
    TheVisualObjectList.Lock(0);
    TheVisualObjectList.RemoveAll();
    TheVisualObjectList.Unlock(0);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(GameKeysTest, AnEmptyLineAsksTheTargetForItsNextText) {
  Target(2, 0);
  TalkTextNextOffset = 7;
  Type("\r");
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0], Hex("00 22 00 01 00 01 00 07"));
  // A target that left the world list: the line is said.
  ForgetSent();
  TheVisualObjectList.Lock(0);
  TheVisualObjectList.RemoveAll();
  TheVisualObjectList.Unlock(0);
  Type("\r");
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0], Hex("00 1B 00 0F 42 41 00 00 00 BE BE 00 00"));
}

TEST_F(GameKeysTest, AShoutOrAPageTheSettingsForbidIsNotSent) {
  TheClientConfig.Shout = 0;
  Type(":yo\r");
  TheClientConfig.PagesAllowed = 0;
  Type("/Bob hi\r");
  EXPECT_TRUE(SentPackets().empty());
  EXPECT_EQ(Messages(), (std::vector<Message>{
                            {"Shouts are off: the options (Escape) turn them on.", 0xFFFFFF, 0},
                            {"Pages are off: the options (Escape) turn them on.", 0xFFFFFF, 0}}));
  EXPECT_EQ(Line(), "");
  EXPECT_EQ(LastChatLine, "/Bob hi");
}

// Escape, the paging keys, the arrows and the keypad digits go to the
// widget tree and the box framework at their key down, so their characters
// are never typed; the box framework's answer is kept for the walking.
TEST_F(GameKeysTest, TheBoxKeysGoToTheBoxesAndTheirCharactersAreNotTyped) {
  boxes.boxTakesKeys = 1;
  Type("ab");
  const uint32_t keys[] = {vk::kEscape, vk::kPrior, vk::kNext,  vk::kEnd, vk::kHome,
                           vk::kLeft,   vk::kUp,    vk::kRight, vk::kDown};
  for (uint32_t key : keys) {
    SCOPED_TRACE(key);
    TheGameFlow().BoxTookKeyFlag = 0;
    (void)WndProc(0, WM_KEYDOWN, key, 0);
    EXPECT_EQ(TheGameFlow().BoxTookKeyFlag.load(), 1);
    (void)WndProc(0, WM_CHAR, key == vk::kEscape ? 27 : key, 0);
    EXPECT_EQ(Line(), "ab.");
  }
  for (uint32_t digit = 0; digit <= 9; ++digit) {
    SCOPED_TRACE(digit);
    (void)WndProc(0, WM_KEYDOWN, vk::kNumpad0 + digit, 0);
    (void)WndProc(0, WM_CHAR, '0' + digit, 0);
    EXPECT_EQ(Line(), "ab.");
  }
  const std::vector<std::string> calls = boxes.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "BoxKeyDown 27"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "BoxKeyDown 97"), 1);  // keypad 1
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "BoxKeyDown 96"), 0);  // keypad 0
  // A digit of the main keys is typed, and the root got each character.
  (void)WndProc(0, WM_KEYDOWN, '1', 0);
  Type("1");
  EXPECT_EQ(Line(), "ab1.");
  EXPECT_EQ(boxes.Calls().back(), "RootKeyPress 49");
}

// Escape closes the box in front: the widget tree's boxes when one shows,
// else the framework's. The tree gets no other key down: it takes keys as
// characters.
TEST_F(GameKeysTest, EscapeGoesToTheFrameworkOnlyWhenNoBoxOfTheTreeShowed) {
  const struct {
    uint32_t key;
    bool treeBoxShown;
    std::vector<std::string> calls;
  } cases[] = {
      {vk::kEscape, true, {"RootEscape"}},
      {vk::kEscape, false, {"RootEscape", "BoxKeyDown 27"}},
      {vk::kLeft, true, {"BoxKeyDown 37"}},
      {vk::kHome, true, {"BoxKeyDown 36"}},
      {vk::kNumpad0 + 1, true, {"BoxKeyDown 97"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    boxes.treeBoxShown = c.treeBoxShown;
    boxes.boxTakesKeys = 1;
    const size_t before = boxes.Calls().size();
    (void)WndProc(0, WM_KEYDOWN, c.key, 0);
    const std::vector<std::string> calls = boxes.Calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + std::ptrdiff_t(before), calls.end()),
              c.calls);
    // Walking waits only for a key a framework box took.
    EXPECT_EQ(TheGameFlow().BoxTookKeyFlag.load(),
              c.calls.back().rfind("BoxKeyDown", 0) == 0 ? 1 : 0);
    (void)WndProc(0, WM_KEYUP, c.key, 0);
  }
}

// What is typed into a modal popup (a channel's password) is the popup's
// alone: the chat line neither shows it nor sends it with Enter.
TEST_F(GameKeysTest, WhileAPopupHoldsTheKeysTheCharactersAreItsAlone) {
  Type("ab");
  boxes.popupHoldsKeys = true;
  Type("oak\t\r");
  EXPECT_EQ(Line(), "ab.");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(boxes.Calls().back(), "RootKeyPress 13");
  boxes.popupHoldsKeys = false;
  Type("c\r");
  EXPECT_EQ(
      Sent(),
      (std::vector<std::vector<uint8_t>>{Hex("00 1B 00 0F 42 41 00 00 00 BE BE 00 03 61 62 63")}));
}

TEST_F(GameKeysTest, WhileTheHelpPagesShowTheBoxKeysOnlyCloseThem) {
  Type("ab");
  for (uint32_t key : {vk::kLeft, vk::kUp, vk::kRight, vk::kDown, vk::kNumpad0 + 5}) {
    SCOPED_TRACE(key);
    TheHelpScreen.Open();
    const size_t before = boxes.Calls().size();
    (void)WndProc(0, WM_KEYDOWN, key, 0);
    EXPECT_FALSE(TheHelpScreen.IsShown());
    EXPECT_EQ(boxes.Calls().size(), before);
  }
  // Escape that closed them is typed: it empties the line.
  TheHelpScreen.Open();
  (void)WndProc(0, WM_KEYDOWN, vk::kEscape, 0);
  (void)WndProc(0, WM_CHAR, 27, 0);
  EXPECT_FALSE(TheHelpScreen.IsShown());
  EXPECT_EQ(Line(), "");
  Press(vk::kF1);
  EXPECT_TRUE(TheHelpScreen.IsShown());
}

TEST_F(GameKeysTest, TheFunctionKeysAskTheServerAndCastAgain) {
  Press(vk::kF1 + 1);
  Press(vk::kF1 + 2);
  Press(vk::kF1 + 3);
  EXPECT_EQ(Sent(), (std::vector<std::vector<uint8_t>>{Hex("00 48 00 F1"), Hex("00 48 00 F0"),
                                                       Hex("00 48 00 F4")}));
  Press(vk::kF1 + 4);
  Press(vk::kF1 + 6);  // F7 twice: a sample, then its trace
  Press(vk::kF1 + 6);
  EXPECT_EQ(boxes.Calls(), std::vector<std::string>{"CastQuickSpell"});
  EXPECT_EQ(Sent().size(), 3u);
}

void Shortcut(uintptr_t data) {
  *reinterpret_cast<int*>(data) += 1;
}

// Ctrl goes down and up with the spellbook's target highlight; with it held
// the shortcuts run and no character is typed; every key down waits 50 ms.
TEST_F(GameKeysTest, CtrlHighlightsTheSpellTargetsAndRunsTheShortcuts) {
  int ran = 0;
  TheClientConfig.Hotkeys.Add('I', 1, &Shortcut, reinterpret_cast<uintptr_t>(&ran));
  (void)WndProc(0, WM_KEYDOWN, vk::kControl, 0);
  (void)WndProc(0, WM_KEYDOWN, 'I', 0);
  (void)WndProc(0, WM_CHAR, 'i', 0);
  (void)WndProc(0, WM_KEYUP, vk::kControl, 0);
  (void)WndProc(0, WM_KEYDOWN, 'I', 0);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(Line(), "");
  EXPECT_EQ(boxes.Calls(),
            (std::vector<std::string>{"HighlightSpellTargets", "EndSpellTargetHighlight"}));
  EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>(3, 50)));
}

// With Ctrl held, only a letter's own key in the entered world runs its
// shortcut: not the function key or keypad digit whose code lower-cases to
// that letter (F5 is "t", keypad 1 "a"), and nothing in the screens or
// while the entry is awaited.
TEST_F(GameKeysTest, OnlyALettersKeyInTheWorldRunsItsShortcut) {
  int chat = 0, sheet = 0;
  TheClientConfig.Hotkeys.Add('T', 1, &Shortcut, reinterpret_cast<uintptr_t>(&chat));
  TheClientConfig.Hotkeys.Add('A', 1, &Shortcut, reinterpret_cast<uintptr_t>(&sheet));
  const struct {
    int32_t mode;
    uint8_t inGame;
    uint32_t key;
    int chat, sheet;  // runs
  } cases[] = {
      {kScreenInGame, 1, 'T', 1, 0},         {kScreenInGame, 1, 'A', 0, 1},
      {kScreenInGame, 1, vk::kF1 + 4, 0, 0}, {kScreenInGame, 1, vk::kNumpad0 + 1, 0, 0},
      {kScreenInGame, 0, 'T', 0, 0},         {kScreenMenu, 0, 'T', 0, 0},
      {kScreenList, 0, 'A', 0, 0},           {kScreenNameEntry, 0, 'T', 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key);
    chat = sheet = 0;
    TheGameFlow().ScreenMode = c.mode;
    TheGameFlow().InGameFlag = c.inGame;
    (void)WndProc(0, WM_KEYDOWN, vk::kControl, 0);
    Press(c.key);
    (void)WndProc(0, WM_KEYUP, vk::kControl, 0);
    EXPECT_EQ(chat, c.chat);
    EXPECT_EQ(sheet, c.sheet);
  }
}

// Before the game was entered, and outside the game, nothing is typed.
TEST_F(GameKeysTest, NoLineIsTypedBeforeTheGame) {
  TheGameFlow().InGameFlag = 0;
  Type("ab\r");
  TheGameFlow().ScreenMode = kScreenList;
  TheGameFlow().InGameFlag = 1;
  Type("cd");
  EXPECT_EQ(Line(), "");
  EXPECT_TRUE(SentPackets().empty());
  TheGameFlow().ScreenMode = kScreenInGame;
  Type("ef");
  EXPECT_EQ(Line(), "ef.");
}

TEST(PageLine, TheNameEndsAtABlankOrAtItsClosingQuote) {
  struct Case {
    std::string_view text;
    PageLine page;
  };
  const Case cases[] = {
      {"Bob hi", {"Bob", " hi"}},
      {"Bob  two", {"Bob", "  two"}},
      {"\"Bo b\" x", {"Bo b", " x"}},
      {"\"Bo b\"x", {"Bo b", "x"}},
      {"Bob", {"Bob", " "}},
      {"\"Bo b", {"Bo b", " "}},
      {"", {"", " "}},
      {" hi", {"", " hi"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePageLine(c.text), c.page) << c.text;
}

}  // namespace
