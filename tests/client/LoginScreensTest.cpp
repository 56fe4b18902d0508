// The login and character screens pass by pass: the fades, the menu, the
// character list with its delete confirmation, the silence watch and the
// play that hands the character to the maintenance thread.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "client/loop/MainWindow.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/ScalePalette.h"
#include "net/ClientPackets.h"
#include "platform/video/VideoPalette.h"
#include "tests/client/LoginScreensFixture.h"
#include "tests/support/demo/DemoFiles.h"
#include "tools/LanguageTextWriter.h"
#include "world/VisualObjectList.h"

namespace {

using testing_support::LoginScreensFixture;
using Slot = LoginScreens::Slot;

using LoginScreensPassTest = LoginScreensFixture;

// Drives the login screens one pass at a time and checks the screen mode, brightness, palette,
// slots and sent packets after each step. Input is left in globals or queues (a key in LastKey, a
// click, a delivered packet) and must be there before the pass that is to read it. SetUp of the
// screens comes first, and a mode set before it decides where they start. Scaled and SamePalette
// check a fade by comparing the display's palette with a source palette scaled to the expected
// percentage.
std::array<platform::PaletteEntry, platform::kPaletteSize> Scaled(const platform::PaletteEntry* p,
                                                                  int percent) {
  std::array<platform::PaletteEntry, platform::kPaletteSize> out{};
  ScalePalette(out.data(), p, percent, percent, percent, 0);
  return out;
}
// Compares the three colours only, so entries that differ just in their flags count as the same.
bool SamePalette(const std::array<platform::PaletteEntry, platform::kPaletteSize>& a,
                 const std::array<platform::PaletteEntry, platform::kPaletteSize>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue) return false;
  return true;
}

TEST_F(LoginScreensPassTest, TheSplashTheTitleAndTheFirstMenuFadeTakeTheirPasses) {
  screens_.SetUp();
  EXPECT_EQ(CursorImageIndex.load(), 14);
  // PassUntil returns the number of the first pass after which the condition holds, so fifty
  // passes end still on the splash and the 51st leaves it.
  EXPECT_EQ(PassUntil([] { return TheGameFlow().ScreenMode.load() != kScreenSplash; }), 51);
  EXPECT_EQ(screens_.Brightness(), 100);

  // The splash fades out 5 a pass; the title's palette comes in at 0.
  std::vector<int> seen;
  // The condition runs once after each pass, so it doubles as a recorder: one brightness per pass,
  // the last taken when the fade reports done.
  ASSERT_GT(PassUntil([&] {
              seen.push_back(screens_.Brightness());
              return screens_.FadeDone();
            }),
            0);
  EXPECT_EQ(seen.front(), 95);
  // From 95 down to 10 in steps of 5 is 18 passes. The 19th ends the fade and shows 0 where 5
  // would have followed.
  EXPECT_EQ(seen[seen.size() - 2], 10);
  EXPECT_EQ(seen.back(), 0);
  EXPECT_TRUE(SamePalette(DisplayPalette(), Scaled(OptionPalette.GetPalette(), 0)));
  EXPECT_EQ(PassUntil([] { return TheGameFlow().ScreenMode.load() == kScreenMenu; }), 101);

  // The menu's first entry fades from the title to "PMenu", and a key
  // pressed meanwhile waits for the full brightness.
  LastKey = K(3);
  EXPECT_EQ(PassUntil([&] { return screens_.FadeDone(); }), 20);
  // 1024 bytes are the 256 palette entries of four bytes each.
  EXPECT_EQ(std::memcmp(ThePaletteFader.GetGamePalette().data(), MenuPalette.GetPalette(), 1024),
            0);
  EXPECT_EQ(PassUntil([&] { return screens_.Brightness() == 50; }), 10);
  EXPECT_TRUE(SamePalette(DisplayPalette(), Scaled(MenuPalette.GetPalette(), 50)));
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenMenu);
  // The key is still there at half brightness. The pass that brings the brightness to 100 is also
  // the one that acts on it and clears it.
  EXPECT_EQ(LastKey.load(), K(3));
  EXPECT_EQ(PassUntil([] { return TheGameFlow().ScreenMode.load() == kScreenIntro; }), 10);
  EXPECT_EQ(screens_.Brightness(), 100);
  EXPECT_EQ(LastKey.load(), 0);

  // The intro and the way back keep the fade done.
  ASSERT_TRUE(screens_.Pass());
  EXPECT_GE(screens_.Brightness(), 100);
  LastKey = 27;
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenMenu);
  ASSERT_TRUE(screens_.Pass());
  EXPECT_TRUE(screens_.FadeDone());
  EXPECT_GE(screens_.Brightness(), 100);
}

