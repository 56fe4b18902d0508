/*
 * Checks palette fades against a display fixture and a clock that records its sleeps. The fixture
 * hooks the clock, so each wait inside a fade copies the palette then on display and the fading
 * state into two parallel lists, which the fade test reads by step number. A change made without a
 * wait leaves no snapshot, so the other tests read the display directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "graphics/DirectDrawDisplay.h"
#include "graphics/PaletteFader.h"
#include "platform/video/VideoPalette.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/InstantClock.h"

namespace {

using platform::PaletteEntry;
using Palette = PaletteFader::Palette;

Palette GamePalette() {
  Palette p;
  for (auto& e : p) e = {200, 100, 50, 4};
  // Entry 250 has values that scaling would visibly change: at 91 % it would become 0, 1, 2.
  p[250] = {1, 2, 3, 4};
  p[255] = {255, 255, 255, 4};
  return p;
}

class PaletteFaderTest : public testing::Test {
 protected:
  PaletteFaderTest() {
    // Each wait of a fade sees the display palette of its step.
    clock_.OnSleep([this](uint32_t) {
      steps_.push_back(display_.Display().DisplayPalette()->Entries());
      fadingDuringSteps_.push_back(fader_.IsFading());
    });
  }
  Palette Display() { return display_.Display().DisplayPalette()->Entries(); }

  testing_support::DisplayFixture display_;
  testing_support::InstantClock clock_;
  PaletteFader fader_;
  std::vector<Palette> steps_;
  std::vector<uint8_t> fadingDuringSteps_;
};

TEST_F(PaletteFaderTest, FadeOutTakesTwelveStepsAndKeepsTheLastSixEntries) {
  const Palette game = GamePalette();
  fader_.SetGamePalette(game.data());
  int starts = 0;
  fader_.SetFadeStartHook([&] { ++starts; });
  fader_.FadeOut();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(clock_.Sleeps(), std::vector<uint32_t>(12, 62));
  ASSERT_EQ(steps_.size(), 12u);
  // The percentage falls by 9 a step, and each channel is cut to a whole number: at 91 %, 50 gives
  // 45. The fourth field stays 4 throughout.
  const int percents[] = {100, 91, 82, 73, 64, 55, 46, 37, 28, 19, 10, 1};
  for (int s = 0; s < 12; ++s) {
    const int n = percents[s];
    EXPECT_EQ(steps_[s][0], (PaletteEntry{uint8_t(200 * n / 100), uint8_t(100 * n / 100),
                                          uint8_t(50 * n / 100), 4}))
        << "step " << s;
    for (int i = 250; i < 256; ++i) EXPECT_EQ(steps_[s][i], game[i]) << "step " << s << " " << i;
    EXPECT_EQ(fadingDuringSteps_[s], 1);
  }
  // The last step: 1 %, never black.
  EXPECT_EQ(Display()[0], (PaletteEntry{2, 1, 0, 4}));
  // 249 is the last entry that fades, 250 the first that is kept.
  EXPECT_EQ(Display()[249], (PaletteEntry{2, 1, 0, 4}));
  EXPECT_EQ(Display()[250], game[250]);
  EXPECT_EQ(fader_.IsFading(), 0);
}

TEST_F(PaletteFaderTest, SetBlackIsOneStepAtZeroWithoutWaiting) {
  const Palette game = GamePalette();
  fader_.SetGamePalette(game.data());
  fader_.SetBlack();
  EXPECT_TRUE(clock_.Sleeps().empty());
  EXPECT_EQ(Display()[0], (PaletteEntry{0, 0, 0, 4}));
  EXPECT_EQ(Display()[249], (PaletteEntry{0, 0, 0, 4}));
  for (int i = 250; i < 256; ++i) EXPECT_EQ(Display()[i], game[i]) << i;
}

TEST_F(PaletteFaderTest, SettingTheGamePaletteTouchesTheDisplayOnlyWhenApplied) {
  const Palette before = Display();
  const Palette game = GamePalette();
  fader_.SetGamePalette(game.data());
  EXPECT_EQ(Display(), before);
  // Null applies the palette stored by the earlier call.
  fader_.SetGamePalette(nullptr);
  EXPECT_EQ(Display(), game);
  Palette base = GamePalette();
  base[3] = {9, 9, 9, 4};
  // Only entry 3 differs from the game palette, so the two getters show that setting the base
  // leaves the game palette alone.
  fader_.SetBasePalette(base.data());
  EXPECT_EQ(fader_.GetBasePalette()[3], (PaletteEntry{9, 9, 9, 4}));
  EXPECT_EQ(fader_.GetGamePalette()[3], game[3]);
}

}  // namespace
