/*
 * Drives the options box with box events, as the mouse and the Escape key would, and checks what
 * each one leaves behind: the setting, its caption, the registry value, the packets sent, the
 * click sound, the palette and the music. The fixture sets up the global services the box works on
 * and takes them down again, since they outlive a test. Settings are read when a box is built, so
 * a test writes TheClientConfig first, then opens the box, then presses. Records such as written
 * values, sent packets and posted messages pile up, so tests empty them or note their size just
 * before the event they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/GameSoundTable.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "boxes/OptionsBox.h"
#include "core/AppInfo.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "core/RegKeyHandler.h"
#include "core/StatusIcons.h"
#include "core/ThreadTimeStats.h"
#include "core/TraceLog.h"
#include "graphics/PaletteFader.h"
#include "graphics/ScalePalette.h"
#include "graphics/packs/SoundPack.h"
#include "platform/settings/Registry.h"
#include "platform/threads/Thread.h"
#include "platform/window/Window.h"
#include "tests/audio/SoundBufferProbe.h"
#include "tests/boxes/GameBoxesFixture.h"
#include "tests/support/CloseAllBoxes.h"
#include "tests/support/TempSettingsFolder.h"
#include "tools/DemoArt.h"
#include "tools/LanguageTextWriter.h"
#include "tools/SoundPackWriter.h"
#include "tools/SoundSynth.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/ChoiceBox.h"
#include "ui/GameArt.h"
#include "world/GameClock.h"
#include "world/VisualObjectList.h"

namespace {

using namespace testing_support;

// The buttons, box-relative, each the middle of its control.
constexpr BoxPoint kQuit{82, 169};
constexpr BoxPoint kReturn{182, 169};
constexpr BoxPoint kGammaUp{283, 69};
constexpr BoxPoint kGammaDown{308, 69};
constexpr BoxPoint kMusicUp{158, 69};
constexpr BoxPoint kMusicDown{183, 69};
constexpr BoxPoint kSoundUp{158, 89};
constexpr BoxPoint kSoundDown{183, 89};
constexpr BoxPoint kDither{157, 109};
constexpr BoxPoint kPages{157, 129};
constexpr BoxPoint kShout{157, 149};
constexpr BoxPoint kCDMusic{307, 109};
constexpr BoxPoint kLockTarget{307, 129};
// The box is centred: (640 - 420) / 2, (480 - 250) / 2.
constexpr int32_t kLeft = 110;
constexpr int32_t kTop = 115;

// Adds nothing to the default handling. PostedCloses takes messages off the queue and does not
// dispatch them, so a counted WM_CLOSE does not close the window.
platform::MessageResult PlainWindow(platform::WindowHandle window, uint32_t message,
                                    platform::WParam wParam, platform::LParam lParam) {
  return platform::DefWindowProc(window, message, wParam, lParam);
}

// The options box over the demo art and texts, on a temporary settings key
// (each value written is recorded), a sound manager with "Equip" and the
// music of the surface, the brightness palettes, the music player reading the
// settings record, a main window whose posted messages the test reads, and
// the world ready, so the light tints again when asked.
class OptionsBoxTest : public GameBoxesTest {
 protected:
  OptionsBoxTest() {
    SpritePackWriter palettes;
    // Each step gets its own argument, from 62 at step 1 to 104 at step 7, so that the steps can
    // be told apart. The pack must be written before the palettes are loaded from it by name.
    for (int step = 1; step <= 7; ++step)
      palettes.AddPalette("Bright" + std::to_string(step), tools::DemoPaletteRgb(55 + step * 7));
    EXPECT_TRUE(palettes.Write(SpritePack::kFileNames[1]));
    TheSpritePack.Reset();
    for (int step = 1; step <= 7; ++step)
      BrightnessPalettes[size_t(step)].LoadPalette(("Bright" + std::to_string(step)).c_str());

    TheSoundPack.Unload();
    EXPECT_TRUE(tools::WriteSoundPack(
        {{"Equip", 22050, 16, tools::GenerateTone({22050, 16, 1}, 660, 100)},
         {"Forest Music", 44100, 16, tools::GenerateTone({44100, 16, 2}, 220, 2500)}}));
    sounds_.Init(nullptr, 44100, 16, 2);
    EquipSound.Load("Equip", SoundObject::kStaticSound);
    // Reads the settings at each call, so the player sees a volume that a test wrote just before.
    // The lambda holds this and the player is global, so the destructor has to take the source
    // away.
    TheMusicPlayer.SetSettingsSource([this] {
      ++settingsReads_;
      MusicSettings settings;
      settings.musicVolume = TheClientConfig.MusicVolume.load();
      settings.cdMode = TheClientConfig.CDMusic.load() != 0;
      return settings;
    });
    // The place itself does not matter here. The count shows how often the player asked for it,
    // which the CD row uses to prove a single selection.
    TheMusicPlayer.SetPlaceSource([this] {
      ++placeReads_;
      return MusicPlace{};
    });

    EXPECT_TRUE(TheRegKeyHandler.Create(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey));
    // Records names only; Stored reads the values back. This lambda also holds this and is removed
    // in the destructor.
    platform::SetRegWriteHook([this](std::string_view name) { written_.emplace_back(name); });

    platform::ResetWindowsForTest();
    platform::RegisterWindowClass("OptionsTest", &PlainWindow);
    appInfo_.SetWindow(
        reinterpret_cast<void*>(platform::CreateWindow("OptionsTest", "", 0, 0, 0, 0)));
    TheAppInfo = &appInfo_;

    // Hits reads the counts of this record, so it has to be on before a test notes its first
    // count.
    TheThreadTimeStats.Enable();
    WorldReadyFlag = 1;
    Defaults();
  }
  ~OptionsBoxTest() override {
    // The boxes go first, while the window, the registry key, the sounds and the settings they
    // work on are still there.
    testing_support::CloseAllBoxes();
    TheThreadTimeStats.Disable();
    TheAppInfo = nullptr;
    platform::ResetWindowsForTest();
    platform::SetRegWriteHook(nullptr);
    TheRegKeyHandler.Close();
    // Stopped before its two sources go, and before the sound pack is unloaded.
    TheMusicPlayer.Stop();
    TheMusicPlayer.SetSettingsSource(nullptr);
    TheMusicPlayer.SetPlaceSource(nullptr);
    EquipSound.Release(true);
    TheSoundPack.Unload();
    for (Sprite& palette : BrightnessPalettes) palette.Release();
    // The dithering row sets this on the global player image.
    TheVisualObjectList.Own.playerImage.SetTranslucent(0);
    Defaults();
  }

  // The settings as the first run writes them.
  static void Defaults() {
    // Changes only the record in memory: nothing is written to the registry, and no palette or
    // volume is applied. An open box keeps its old captions, so call this before opening one.
    ClientConfig& c = TheClientConfig;
    c.GammaStep = 1;
    c.MusicVolume = 10;
    c.SoundVolume = 10;
    c.Dither = 1;
    c.PagesAllowed = 0;
    c.Shout = 1;
    c.CDMusic = 0;
    c.LockTarget = 0;
  }

  // Finds the box by its layout id and returns null if there is none. A choice box has the same
  // id, and the cast would be wrong for it, so do not call this while one is open.
  static OptionsBox* Box() {
    for (GameBox* box : BoxManager::OpenBoxes())
      if (box->GetLayout()->id == BoxIdOptions) return static_cast<OptionsBox*>(box);
    return nullptr;
  }
  // With an options box already open, Open adds none and this returns the old one. Remove that
  // first when the captions should come from changed settings.
  static OptionsBox* OpenNew() {
    OptionsBox::Open();
    return Box();
  }
  // Turns a box-relative point into a screen point: kQuit at (82, 169) becomes (192, 284). The
  // corner is the constant one, not the box's own, so the box must still be where it opened.
  static void Press(BoxPoint p, uint32_t type = BoxEventLeftClick) {
    Send(type, kLeft + p.x, kTop + p.y);
  }
  // Counts for the calling thread only, and since counting began, so a test compares two readings.
  static uint64_t Hits(int32_t tag) {
    return TheThreadTimeStats.SectionHits(platform::CurrentThreadId(), uint32_t(tag));
  }
  // The close requests waiting for the main window.
  static int PostedCloses() {
    int closes = 0;
    // Empties the whole queue, other messages included, so a second call counts only what was
    // posted after the first.
    platform::WindowMessage m;
    while (platform::PeekMessage(m, true)) closes += m.message == platform::WM_CLOSE;
    return closes;
  }
  // Opens the key afresh, so the answer comes from the registry and not from TheClientConfig. A
  // missing value gives 999, which no case expects.
  static uint32_t Stored(const char* name) {
    RegKeyHandler key;
    EXPECT_TRUE(key.Open(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey));
    return key.GetProfileIntA(name, 999);
  }
  // The order matters: the status is asked only once there is a loaded sound with a device buffer.
  static bool MusicPlays() {
    const SoundObject& music = TheMusicPlayer.Music();
    return music.IsLoaded() && music.DeviceBuffer() && StatusOf(music) != 0;
  }
  // The palette must have kPaletteSize entries, and step must be 1 to 7, the ones the constructor
  // loads.
  static bool PaletteIs(const platform::PaletteEntry* palette, int step) {
    const platform::PaletteEntry* bright = BrightnessPalettes[size_t(step)].GetPalette();
    return std::equal(palette, palette + platform::kPaletteSize, bright);
  }

  // Declared first, so destroyed last of these members, after the destructor body has stopped the
  // music and released the sounds.
  SoundManager sounds_;
  TempSettingsFolder settings_;
  AppInfo appInfo_;
  std::vector<std::string> written_;
  std::atomic<int> settingsReads_{0};
  std::atomic<int> placeReads_{0};
  std::map<int32_t, uint64_t> hitsBefore_;  // of the world-lock tags, before the click
  // Needs the tag's count noted in hitsBefore_ before the click. For a tag not noted, the map
  // supplies 0 and the result is the thread's whole count.
  uint64_t NewHits(int32_t tag) { return Hits(tag) - hitsBefore_[tag]; }
};

// Each row starts from the defaults, presses one button once and checks everything that the press
// may touch, including what it must leave alone.
TEST_F(OptionsBoxTest, EachButtonChangesItsSettingAppliesItAndStoresIt) {
  using Check = std::function<void()>;
  struct Case {
    // Names the state before the press: "CD off" goes from 0 to 1, "dithering on" from 1 to 0.
    const char* what;
    BoxPoint button;
    // Runs after Defaults and before the box opens, so that the box is built from these settings.
    std::function<void()> start;
    std::function<uint32_t()> result;
    uint32_t expected;
    OptionsBox::Global caption;
    std::string shown;
    // Two switches store nothing: the pages switch sends a packet ending in the new value (00 59
    // 01 for 1), and the CD switch does neither.
    const char* stored;  // the value written, or null for none
    std::vector<Bytes> sent;
    // The level before the press, even for the sound buttons: "sound + at 3" ends at 4 but clicks
    // at 3. At 0 the click is loaded and its pause made, but it does not play.
    int32_t clickLevel;  // the click's volume, -1: no click
    Check effect;
  };
  const auto gamma = [] { return uint32_t{TheClientConfig.GammaStep.load()}; };
  const auto music = [] { return uint32_t{TheClientConfig.MusicVolume.load()}; };
  const auto sound = [] { return uint32_t{TheClientConfig.SoundVolume.load()}; };
  // The step's palette is the base; the light, tinted again under the tag,
  // makes the game palette of it and shows it.
  const auto brightness = [this](int step, int32_t tag) {
    // Copies step and tag, because the check runs long after this call has returned.
    return [this, step, tag] {
      EXPECT_TRUE(PaletteIs(ThePaletteFader.GetBasePalette().data(), step));
      std::array<platform::PaletteEntry, platform::kPaletteSize> lit;
      // The expected palette is worked out from the colours the clock has applied by now, so the
      // check holds whatever the light is.
      ScalePalette(lit.data(), BrightnessPalettes[size_t(step)].GetPalette(),
                   TheGameClock.appliedRed, TheGameClock.appliedGreen, TheGameClock.appliedBlue,
                   GameClock::kKeptEntries);
      EXPECT_EQ(ThePaletteFader.GetGamePalette(), lit);
      std::array<platform::PaletteEntry, platform::kPaletteSize> shown;
      display_.Display().DisplayPalette()->GetEntries(0, platform::kPaletteSize, shown.data());
      EXPECT_EQ(shown, lit);
      EXPECT_EQ(LightRequests(), (std::vector<LightRequest>{{1, 1, 1, 100}}));
      EXPECT_EQ(NewHits(tag), 1u);
    };
  };
  // The rows at the end of a range (gamma 7 and 1, music 10, sound 0) keep their value, yet the
  // press still stores it, clicks and, for gamma, applies the palette again.
  const Case cases[] = {
      {"gamma + at 7",
       kGammaUp,
       [] { TheClientConfig.GammaStep = 7; },
       gamma,
       7,
       OptionsBox::kGammaValue,
       "Gamma: 7",
       "GamaCorrection",
       {},
       10,
       brightness(7, 30)},
      {"gamma - at 1",
       kGammaDown,
       [] {},
       gamma,
       1,
       OptionsBox::kGammaValue,
       "Gamma: 1",
       "GamaCorrection",
       {},
       10,
       brightness(1, 31)},
      {"gamma + at 3",
       kGammaUp,
       [] { TheClientConfig.GammaStep = 3; },
       gamma,
       4,
       OptionsBox::kGammaValue,
       "Gamma: 4",
       "GamaCorrection",
       {},
       10,
       brightness(4, 30)},
      {"music + at 0",
       kMusicUp,
       [] {
         // Playing at 5, then silenced: the player knows the volume was 0.
         TheClientConfig.MusicVolume = 5;
         TheMusicPlayer.Reset();
         TheMusicPlayer.SelectByPosition(1);
         // A failed ASSERT inside a lambda leaves only the lambda; the row goes on with the press.
         ASSERT_TRUE(MusicPlays());
         TheClientConfig.MusicVolume = 0;
         // Makes the player take up the 0. Without this the press would look to it like a change
         // from 5 to 1, not a rise from silence.
         TheMusicPlayer.ApplyVolume();
         ASSERT_FALSE(MusicPlays());
       },
       music,
       1,
       OptionsBox::kMusicValue,
       "Music: 1",
       "MusicVolume",
       {},
       10,
       [] {
         EXPECT_TRUE(MusicPlays()) << "the rise from 0 restarts it";
         EXPECT_EQ(VolumeOf(TheMusicPlayer.Music()), SoundObject::VolumeOfLevel(1));
       }},
      {"music + at 10",
       kMusicUp,
       [] {},
       music,
       10,
       OptionsBox::kMusicValue,
       "Music: 10",
       "MusicVolume",
       {},
       10,
       [] {}},
      {"sound - at 0",
       kSoundDown,
       [] { TheClientConfig.SoundVolume = 0; },
       sound,
       0,
       OptionsBox::kSoundValue,
       "Sound: 0",
       "SoundVolume",
       {},
       0,
       [] {}},
      {"sound + at 3",
       kSoundUp,
       [] { TheClientConfig.SoundVolume = 3; },
       sound,
       4,
       OptionsBox::kSoundValue,
       "Sound: 4",
       "SoundVolume",
       {},
       3,
       [] {}},
      {"dithering on",
       kDither,
       [] { TheVisualObjectList.Own.playerImage.SetTranslucent(1); },
       [] { return TheClientConfig.Dither.load(); },
       0,
       OptionsBox::kDitherSwitch,
       "   No",
       "Dither",
       {},
       -1,
       [this] {
         // Switching the setting off also clears the flag that the start set on the player's
         // image.
         EXPECT_EQ(TheVisualObjectList.Own.playerImage.IsTranslucent(), 0u);
         EXPECT_EQ(NewHits(OptionsBox::kDitherTag), 1u);
       }},
      {"pages allowed",
       kPages,
       [] { TheClientConfig.PagesAllowed = 1; },
       [] { return TheClientConfig.PagesAllowed.load(); },
       0,
       OptionsBox::kPagesSwitch,
       "   No",
       nullptr,
       {Hex("00 59 00")},
       -1,
       [] {}},
      {"pages not allowed",
       kPages,
       [] {},
       [] { return TheClientConfig.PagesAllowed.load(); },
       1,
       OptionsBox::kPagesSwitch,
       "   Yes",
       nullptr,
       {Hex("00 59 01")},
       -1,
       [] {}},
      {"shout on",
       kShout,
       [] {},
       [] { return TheClientConfig.Shout.load(); },
       0,
       OptionsBox::kShoutSwitch,
       "   No",
       "Shout",
       {},
       -1,
       [] {}},
      {"CD off",
       kCDMusic,
       [] {
         // The music has to be playing first, or its silence after the press would prove nothing.
         TheClientConfig.MusicVolume = 5;
         TheMusicPlayer.Reset();
         TheMusicPlayer.SelectByPosition(1);
         ASSERT_TRUE(MusicPlays());
       },
       [] { return TheClientConfig.CDMusic.load(); },
       1,
       OptionsBox::kCDMusicSwitch,
       "   Yes",
       nullptr,
       {},
       -1,
       [this] {
         EXPECT_EQ(placeReads_.load(), 1) << "one selection by the position";
         EXPECT_FALSE(MusicPlays()) << "the CD's turn";
       }},
      {"target lock off",
       kLockTarget,
       [] {},
       [] { return TheClientConfig.LockTarget.load(); },
       1,
       OptionsBox::kLockTargetSwitch,
       "   Yes",
       "LockTarget",
       {},
       -1,
       [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Defaults();
    c.start();
    OptionsBox* box = OpenNew();
    ASSERT_NE(box, nullptr);
    // Cleared only after the box is open, so that what is found later comes from the press alone.
    written_.clear();
    (void)TakeSent();
    ForgetLightRequests();
    const size_t sleeps = instant_.Sleeps().size();
    // Set back after start, which in the CD row makes a selection of its own.
    placeReads_ = 0;
    for (int32_t tag : {OptionsBox::kGammaUpTag, OptionsBox::kGammaDownTag, OptionsBox::kDitherTag})
      hitsBefore_[tag] = Hits(tag);

    Press(c.button);
    EXPECT_EQ(c.result(), c.expected);
    EXPECT_EQ(OptionsBox::Caption(c.caption), c.shown);
    if (c.stored) {
      EXPECT_EQ(written_, std::vector<std::string>{c.stored});
      EXPECT_EQ(Stored(c.stored), c.expected);
    } else {
      EXPECT_EQ(written_, std::vector<std::string>{});
    }
    EXPECT_EQ(TakeSent(), c.sent);
    // The box's own copy of EquipSound. The switches leave it unloaded; the value buttons load and
    // play it.
    SoundObject& click = box->ClickSound();
    if (c.clickLevel < 0) {
      EXPECT_FALSE(click.IsLoaded());
      EXPECT_EQ(instant_.Sleeps().size(), sleeps);
    } else {
      EXPECT_EQ(click.Name(), "Copy of Equip");
      EXPECT_EQ(StatusOf(click) != 0, c.clickLevel != 0);
      if (c.clickLevel != 0) {
        EXPECT_EQ(VolumeOf(click), SoundObject::VolumeOfLevel(c.clickLevel));
      }
      // One pause of 10 ms per click, made even when the click is silent.
      EXPECT_EQ(instant_.Sleeps().size(), sleeps + 1);
      EXPECT_EQ(instant_.Sleeps().back(), 10u);
    }
    c.effect();
    // Without this the next row would get this box back from OpenNew, with captions from the old
    // settings.
    BoxManager::RemoveBox(box, 1);
  }
}

TEST_F(OptionsBoxTest, AHeldButtonStepsEveryHundredMillisecondsAndADoubleClickActsTwice) {
  TheClientConfig.MusicVolume = 0;
  OpenNew();
  const uint32_t start = platform::NowMs();
  // Covers 0 to 1400 ms in steps of 20. At k = 5 exactly 100 ms have passed, which is not yet
  // enough, so the second step comes at k = 6. The volume reaches 10 at k = 54 (54 / 6 + 1), and
  // the remaining rounds show that it stays there.
  for (uint32_t k = 0; k <= 70; ++k) {
    SCOPED_TRACE(k * 20);
    instant_.Set(start + k * 20);  // the click's pause does not add up
    Press(kMusicUp, BoxEventDrag);
    // Steps at 0, 120, 240 ... ms: each the first drag later than 100 ms on.
    EXPECT_EQ(uint32_t{TheClientConfig.MusicVolume.load()}, std::min<uint32_t>(10, k / 6 + 1));
  }
  TheClientConfig.SoundVolume = 5;
  // Nothing here moves the time on by 100 ms between the two events, so the wait that spaces out
  // drags does not hold for clicks: 5 becomes 4, then 3.
  Press(kSoundDown, BoxEventLeftClick);
  Press(kSoundDown, BoxEventDoubleClick);
  EXPECT_EQ(uint32_t{TheClientConfig.SoundVolume.load()}, 3u);
  EXPECT_EQ(OptionsBox::Caption(OptionsBox::kSoundValue), "Sound: 3");
}

TEST_F(OptionsBoxTest, TheClosingEventActsOnNothing) {
  // Differs from the default 10, so the final list also shows that removing the box did not put a
  // default back.
  TheClientConfig.SoundVolume = 4;
  OptionsBox* box = OpenNew();
  written_.clear();
  const size_t sleeps = instant_.Sleeps().size();
  // Begins before the removal, so that a trace made by the closing event would be caught.
  TraceCapture trace;
  BoxManager::RemoveBox(box, 1);
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(written_, std::vector<std::string>{});
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
  EXPECT_EQ(PostedCloses(), 0);
  EXPECT_EQ(trace.Text(), "");
  EXPECT_EQ(instant_.Sleeps().size(), sleeps);
  const ClientConfig& c = TheClientConfig;
  EXPECT_EQ((std::vector<uint32_t>{c.GammaStep, c.MusicVolume, c.SoundVolume, c.Dither,
                                   c.PagesAllowed, c.Shout, c.CDMusic, c.LockTarget}),
            (std::vector<uint32_t>{1, 10, 4, 1, 0, 1, 0, 0}));
}

TEST_F(OptionsBoxTest, QuitTracesAndAsksTheMainWindowToCloseOncePerEvent) {
  OptionsBox* box = OpenNew();
  (void)PostedCloses();
  TraceCapture trace;
  Press(kQuit);
  EXPECT_EQ(trace.Text(), "Ask Close 3\r\n");
  EXPECT_EQ(PostedCloses(), 1);
  EXPECT_EQ(box->ClickSound().Name(), "Copy of Equip");
  // The count is 1 again because the check above emptied the queue, while the trace text keeps
  // growing and holds both lines.
  Press(kQuit, BoxEventDoubleClick);
  EXPECT_EQ(PostedCloses(), 1);
  EXPECT_EQ(trace.Text(), "Ask Close 3\r\nAsk Close 3\r\n");
  EXPECT_EQ(Box(), box) << "the quit routine closes the game, not the box";
}

TEST_F(OptionsBoxTest, ReturnDeletesTheBoxAfterItsEventAndEscapeOpensANewOneOfTheSettings) {
  // The manager calls this opener when Escape finds no box to close.
  BoxManager::SetOptionsOpener(&OptionsBox::Open);
  Key(BoxManager::kEscapeKey);
  OptionsBox* first = Box();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(BoxManager::GetActive(), first);
  Press(kReturn);
  // The event has deleted the box, so first must not be used from here on; Box() searches the open
  // ones.
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(OptionsBox::Caption(OptionsBox::kMusicValue), "") << "its records went with it";

  // The only visible box: Escape closes it; the next opens one anew.
  Key(BoxManager::kEscapeKey);
  ASSERT_NE(Box(), nullptr);
  Press(kMusicDown);
  Press(kShout);
  Key(BoxManager::kEscapeKey);
  EXPECT_EQ(Box(), nullptr);
  // Changed while no box is open, so the next one can only have it from the settings. With the two
  // presses before, the expected captions are gamma 5, music 10 - 1 = 9 and shout "No".
  TheClientConfig.GammaStep = 5;
  Key(BoxManager::kEscapeKey);
  ASSERT_NE(Box(), nullptr);
  const std::map<OptionsBox::Global, std::string> shown = {
      {OptionsBox::kGammaValue, "Gamma: 5"},  {OptionsBox::kMusicValue, "Music: 9"},
      {OptionsBox::kSoundValue, "Sound: 10"}, {OptionsBox::kDitherSwitch, "   Yes"},
      {OptionsBox::kPagesSwitch, "   No"},    {OptionsBox::kShoutSwitch, "   No"},
      {OptionsBox::kCDMusicSwitch, "   No"},  {OptionsBox::kLockTargetSwitch, "   No"}};
  for (const auto& [control, text] : shown) EXPECT_EQ(OptionsBox::Caption(control), text);

  // Ten openings and closings: the sanitizer build sees any record left behind.
  for (int i = 0; i < 10; ++i) {
    // Each round begins with a box open: the first Escape closes it and the second opens another,
    // so the loop also ends with one open.
    Key(BoxManager::kEscapeKey);
    Key(BoxManager::kEscapeKey);
    ASSERT_NE(Box(), nullptr);
  }
  // One options box at a time.
  OptionsBox::Open();
  size_t boxes = 0;
  for (GameBox* box : BoxManager::OpenBoxes()) boxes += box->GetLayout()->id == BoxIdOptions;
  EXPECT_EQ(boxes, 1u);
}

// A choice box shares the options box's id: while one is open, Escape closes
// it when it shows and otherwise opens no options box.
TEST_F(OptionsBoxTest, WhileAChoiceBoxIsOpenEscapeOpensNoOptionsBox) {
  BoxManager::SetOptionsOpener(&OptionsBox::Open);
  // Tells the boxes apart by type, since the id that Box() looks for would match the choice box
  // too.
  const auto optionsBoxes = [] {
    size_t n = 0;
    for (GameBox* box : BoxManager::OpenBoxes()) n += dynamic_cast<OptionsBox*>(box) != nullptr;
    return n;
  };
  struct Case {
    const char* what;
    bool hidden;
    bool openAfter;  // the choice box after the Escape
  };
  for (const Case& c : {Case{"shown", false, false}, Case{"hidden", true, true}}) {
    SCOPED_TRACE(c.what);
    auto* choices = new ChoiceBox;
    BoxManager::OpenBox(choices);
    if (c.hidden) choices->Hide();
    Key(BoxManager::kEscapeKey);
    EXPECT_EQ(optionsBoxes(), 0u);
    const std::vector<GameBox*> open = BoxManager::OpenBoxes();
    // A choice box that was showing is gone by now, so its pointer is used only in the hidden
    // case.
    EXPECT_EQ(open, c.openAfter ? std::vector<GameBox*>{choices} : std::vector<GameBox*>{});
    if (c.openAfter) {
      OptionsBox::Open();
      EXPECT_EQ(optionsBoxes(), 0u) << "nor does the opener itself";
    }
    // Removes the hidden choice box, which would otherwise still block the options box in the last
    // step.
    testing_support::CloseAllBoxes();
  }
  // With it gone, Escape opens the options box.
  Key(BoxManager::kEscapeKey);
  EXPECT_EQ(optionsBoxes(), 1u);
}

TEST_F(OptionsBoxTest, ALaterBoxTakesTheGlobalControlsAndTheEarliersDeletionLeavesThem) {
  TheClientConfig.MusicVolume = 4;
  // Built directly, not through Open, which allows only one options box at a time. The music
  // volumes 4 and 6 tell whose captions are in place.
  auto earlier = std::make_unique<OptionsBox>();
  TheClientConfig.MusicVolume = 6;
  auto later = std::make_unique<OptionsBox>();
  // An earlier box may clear the shared controls only while they are still its own; here the later
  // box has taken them, so its captions must survive.
  earlier.reset();
  EXPECT_EQ(OptionsBox::Caption(OptionsBox::kMusicValue), "Music: 6");
  EXPECT_EQ(OptionsBox::Caption(OptionsBox::kDitherSwitch), "   Yes");
  later.reset();
  EXPECT_EQ(OptionsBox::Caption(OptionsBox::kMusicValue), "");
}

TEST_F(OptionsBoxTest, ValueCaptionsAreBuiltWholeFromTheirTexts) {
  TheClientConfig.MusicVolume = 7;
  OptionsBox::Open();
  EXPECT_EQ(OptionsBox::Caption(OptionsBox::kMusicValue), "Music: 7");
  // The captions take their texts when a box is built, so this one has to go before the language
  // changes.
  BoxManager::RemoveBox(Box(), 1);

  // A language file whose text 41 has 30 characters.
  const std::string longText(30, 'm');
  std::string file;
  for (int n = 1; n <= 42; ++n) file += (n == 41 ? longText : language_texts::Text(n)) + "\r\n";
  TheLanguageText.ReadAll(file);
  OptionsBox::Open();
  EXPECT_EQ(OptionsBox::Caption(OptionsBox::kMusicValue), longText + ": 7");
}

TEST_F(OptionsBoxTest, TheBoxLaysItsControlsOutAsItsPictureShowsThem) {
  // The picture shows these values, so changing a number here means the picture must change too.
  TheClientConfig.GammaStep = 3;
  TheClientConfig.MusicVolume = 7;
  TheClientConfig.SoundVolume = 5;
  TheClientConfig.PagesAllowed = 1;
  OptionsBox* box = OpenNew();
  const BoxLayout* l = box->GetLayout();
  // The corner (110, 115) plus the size 420 by 250 gives right 530 and bottom 365. Press relies on
  // the same corner.
  EXPECT_EQ((std::vector<int32_t>{l->left, l->top, l->right, l->bottom}),
            (std::vector<int32_t>{110, 115, 530, 365}));
  EXPECT_TRUE(DrawnAs("options.png"));
}

}  // namespace