TEST_F(LoginScreensPassTest, AKeyOrAClickSkipsTheSplashAndTheShownTitle) {
  screens_.SetUp();
  // The splash reads the mouse at its flip and drops what it finds: a click
  // before it is lost, one after it counts.
  Click(300, 300);
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenSplash);
  // The click is made from inside the pass, during its 15 ms sleep, which comes after the flip has
  // read and dropped the earlier input.
  clock_.OnSleep([this](uint32_t ms) {
    if (ms == 15) Click(300, 300);
  });
  ASSERT_TRUE(screens_.Pass());
  // Without this, the 15 ms sleep of later passes would go on making clicks.
  clock_.OnSleep(nullptr);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenTitle);
  EXPECT_FALSE(screens_.FadeDone());
  // On the title nothing acts before its fade-in is whole.
  LastKey = 'x';
  // 19 passes fade the splash out and 20 bring the title from 0 to 100 at 5 a pass, 19 + 20 = 39.
  // The waiting key acts on the last of them.
  ASSERT_EQ(PassUntil([&] { return TheGameFlow().ScreenMode.load() == kScreenMenu; }), 39);
  EXPECT_EQ(LastKey.load(), 0);
}

TEST_F(LoginScreensPassTest, TheMenuOpensTheIntroTheCreditsTheListAndQuits) {
  screens_.SetUp();
  ShowMenu();
  LastKey = K(3);
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenIntro);
  ASSERT_TRUE(screens_.Pass());
  // The first line at 479, then a pixel higher a pass.
  EXPECT_EQ(screens_.Scroll() / 2, 479);
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(screens_.Scroll() / 2, 478);
  LastKey = 'z';
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenMenu);

  LastKey = K(5);
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenCredits);
  EXPECT_EQ(screens_.Scroll(), LoginScreens::kScrollStart);
  Click(10, 10);
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenMenu);

  // Empties the record of sent packets, so the check below sees only what Enter sends.
  TakeSent();
  LastKey = 13;
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenList);
  EXPECT_EQ(Sent(), Payloads({"001a"}));
  LastKey = 27;
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenMenu);

  Click(300, 420);  // Quit's row
  EXPECT_FALSE(screens_.Pass());
  EXPECT_TRUE(ClosePosted());
  // Pass returns false both when the player quits and when a character is played. The mode tells
  // the two apart.
  EXPECT_NE(TheGameFlow().ScreenMode.load(), kScreenInGame);
}

TEST_F(LoginScreensPassTest, EscapeOnTheMenuClosesTheWindow) {
  screens_.SetUp();
  ShowMenu();
  LastKey = 27;
  EXPECT_FALSE(screens_.Pass());
  EXPECT_TRUE(ClosePosted());
  EXPECT_EQ(LastKey.load(), 0);
}

// The list answer as the slots keep it.
class CharacterListTest : public LoginScreensFixture {
 protected:
  // Leaves the screens on the list with no characters yet and the list request already taken from
  // the sent packets. Tests call it before ListArrives, and what they later find in Sent is their
  // own.
  void OpenList() {
    screens_.SetUp();
    ShowMenu();
    LastKey = 13;
    ASSERT_TRUE(screens_.Pass());
    ASSERT_EQ(TheGameFlow().ScreenMode.load(), kScreenList);
    TakeSent();
  }
  // Puts the answer in the login queue and runs the one pass that reads it.
  void ListArrives(std::vector<login_packets::CharacterEntry> characters) {
    DeliverList(std::move(characters));
    ASSERT_TRUE(screens_.Pass());
  }
};

