// The welcome page and the options box in the whole client, headless under
// the manual clock, in the world of the stand-in server's game in-process:
// the page of a new character, Escape, the options' gamma, pages switch and
// quit, and the settings they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "client/loop/TimedMessageList.h"
#include "client/state/GameLoopState.h"
#include "core/ClientConfig.h"
#include "core/RegKeyHandler.h"
#include "core/ScopedLock.h"
#include "graphics/ScalePalette.h"
#include "platform/video/VideoPalette.h"
#include "tests/client/BoxSceneFixture.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/GameArt.h"
#include "world/GameClock.h"
#include "world/Player.h"

namespace {

using testing_support::Hex;
using testing_support::LoginServer;

// The options box's buttons, relative to the box.
constexpr BoxPoint kQuit{82, 169};
constexpr BoxPoint kGammaUp{283, 69};
constexpr BoxPoint kPages{157, 129};
// Where its gamma caption shows on the screen (the box at (110, 115)).
constexpr int32_t kCaptionLeft = 310, kCaptionTop = 176, kCaptionRight = 510, kCaptionBottom = 200;

using Palette = std::array<platform::PaletteEntry, platform::kPaletteSize>;

class OptionsScene : public testing_support::BoxSceneFixture {
 protected:
  // The game palette of a brightness step as the daylight tints it now.
  static Palette Lit(int step) {
    Palette lit{};
    ScalePalette(lit.data(), BrightnessPalettes[size_t(step)].GetPalette(), TheGameClock.appliedRed,
                 TheGameClock.appliedGreen, TheGameClock.appliedBlue, GameClock::kKeptEntries);
    return lit;
  }
  static Palette Shown(const platform::PresentedFrame& frame) {
    Palette shown{};
    std::copy_n(frame.palette.begin(), shown.size(), shown.begin());
    return shown;
  }
  size_t TextPages() {
    const std::vector<int32_t> open = OpenBoxIds();
    return size_t(std::count(open.begin(), open.end(), BoxIdTextPage));
  }
};

TEST_F(OptionsScene, ANewCharacterSeesTheWelcomePageAndTheOptionsSetGammaPagesAndQuit) {
  Record();
  EnterTheWorld();
  EXPECT_EQ(ThePlayer.experience, 0);
  ASSERT_TRUE(UntilBoxOpen(BoxIdTextPage));
  EXPECT_EQ(TextPages(), 1u);
  PressEscape();
  ASSERT_TRUE(UntilBoxOpen(BoxIdTextPage, false));
  EXPECT_TRUE(UntilBoxOpen(BoxIdOptions, false));
  // No box left to close: the options box.
  PressEscape();
  ASSERT_TRUE(UntilBoxOpen(BoxIdOptions));
  EXPECT_EQ(TextPages(), 0u);

  // Gamma +: the frames show the palette of "Bright2", and nothing else changes
  // but the gamma's caption (once no timed message may go meanwhile).
  ASSERT_EQ(TheClientConfig.GammaStep.load(), 1);
  ASSERT_TRUE(Until([&] {
    return Query([] {
      const ScopedLock<TimedMessageList> list(TheTimedMessageList);
      return TheTimedMessageList.Entries().Count == 0;
    });
  }));
  MoveMouseTo(*OnBox(BoxIdOptions, kGammaUp));
  const std::optional<platform::PresentedFrame> before = FrameAfter(3);
  ASSERT_TRUE(before);
  EXPECT_EQ(Shown(*before), Lit(1));
  ClickOnBox(BoxIdOptions, kGammaUp);
  ASSERT_TRUE(Until([] { return TheClientConfig.GammaStep.load() == 2; }));
  const std::optional<platform::PresentedFrame> after = FrameAfter(3);
  ASSERT_TRUE(after);
  EXPECT_EQ(Shown(*after), Lit(2));
  EXPECT_NE(Lit(2), Lit(1));
  size_t changed = 0;
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) {
      const bool caption =
          x >= kCaptionLeft && x < kCaptionRight && y >= kCaptionTop && y < kCaptionBottom;
      const size_t at = size_t(y) * 640 + size_t(x);
      changed += !caption && before->pixels[at] != after->pixels[at];
    }
  EXPECT_EQ(changed, 0u);

  // The pages switch: the server receives the flag turned over.
  const uint8_t pages = TheClientConfig.PagesAllowed.load();
  size_t mark = ReceivedCount();
  ClickOnBox(BoxIdOptions, kPages);
  ASSERT_TRUE(UntilReceived(89, mark));
  EXPECT_EQ(Received(89, mark), std::vector<Bytes>{Hex(pages ? "00 59 00" : "00 59 01")});
  EXPECT_EQ(TheClientConfig.PagesAllowed.load(), pages ? 0 : 1);

  // Quit: the leave packet, the quit routine whole, and the step stored.
  mark = ReceivedCount();
  ClickOnBox(BoxIdOptions, kQuit);
  ASSERT_TRUE(Until([&] { return Ended(); }));
  EXPECT_EQ(WinMainResult(), 1);
  EXPECT_EQ(Received(LoginServer::kLeaveType, mark).size(), 1u);
  const std::vector<Step> steps = QuitSteps();
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), Step::SendLeavePacket);
  EXPECT_EQ(steps.back(), Step::FreeSpritePacks);
  RegKeyHandler key;
  ASSERT_TRUE(key.Open(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey));
  EXPECT_EQ(key.GetProfileIntA("GamaCorrection", 0), 2u);
}

TEST_F(OptionsScene, ACharacterWithExperienceSeesNoWelcomePage) {
  CharacterRecord veteran = GameWorld::StartCharacter(demo_, LoginServer::kAccount, "Veteran");
  veteran.experience = 1200;
  ASSERT_TRUE(characters_.Add(veteran));
  // "Tester", "Veteran": the second plays.
  EnterTheWorld('2');
  EXPECT_STREQ(ThePlayer.characterName, "Veteran");
  EXPECT_EQ(ThePlayer.experience, 1200);
  ASSERT_TRUE(FrameAfter(5));
  EXPECT_EQ(TextPages(), 0u);
  EXPECT_EQ(TheGameFlow().WelcomePagePending.load(), 1)
      << "still due to a new character of this run";
  CloseTheClient();
}

}  // namespace
