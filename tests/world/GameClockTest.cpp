/*
 * Drives a GameClock by hand and checks how it carries its time fields and turns hour, world and
 * object light into red, green and blue percentages. UpdateLight stores the percentages and then
 * hands the fader a scaled palette; a further call with null puts that palette on the display. Its
 * arguments are apply, force, even when busy, a label and a scale in percent. RecordingFader logs
 * the palette calls, so a test can tell new percentages from a new tint.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "core/ClientConfig.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/HelpScreen.h"
#include "graphics/PaletteFader.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/TempGameFolder.h"
#include "tests/world/RecordingTileMap.h"
#include "world/GameClock.h"
#include "world/Player.h"

namespace {

// Keeps every game palette it is given (null: put on the display).
class RecordingFader : public PaletteFader {
 public:
  void SetGamePalette(const platform::PaletteEntry* palette) override {
    calls.push_back(palette != nullptr);
    PaletteFader::SetGamePalette(palette);
  }
  std::vector<bool> calls;
};

class GameClockTest : public testing::Test {
 protected:
  // ThePlayer and QuitFlag are globals that outlive a test, so they are set here and again in the
  // destructor. The base palette is one colour throughout, which makes a scaled entry easy to work
  // out: red 200 at 10 % is 20.
  GameClockTest() {
    std::array<platform::PaletteEntry, platform::kPaletteSize> base;
    for (size_t i = 0; i < base.size(); ++i) base[i] = {200, 100, 50, 0};
    fader_.SetBasePalette(base.data());
    ThePlayer.world = 0;
    QuitFlag = 0;
  }
  ~GameClockTest() override {
    ThePlayer.world = 0;
    QuitFlag = 0;
  }
  std::tuple<int32_t, int32_t, int32_t> Light() const {
    return {clock_.red.load(), clock_.green.load(), clock_.blue.load()};
  }
  void At(int32_t hour, int32_t minute) {
    clock_.hour = hour;
    clock_.minute = minute;
  }
  // A true entry is a palette handed over and a false one the null call that shows it, so showing
  // a palette does not count as a tint.
  int Tints() const { return int(std::count(fader_.calls.begin(), fader_.calls.end(), true)); }

  RecordingFader fader_;
  testing_support::RecordingTileMap tiles_;
  // Takes references to the two members above and must stay declared after them, since members are
  // constructed in declaration order.
  GameClock clock_{fader_, tiles_};
};

// One tick carries all the way from second to year. Day 6, week 3 and month 11 are the last values
// of their ranges and go to 0, while the year just counts up.
TEST_F(GameClockTest, TickCarriesEveryFieldAtOrPastItsLimit) {
  clock_.second = 59;
  clock_.minute = 59;
  clock_.hour = 23;
  clock_.day = 6;
  clock_.week = 3;
  clock_.month = 11;
  clock_.year = 41;
  clock_.Tick();
  EXPECT_EQ((std::array<int32_t, 7>{clock_.second, clock_.minute, clock_.hour, clock_.day,
                                    clock_.week, clock_.month, clock_.year}),
            (std::array<int32_t, 7>{0, 0, 0, 0, 0, 0, 42}));

  // A server value past its range carries at once instead of counting on.
  clock_.second = 200;
  clock_.Tick();
  EXPECT_EQ(clock_.second, 0);
  EXPECT_EQ(clock_.minute, 1);
  clock_.Tick();
  EXPECT_EQ(clock_.second, 1);
  EXPECT_EQ(clock_.minute, 1);
}

TEST_F(GameClockTest, DaylightFollowsTheWorldTheHourAndTheObjectLight) {
  struct Case {
    int16_t world;
    int32_t hour, minute;
    int8_t objectLight;
    std::tuple<int32_t, int32_t, int32_t> light;
  };
  // Object light is a floor for each channel: at 2:00 the night light of 25, 25, 35 with an object
  // light of 30 gives 30, 30, 35. At noon worlds 1 and 2 start from 20 and 15 instead of 100.
  const Case cases[] = {
      {0, 4, 0, 0, {25, 25, 35}},   {0, 4, 59, 0, {61, 54, 46}},    {0, 5, 30, 0, {80, 70, 53}},
      {0, 8, 30, 0, {100, 88, 70}}, {0, 12, 0, 0, {100, 100, 100}}, {0, 19, 59, 0, {64, 64, 69}},
      {0, 20, 59, 0, {27, 27, 37}}, {0, 21, 0, 0, {25, 25, 35}},    {0, 2, 0, 30, {30, 30, 35}},
      {1, 12, 0, 0, {20, 20, 20}},  {1, 12, 0, 93, {93, 93, 93}},   {2, 12, 0, 0, {15, 15, 15}},
  };
  for (const Case& c : cases) {
    ThePlayer.world = c.world;
    At(c.hour, c.minute);
    clock_.objectLightMax = c.objectLight;
    clock_.UpdateLight(0, 0, 0, "Debug 3", 100);
    EXPECT_EQ(Light(), c.light) << c.world << " " << c.hour << ":" << c.minute;
  }

  // An hour out of range, or another world, keeps the last values.
  ThePlayer.world = 0;
  clock_.objectLightMax = 0;
  // Noon brings each channel to 100 first, so the values the later calls must keep are known.
  At(12, 0);
  clock_.UpdateLight(0, 0, 0, "Debug 3", 100);
  At(30, 0);
  clock_.UpdateLight(0, 0, 0, "Debug 3", 100);
  EXPECT_EQ(Light(), std::make_tuple(100, 100, 100));
  ThePlayer.world = 5;
  clock_.UpdateLight(0, 0, 0, "Debug 3", 100);
  EXPECT_EQ(Light(), std::make_tuple(100, 100, 100));
}

TEST_F(GameClockTest, TheGamePaletteIsTheBaseScaledWithTheInterfaceColoursKept) {
  TraceCapture trace;
  ThePlayer.world = 1;  // 20 % each
  // The scale multiplies the world's light: 20 % at a scale of 50 is 10 %, so green 100 becomes
  // 10. Entry 249 is still scaled, while 250 and 255 keep their base colours.
  clock_.UpdateLight(0, 0, 0, "Debug 9", 50);
  const PaletteFader::Palette game = fader_.GetGamePalette();
  EXPECT_EQ(game[0].red, 200 * 10 / 100);
  EXPECT_EQ(game[0].green, 100 * 10 / 100);
  EXPECT_EQ(game[249].blue, 50 * 10 / 100);
  EXPECT_EQ(game[250].red, 200);
  EXPECT_EQ(game[255].blue, 50);
  EXPECT_EQ(fader_.calls, std::vector<bool>{true});
  EXPECT_EQ(trace.Text(), "");

  // Apply puts it on the display.
  clock_.UpdateLight(1, 1, 0, "Debug 6", 100);
  EXPECT_EQ(fader_.calls, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(trace.Text(), "* CHANGE PAL!!!\r\n");
}

TEST_F(GameClockTest, AnUnchangedLightTintsOnceUnlessForcedOrTheBrightnessMoved) {
  At(12, 0);
  clock_.UpdateLight(1, 0, 0, "Debug 10", 100);
  clock_.UpdateLight(1, 0, 0, "Debug 10", 100);
  EXPECT_EQ(Tints(), 1);
  clock_.UpdateLight(1, 1, 0, "Debug 11", 100);
  EXPECT_EQ(Tints(), 2);
  const uint8_t brightness = TheClientConfig.GammaStep;
  // The light is still 100 here, so the brightness step alone causes this tint. The config is
  // global and is put back after the call, while appliedBrightness keeps the value the tint was
  // made with.
  TheClientConfig.GammaStep = uint8_t(brightness + 1);
  clock_.UpdateLight(1, 0, 0, "Debug 10", 100);
  TheClientConfig.GammaStep = brightness;
  EXPECT_EQ(Tints(), 3);
  EXPECT_EQ(clock_.appliedRed, 100);
  EXPECT_EQ(clock_.appliedBrightness, uint32_t(brightness + 1));
}

TEST_F(GameClockTest, QuittingAndFadesHoldTheLightUnlessEvenWhenBusy) {
  At(12, 0);
  // Tries the same update without and with the busy override, then puts the light back to -1 and
  // empties the log, so the next round starts from the state this one expects.
  auto busyUpdates = [&] {
    clock_.UpdateLight(1, 1, 0, "Debug 3", 100);
    const bool held = Light() == std::make_tuple(-1, -1, -1) && Tints() == 0;
    clock_.UpdateLight(1, 1, 1, "Debug 3", 100);
    const bool passed = Light() == std::make_tuple(100, 100, 100) && Tints() == 1;
    clock_.red = clock_.green = clock_.blue = -1;
    fader_.calls.clear();
    return held && passed;
  };
  QuitFlag = 1;
  EXPECT_TRUE(busyUpdates());
  QuitFlag = 0;
  tiles_.fading = true;
  EXPECT_TRUE(busyUpdates());
  tiles_.fading = false;
  // Stays false if the hook never runs, so a fade that skips it fails the test.
  bool duringFade = false;
  fader_.SetFadeStartHook([&] { duringFade = busyUpdates(); });
  fader_.SetBlack();
  EXPECT_TRUE(duringFade);
}

TEST_F(GameClockTest, TheHelpPageKeepsThePaletteButNotThePercentages) {
  testing_support::TempGameFolder folder;
  testing_support::DisplayFixture display;
  TheHelpScreen.Open();
  At(12, 0);
  // Force and the busy override are both set, so it is the open page that holds the palette back;
  // the same call tints once the page is closed.
  clock_.UpdateLight(1, 1, 1, "Debug 3", 100);
  EXPECT_EQ(Light(), std::make_tuple(100, 100, 100));
  EXPECT_EQ(Tints(), 0);
  TheHelpScreen.Close();
  clock_.UpdateLight(1, 1, 1, "Debug 3", 100);
  EXPECT_EQ(Tints(), 1);
}

TEST_F(GameClockTest, TheRequestHookSeesEveryCallWithItsArguments) {
  std::vector<std::tuple<int32_t, int32_t, int32_t, std::string, int32_t>> seen;
  clock_.SetLightRequestHook([&](int32_t a, int32_t f, int32_t e, std::string_view l, int32_t s) {
    // The label arrives as a string_view, so it is copied into a string that can outlive the call.
    seen.emplace_back(a, f, e, std::string(l), s);
  });
  // With QuitFlag set and no override, this update is one that gets held, yet the hook still sees
  // it.
  QuitFlag = 1;
  clock_.UpdateLight(1, 0, 0, "Debug 221", 100);
  QuitFlag = 0;
  clock_.UpdateLight(0, 1, 1, "Debug 11", 80);
  EXPECT_EQ(seen, (decltype(seen){{1, 0, 0, "Debug 221", 100}, {0, 1, 1, "Debug 11", 80}}));
}

}  // namespace