TEST_F(CharacterListTest, NamesAreSortedByByteAndTheCreateRowFollowsTheCount) {
  struct Case {
    const char* name;
    std::vector<login_packets::CharacterEntry> list;
    std::vector<std::string> shown;
    int createRow;
    uint8_t canCreate;
  };
  // Byte order puts capitals before small letters, so "bram" comes last. Rows are 40 pixels high
  // from y 300, which puts the create row at 300 + 40 = 340 after one character and at 380 after
  // two. With three the slots are full, and both the row and canCreate are 0.
  const Case cases[] = {
      {"three", {{"bram", 1, 4}, {"Ada", 2, 9}, {"Cy", 3, 1}}, {"Ada", "Cy", "bram"}, 0, 0},
      {"one", {{"Ada", 2, 9}}, {"Ada", "", ""}, 340, 1},
      {"two", {{"Cy", 3, 1}, {"Ada", 2, 9}}, {"Ada", "Cy", ""}, 380, 1},
  };
  OpenList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each answer replaces the one before: the single name that follows the three leaves the other
    // two slots empty.
    ListArrives(c.list);
    EXPECT_EQ(Names(screens_), c.shown);
    EXPECT_EQ(screens_.CreateRowY(), c.createRow);
    EXPECT_EQ(canCreate.load(), c.canCreate);
  }
  // Three characters: the selection wraps over the three.
  std::vector<int> selections;
  ListArrives({{"bram", 1, 4}, {"Ada", 2, 9}, {"Cy", 3, 1}});
  // Up from row 0 wraps to 2, then down wraps to 0 and goes on to 1 and 2.
  for (uint8_t key : {kKeyArrowUp, kKeyArrowDown, kKeyArrowDown, kKeyArrowDown}) {
    LastKey = key;
    ASSERT_TRUE(screens_.Pass());
    selections.push_back(screens_.Selection());
  }
  EXPECT_EQ(selections, (std::vector<int>{2, 0, 1, 2}));
}

TEST_F(CharacterListTest, AnEmptyListStartsCreationOnTheListAndIsAnErrorElsewhere) {
  OpenList();
  ListArrives({});
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenNameEntry);

  // The same empty answer is now read on another screen. The mode is set by hand, so no key or
  // list request comes between.
  TheGameFlow().ScreenMode = kScreenMenu;
  DeliverList({});
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenError);
  EXPECT_STREQ(TheWarningBox.FirstLine(), TheLanguageText.GetText(103).c_str());
  EXPECT_STREQ(TheWarningBox.SecondLine(), "");
  LastKey = 'a';
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenMenu);
}

TEST_F(CharacterListTest, ALongListKeepsThreeCutNamesAndAShortOneIsDropped) {
  OpenList();
  std::vector<login_packets::CharacterEntry> five;
  // The names arrive as e, d, c, b, a. Keeping the first three and then sorting gives c, d, e,
  // whereas sorting first would have kept a, b, c.
  for (char c : std::string("edcba")) five.push_back({std::string(120, c), 5, 1});
  ListArrives(five);
  // The first three records, each cut to 99 bytes, sorted.
  EXPECT_EQ(Names(screens_), (std::vector<std::string>{std::string(99, 'c'), std::string(99, 'd'),
                                                       std::string(99, 'e')}));
  // The packet after it is still read.
  Deliver(BuildPacket(login_packets::KeepAlive{}));
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(Sent(), Payloads({"000a"}));

  // Three records claimed, two present: dropped, the slots as they were.
  MVNPacket cut;
  for (uint8_t b : {0x00, 0x1A, 0x03, 0x00, 0x01, 0x41, 0x00, 0x05, 0x00, 0x01, 0x00, 0x01, 0x42,
                    0x00, 0x05, 0x00, 0x01})
    cut.AddByte(b);
  Deliver(cut);
  ASSERT_TRUE(screens_.Pass());
  // The first name is still the one from the long list, so nothing of the cut packet reached the
  // slots.
  EXPECT_EQ(Names(screens_)[0], std::string(99, 'c'));
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenList);
}

TEST_F(CharacterListTest, AClickSelectsASecondOrADoubleClickPlaysAndADigitPlaysNextPass) {
  OpenList();
  ListArrives({{"Ada", 2, 9}, {"Cy", 3, 1}});
  Click(100, 350);  // Cy's row
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(screens_.Selection(), 1);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenList);
  Click(100, 300, true);  // a double click on Ada's row plays her at once
  EXPECT_FALSE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenInGame);
  ASSERT_TRUE(TheGameFlow().EnterName.Get());
  EXPECT_EQ(*TheGameFlow().EnterName.Get(), "Ada");
}

TEST_F(CharacterListTest, TheSecondClickOnTheSelectedRowPlaysIt) {
  OpenList();
  ListArrives({{"Ada", 2, 9}, {"Cy", 3, 1}});
  Click(200, 380);  // Cy's row, right of the create row below it
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(screens_.Selection(), 1);
  Click(100, 340);  // the edge of two rows is the first one's
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(screens_.Selection(), 0);
  // Click first moves the clock past the double-click time, so this single click plays Ada because
  // her row is already selected, not as half of a double click.
  Click(100, 320);
  EXPECT_FALSE(screens_.Pass());
  EXPECT_EQ(*TheGameFlow().EnterName.Get(), "Ada");
}

TEST_F(CharacterListTest, TwoSelectsAndPlaysOnTheNextPass) {
  OpenList();
  ListArrives({{"Ada", 2, 9}, {"Cy", 3, 1}});
  // The first pass only moves the selection and leaves the digit in LastKey. The next pass finds
  // it again with that row selected, plays the character and clears the key.
  LastKey = '2';
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(screens_.Selection(), 1);
  EXPECT_EQ(LastKey.load(), '2');
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenList);
  EXPECT_FALSE(screens_.Pass());
  EXPECT_EQ(*TheGameFlow().EnterName.Get(), "Cy");
  EXPECT_EQ(LastKey.load(), 0);
}

TEST_F(CharacterListTest, EnterWhileDownloadingPlaysOnceTheListArrives) {
  OpenList();
  // With no list yet there is nothing to play, so the passes leave the key where it is. The pass
  // that reads the list then acts on it at once.
  LastKey = 13;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(LastKey.load(), 13);
  DeliverList({{"Ada", 2, 9}});
  EXPECT_FALSE(screens_.Pass());
  EXPECT_EQ(*TheGameFlow().EnterName.Get(), "Ada");
}

TEST_F(CharacterListTest, DeleteSendsTheNameThenAsksForTheListAgain) {
  OpenList();
  ListArrives({{"Cy", 3, 1}, {"Ada", 2, 9}});
  LastKey = K(7);
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenDelete);
  LastKey = 27;
  ASSERT_TRUE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenList);
  EXPECT_TRUE(Sent().empty());

  LastKey = K(7);
  ASSERT_TRUE(screens_.Pass());
  // Remembers how many sleeps came before, so that only those of the confirming pass are compared
  // below.
  const size_t sleepsBefore = clock_.Sleeps().size();
  LastKey = K(25);
  ASSERT_TRUE(screens_.Pass());
  // Both packets leave in the same pass, the deletion first, so the list asked for is the one
  // after it.
  EXPECT_EQ(Sent(), Payloads({"000f03416461", "001a"}));
  const std::vector<uint32_t> sleeps = clock_.Sleeps();
  EXPECT_EQ(std::vector<uint32_t>(sleeps.begin() + long(sleepsBefore), sleeps.end()),
            (std::vector<uint32_t>{25, 15, 100}));
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenList);
  // The slots are emptied at once and stay so until the new list arrives.
  EXPECT_EQ(screens_.Count(), 0u);
  EXPECT_EQ(screens_.Selection(), 0);
}

// A "Language.Txt" of another language marks letters past ASCII: each acts
// typed as the player types it, a capital too, through the window procedure.
TEST_F(CharacterListTest, HotKeyLettersPastAsciiAct) {
  // The underscore marks the hot-key letter that follows it. The first text is written as two
  // literals because a hex escape takes every hex digit after it, and the "c" of "couter" would
  // become part of the number.
  const std::map<int, std::string> marked = {
      {3,
       "_\xC9"
       "couter"},       // the introduction: E acute
      {7, "_\xD4ter"},  // delete: O circumflex
      {26, "_\xD1o"},   // no: N tilde
      {21, "_\xD8k"},   // back: O stroke
  };
  std::string file;
  // Text n is line n of the file, counted from 1, so the texts that are not replaced must still be
  // written in their places.
  for (int n = 1; n <= language_texts::kCount; ++n) {
    const auto it = marked.find(n);
    file += (it != marked.end() ? it->second : language_texts::Text(n)) + "\r\n";
  }
  TheLanguageText.ReadAll(file);
  struct Step {
    const char* name;
    uint8_t typed;
    int32_t mode;
  };
  // The steps form a chain, each starting on the screen the one before it reached, so their order
  // matters. The small letters lie 0x20 above the marked capitals: 0xD4 gives 0xF4, and 0xD1 gives
  // 0xF1.
  const Step steps[] = {
      {"the introduction by its capital", 0xC9, kScreenIntro},
      {"Escape", 27, kScreenMenu},
      {"Enter", 13, kScreenList},
      {"delete by its small letter", 0xF4, kScreenDelete},
      {"no", 0xF1, kScreenList},
      {"back by its capital", 0xD8, kScreenMenu},
  };
  screens_.SetUp();
  ShowMenu();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    (void)WndProc(0, platform::WM_CHAR, step.typed, 0);
    ASSERT_TRUE(screens_.Pass());
    // Gives the list a character before the next step, so the delete key has one to ask about.
    if (step.mode == kScreenList) ListArrives({{"Ada", 2, 9}});
    EXPECT_EQ(TheGameFlow().ScreenMode.load(), step.mode);
    EXPECT_EQ(LastKey.load(), 0) << "the key found no action";
  }
}

TEST_F(LoginScreensPassTest, SilenceTurnsAnyScreenIntoTheConnectionErrorAndAKeyCloses) {
  screens_.SetUp();
  ShowMenu();
  // Taken before the packet is read, so the silence measured below starts no later than the
  // screens' own count.
  const uint32_t heard = platform::NowMs();
  Deliver(BuildPacket(login_packets::KeepAlive{}));
  ASSERT_TRUE(screens_.Pass());
  // The checks come every 2 s: the first after 90 s of silence acts.
  ASSERT_GT(PassUntil([&] { return TheGameFlow().ScreenMode.load() == kScreenConnectionError; }),
            0);
  const uint32_t silent = platform::NowMs() - heard;
  EXPECT_GT(silent, 90000u);
  // 90 s of silence, up to 2 s until the next check, and 100 ms of room for the passes themselves:
  // 90000 + 2000 + 100.
  EXPECT_LE(silent, 92100u);
  EXPECT_STREQ(TheWarningBox.FirstLine(), "Connection Error:");
  EXPECT_STREQ(TheWarningBox.SecondLine(), "Connection Lost.");
  // A pass without a key stays on the error screen. Only the key ends it.
  ASSERT_TRUE(screens_.Pass());
  LastKey = 'q';
  EXPECT_FALSE(screens_.Pass());
  EXPECT_TRUE(ClosePosted());
  EXPECT_EQ(ThePaletteFader.IsFading(), 0);
}

TEST_F(CharacterListTest, PlayingShowsTheLoadScreenWithTheBrightnessPalette) {
  // Selects BrightnessPalettes[3], compared below. The setting is global, so the test puts it back
  // to 1 at its end.
  TheClientConfig.GammaStep = 3;
  OpenList();
  ListArrives({{"Ada", 10006, 9}});
  LastKey = 13;
  EXPECT_FALSE(screens_.Pass());
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenInGame);
  EXPECT_EQ(TheGameFlow().AwaitingWorldFlag.load(), 1);
  EXPECT_EQ(*TheGameFlow().EnterName.Get(), "Ada");
  EXPECT_EQ(TheVisualObjectList.Own.playerObject.type, 10006);
  const platform::PaletteEntry* bright = BrightnessPalettes[3].GetPalette();
  ASSERT_NE(bright, nullptr);
  // The fader already holds the game's brightness palette as both base and game palette, while the
  // display still shows the load screen's own.
  EXPECT_EQ(std::memcmp(ThePaletteFader.GetGamePalette().data(), bright, 1024), 0);
  EXPECT_EQ(std::memcmp(ThePaletteFader.GetBasePalette().data(), bright, 1024), 0);
  // "Loadscreen" on the screen, in its own palette.
  Sprite expected;
  ASSERT_TRUE(expected.Load("Loadscreen"));
  ASSERT_NE(expected.GetSurface(), nullptr);
  EXPECT_EQ(BackSurface.Get()->CopyPixels(), expected.GetSurface()->CopyPixels());
  EXPECT_TRUE(SamePalette(DisplayPalette(), Scaled(LoadScreenPalette.GetPalette(), 100)));
  // The pictures of the login and creation screens are no longer held once play begins.
  EXPECT_FALSE(MenuPicture.IsLoaded());
  EXPECT_EQ(CreationPictureP.GetSurface(), nullptr);
  EXPECT_EQ(CreationPictureM.GetSurface(), nullptr);
  TheClientConfig.GammaStep = 1;
}

TEST_F(CharacterListTest, AReturnToTheMenuStartsAtTheMenusFade) {
  // As the menu code leaves it.
  TheGameFlow().ScreenMode = kScreenMenu;
  screens_.SetUp();
  ASSERT_TRUE(screens_.Pass());
  EXPECT_TRUE(screens_.FadeDone());
  // The fade counts as done with the brightness at 0: there is no old picture to fade out, and the
  // menu only has to fade in.
  EXPECT_EQ(screens_.Brightness(), 0);
  EXPECT_TRUE(MenuPicture.IsLoaded());
}

}  // namespace

namespace {

using testing_support::LoginScreensFixture;

// Each screen as the player sees it at full brightness.
using LoginScreensGoldenTest = LoginScreensFixture;

TEST_F(LoginScreensGoldenTest, TheMenuTheListTheDeleteQuestionAndTheErrorBox) {
  screens_.SetUp();
  ShowMenu();
  ExpectGolden("screens_menu.png");

  LastKey = 13;
  ASSERT_TRUE(screens_.Pass());
  DeliverList({{"Cy", 3, 12}, {"Ada", 2, 9}});
  ASSERT_TRUE(screens_.Pass());
  // The first pass reads the list during its run. This second one starts with the names in place,
  // and its frame is the one compared.
  ASSERT_TRUE(screens_.Pass());
  ExpectGolden("screens_list.png");
  // The selected character's level, left to right from (480, 400).
  EXPECT_GT(WhiteIn(480, 400, 120, 30), 0);
  // Ada sorts first and is selected, so her level 9 is the one drawn. White to the left of x 480
  // would mean the text was centred or right-aligned there.
  EXPECT_EQ(WhiteIn(400, 400, 80, 30), 0);

  LastKey = K(7);
  ASSERT_TRUE(screens_.Pass());
  ASSERT_TRUE(screens_.Pass());
  ExpectGolden("screens_delete.png");

  TheGameFlow().ScreenMode = kScreenMenu;
  DeliverList({});
  ASSERT_TRUE(screens_.Pass());
  ASSERT_TRUE(screens_.Pass());
  ASSERT_EQ(TheGameFlow().ScreenMode.load(), kScreenError);
  ExpectGolden("screens_error.png");
}

// The splash of "ISP.PCX" in the game's palette, then the title "MRVOption"
// in its own once it has faded in.
TEST_F(LoginScreensGoldenTest, TheSplashAndTheTitle) {
  // The picture files must exist before the first pass shows the splash.
  ASSERT_TRUE(testing_support::WriteDemoPictures());
  screens_.SetUp();
  ASSERT_TRUE(screens_.Pass());
  ASSERT_EQ(TheGameFlow().ScreenMode.load(), kScreenSplash);
  ExpectGolden("screens_splash.png");
  // All three conditions are needed: when the title's mode begins, the brightness is still 100
  // from the splash, and only the finished fade tells the two apart.
  ASSERT_GT(PassUntil([&] {
              return TheGameFlow().ScreenMode.load() == kScreenTitle && screens_.FadeDone() &&
                     screens_.Brightness() >= 100;
            }),
            0);
  ExpectGolden("screens_title.png");
}

}  // namespace
