// The game initialisation, headless: the sound pack's check before the
// login, then a whole start in a demo game folder, step by step.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/GameSoundTable.h"
#include "client/loop/DrawTimer.h"
#include "client/loop/GameHotkeys.h"
#include "client/start/DecodeDialog.h"
#include "client/start/WinMain.h"
#include "client/state/MainPictures.h"
#include "core/ClientConfig.h"
#include "core/RegKeyHandler.h"
#include "core/TraceLog.h"
#include "graphics/ActivityIcons.h"
#include "graphics/PaletteFader.h"
#include "graphics/text/TextFont.h"
#include "platform/dialog/DialogScript.h"
#include "platform/input/SystemCursor.h"
#include "platform/text/DeviceContext.h"
#include "platform/window/Window.h"
#include "tests/client/GameStartFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"
#include "tools/DemoArt.h"
#include "tools/DemoCursors.h"
#include "tools/PcxWriter.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/GameArt.h"
#include "ui/GameBox.h"
#include "world/VisualObjectList.h"

namespace {

using namespace platform;
using testing_support::Eventually;
using testing_support::GameStartFixture;
using testing_support::LoginServer;
using Outcome = SoundPackBuildResult::Outcome;

// Runs the client's WinMain without a screen against a login server in this process, with a dialog
// script giving the user's answers. The first test sets up a game folder for each state of the
// sound pack and watches how far the start gets; the others use the fixture's recorded start.
// State that later steps change is copied by hooks that run as a given step begins, and is judged
// once the start is over. A start that succeeds is ended with WM_CLOSE. The destructor removes the
// sound pack builder because a failed ASSERT can leave a case early, while the builder still
// refers to that case's counter.
class GameStartTest : public GameStartFixture {
 protected:
  ~GameStartTest() override { SetSoundPackBuilder(nullptr); }
};

// Step 8 for each state of the game folder, with a builder that only counts.
TEST_F(GameStartTest, TheSoundPackIsCheckedOrBuiltBeforeTheLogin) {
  constexpr uint64_t kAbsent = 0;
  struct Case {
    const char* what;
    int noMusic;
    bool marker;
    uint64_t packSize;  // kAbsent: no pack
    int builds;         // builder calls: the test and the build
    bool goesOn;        // to the login dialog, which is cancelled
  };
  // With the marker present the builder is called twice, once to test and once to build, unless
  // music is off. Without the marker the pack must have exactly the expected size: one byte less
  // counts as badly as no pack at all, and the builder isn't called to mend it.
  const Case cases[] = {
      {"no music, with the marker", 1, true, kAbsent, 0, true},
      {"the marker", 0, true, kAbsent, 2, true},
      {"one byte short", 0, false, kSoundPackSize - 1, 0, false},
      {"the right size", 0, false, kSoundPackSize, 0, true},
      {"no pack", 0, false, kAbsent, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // WinMain runs once per case in the same process, so the state the previous run left has to be
    // cleared first.
    Reset();
    testing_support::TempGameFolder game;
    game.WriteHostFile("Language.Txt", language_texts::FileContent());
    game.WriteHostFile("Game Files/Readme.txt", "");
    if (c.marker) game.WriteHostFile("Game Files/MD.MD", "");
    if (c.packSize != kAbsent) {
      game.WriteHostFile("Game Files/MRVGameFile.VSB", "");
      // The file is grown from empty and so reads as zeros. That such a pack is accepted at the
      // right size shows that this step goes by the size and not by the content.
      std::filesystem::resize_file(game.HostPath("Game Files/MRVGameFile.VSB"), c.packSize);
    }
    LoginServer server;
    ASSERT_TRUE(server.Start());
    RegKeyHandler key;
    ASSERT_TRUE(key.Open(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey));
    key.WriteProfileInt("NoMusic", c.noMusic);
    key.Close();
    std::atomic<int> builds{0};
    SetSoundPackBuilder([&](int test, SoundPackBuildResult* result) {
      ++builds;
      result->outcome = test ? Outcome::MemoryAvailable : Outcome::Built;
      return 1;
    });
    // Dialog 139 comes up in each case, but the login dialog, 108, only when the start goes on.
    // DialogScriptDone() below then confirms that every dialog in the script was met.
    DialogScript script = DialogScript().WaitForDialog(139).Click(1);
    if (c.goesOn) script.WaitForDialog(108).Click(2);
    SetDialogScript(script);
    WindowHandle window = 0;
    int lastStep = 0;
    SetInitGameObserver([&](int step) {
      // The handle is kept while the start is running, so that after WinMain has returned the test
      // can still ask whether that window was destroyed.
      window = MainWindow();
      lastStep = step;
    });

    EXPECT_EQ(WinMain(nullptr, nullptr, "RunMorvane", 1), 1);
    EXPECT_TRUE(QuitFlag.load());
    EXPECT_TRUE(DialogScriptDone());
    EXPECT_EQ(builds.load(), c.builds);
    // The observer runs as a step begins. An 8 therefore means the start ended inside the sound
    // pack's step, and a 9 that it went on to the next and ended there with the login's cancel.
    EXPECT_EQ(lastStep, c.goesOn ? 9 : 8);
    EXPECT_EQ(TheDisplay, nullptr);
    const std::vector<RecordedMessageBox> boxes = RecordedMessageBoxes();
    if (c.goesOn) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_TRUE(IsWindow(window)) << "the login's cancel quits without a close";
      // This covers the case without music as well: it started with the marker, and the marker is
      // gone although the builder was never called.
      EXPECT_EQ(game.HostFileExists("Game Files/md.md"), false);
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text,
                "The music file is corrupt, make at least 100 megs of freespace on your hard "
                "drive and start MRV again, this will decompress the music again. Also, disable "
                "any program that act like a recycle bin (like Norton Protected Recycle bin).");
      EXPECT_EQ(boxes[0].caption, "Error");
      EXPECT_EQ(boxes[0].type, MB_OK);
      // Neither failing case began with a marker, so the start itself wrote this one. The second
      // case of the table shows what a start does when it finds it.
      EXPECT_TRUE(game.HostFileExists("Game Files/md.md")) << "the next start builds the pack";
      EXPECT_FALSE(IsWindow(window)) << "WM_CLOSE destroyed it";
    }
    SetSoundPackBuilder(nullptr);
  }
}

// Pixel rows of a sprite's surface, without the pitch.
std::vector<uint8_t> PixelsOf(Sprite& sprite) {
  int32_t pitch = 0;
  uint8_t* p = sprite.Lock(&pitch);
  // A surface that can't be locked gives an empty vector, so a comparison with the expected pixels
  // fails instead of reading through null.
  if (!p) return {};
  std::vector<uint8_t> out;
  // The pitch can be larger than the width, so each row is copied from its own start. With a width
  // of 32 and a pitch of 40, row 1 is bytes 40 to 71, and the 8 bytes before it are left out.
  for (int y = 0; y < sprite.GetHeight(); ++y)
    out.insert(out.end(), p + y * pitch, p + y * pitch + sprite.GetWidth());
  sprite.Unlock(p);
  return out;
}

TEST_F(GameStartTest, AWholeStartRunsTheThirtyStepsInOrderAndLeavesTheGameReady) {
  // The flags are written by a hook on the client's main thread and read by the test, hence the
  // atomics.
  std::atomic<bool> doneBeforeThread{false}, rootBeforeThread{false}, threadNotYet{false};
  // As the last step begins, the start must already be marked done and the saving of the widget
  // state registered for the quit, while the maintenance thread must not be running yet. The
  // thread comes up in its own time, so the check for it further down waits.
  AtStep(30, [&] {
    doneBeforeThread = InitDoneFlag.load() == 1;
    rootBeforeThread = TheThreadControl.HasQuitStep(Step::SaveWidgetState);
    threadNotYet = TheThreadControl.IsThreadStopped(ThreadControl::kMaintenanceThread);
  });
  StartRecorded();

  std::vector<int> all;
  for (int step = 1; step <= 30; ++step) all.push_back(step);
  EXPECT_EQ(Steps(), all);
  EXPECT_TRUE(doneBeforeThread);
  EXPECT_TRUE(rootBeforeThread);
  EXPECT_TRUE(threadNotYet);
  EXPECT_TRUE(Eventually(
      [] { return !TheThreadControl.IsThreadStopped(ThreadControl::kMaintenanceThread); }));
  EXPECT_NE(MaintenanceThreadHandle.load(), nullptr);
  EXPECT_TRUE(DrawTimerRunning());
  // The system pointer is hidden (its count below 0) until the quit.
  EXPECT_EQ(platform::ShowCursor(true), 0);
  EXPECT_EQ(platform::ShowCursor(false), -1);

  // The fonts: the headless faces have the fixed metrics, and without the
  // game's font file every face is "System", 16 high.
  {
    ASSERT_NE(ReferenceFont, nullptr);
    SurfaceDC dc(BackSurface.Use(), TheDisplay->DisplayPalette());
    const int unit = ReferenceFont->GetTextHeight(dc);
    EXPECT_EQ(unit, 16);
    const struct {
      TextFont* font;
      int target;
    } fonts[] = {{LargeTextFont, 32}, {MenuTextFont, 24},    {PageTextFont, 22},
                 {GameTextFont, 22},  {DefaultTextFont, 14}, {SystemTextFont, 8}};
    for (const auto& f : fonts) {
      SCOPED_TRACE(f.target);
      ASSERT_NE(f.font, nullptr);
      EXPECT_TRUE(f.font->IsCreated());
      // The height asked for is scaled by what the reference font measured: 16 * 32 / 16 = 32 for
      // the large font. If the reference text came out 20 high, the same font would ask for 16 *
      // 32 / 20 = 25.
      EXPECT_EQ(f.font->GetLogFont().height, 16 * f.target / unit);
      EXPECT_EQ(f.font->GetTextHeight(dc), f.target);
    }
    EXPECT_EQ(SystemTextFont->GetLogFont().faceName, "System");
  }
  EXPECT_EQ(TheVisualObjectList.worldTextFont, GameTextFont);

  const struct {
    SoundObject* sound;
    size_t id;
    const char* name;
  } sounds[] = {{&OpenBoxSound, 6, "Open Box"},
                {&EquipSound, 110, "Equip"},
                {&AlertSound, 44, "Vampire Dying"}};
  for (const auto& s : sounds) {
    // Each named sound must be the table's own entry and not a copy, so the addresses are
    // compared.
    EXPECT_EQ(s.sound, &GameSoundTable[s.id]);
    EXPECT_TRUE(s.sound->IsLoaded()) << s.name;
    EXPECT_EQ(s.sound->Name(), s.name);
  }

  // The position in this table is the cursor's index. Indexes 0, 3, 4 and 5 share one picture, as
  // do 1 and 2; 6 to 13 go round clockwise from north, and 14 is the finger.
  const char* const cursorNames[15] = {
      "Move Cursor", "Attack Cursor",     "Attack Cursor", "Move Cursor",
      "Move Cursor", "Move Cursor",       "North Cursor",  "North-East Cursor",
      "East Cursor", "South-East Cursor", "South Cursor",  "South-West Cursor",
      "West Cursor", "North-West Cursor", "_Intro Finger",
  };
  for (size_t i = 0; i < 15; ++i)
    EXPECT_EQ(PixelsOf(CursorSprites[i]), tools::DemoCursorPixels(cursorNames[i])) << i;
  EXPECT_EQ(PixelsOf(AttackCursorSprite), tools::DemoCursorPixels("Attack Cursor"));

  for (SpriteHandle* icon :
       {&LoadingIndicator, &MapLoadingIndicator, &NetworkIndicator, &OptionPicture, &MenuPicture})
    EXPECT_TRUE(icon->IsLoaded());
  EXPECT_EQ(CreationPictureP.GetWidth(), tools::kCreationPictureWidth);
  EXPECT_EQ(CreationPictureM.GetHeight(), tools::kCreationPictureHeight);
  ASSERT_NE(MenuPalette.GetPalette(), nullptr);
  ASSERT_NE(OptionPalette.GetPalette(), nullptr);
  // The brightness palettes count from 1. Each is made from its own demo palette, number 62 for
  // step 1 and 69 for step 2, and entry 40 has its red at byte 120, as an entry takes three bytes.
  for (int step = 1; step <= kBrightnessPaletteCount; ++step) {
    const std::vector<uint8_t> rgb = tools::DemoPaletteRgb(55 + step * 7);
    ASSERT_NE(BrightnessPalettes[size_t(step)].GetPalette(), nullptr) << step;
    EXPECT_EQ(BrightnessPalettes[size_t(step)].GetPalette()[40].red, rgb[3 * 40]) << step;
  }
  ASSERT_NE(LoadScreenPalette.GetPalette(), nullptr);

  // The hotkeys, Ctrl and each letter, in order; each traces its name, I, K
  // and S open the backpack, the skill box and the statistics sheet (which
  // may tint the palette again), C flips the highlighting (tracing nothing
  // more), L and P ask for the player and spell lists (tracing the request
  // they send and nothing more). E, A, T and G show the widget tree's boxes
  // (the scenes press them in the world); here their callbacks are named.
  const struct {
    char key;
    const char* callback;
    bool onlyTraces;
    const char* sent;
    Hotkey::Callback toggle = nullptr;  // not run here
  } keys[] = {{'I', "OpenBackpack", false, ""},
              {'K', "OpenSkillBox", false, ""},
              {'S', "OpenStatBox", false, ""},
              {'C', "ToggleObjectDisplayMode", true, ""},
              {'L', "RequestPlayerList", true, "* OUT = 51\r\n"},
              {'P', "OpenSpellbook", true, "* OUT = 62\r\n"},
              {'E', "ToggleInventory", false, "", &ToggleInventory},
              {'A', "ToggleCharacterSheet", false, "", &ToggleCharacterSheet},
              {'T', "ToggleChatBox", false, "", &ToggleChatBox},
              {'G', "ToggleGroupBox", false, "", &ToggleGroupBox}};
  ASSERT_EQ(TheClientConfig.Hotkeys.Count, int(std::size(keys)));
  // First() only rewinds: it takes a Next() to stand on the first hotkey, which is why each round
  // of the loop starts with one.
  TheClientConfig.Hotkeys.First();
  for (const auto& k : keys) {
    SCOPED_TRACE(k.callback);
    ASSERT_TRUE(TheClientConfig.Hotkeys.Next());
    EXPECT_EQ(TheClientConfig.Hotkeys.Current()->key, std::tolower(k.key));
    EXPECT_EQ(TheClientConfig.Hotkeys.Current()->modifier, 1);
    EXPECT_EQ(TheClientConfig.Hotkeys.Current()->userData, 0u);
    if (k.toggle) {
      EXPECT_EQ(TheClientConfig.Hotkeys.Current()->callback, k.toggle);
      continue;
    }
    TraceCapture trace;
    // The key is stored in lower case but dispatched here as a capital, so Dispatch() has to find
    // it either way.
    TheClientConfig.Hotkeys.Dispatch(static_cast<uint8_t>(k.key), 1);
    const std::string line = std::string("* KEY = ") + k.callback + "\r\n";
    if (k.onlyTraces)
      EXPECT_EQ(trace.Text(), line + k.sent);
    else
      EXPECT_EQ(trace.Text().substr(0, line.size()), line);
  }
  // These are the boxes that I, K and S opened. They are removed right after, since Escape opens
  // the options box only when there is no box for it to close.
  EXPECT_TRUE(BoxManager::IsBoxOpen(BoxIdSkill));
  EXPECT_TRUE(BoxManager::IsBoxOpen(BoxIdBackpack));
  EXPECT_TRUE(BoxManager::IsBoxOpen(BoxIdLargeStat));
  for (GameBox* box : BoxManager::OpenBoxes()) BoxManager::RemoveBox(box, 1);
  // Escape with no box to close opens the options box.
  BoxManager::HandleEvent(BoxEventKeyDown, BoxManager::kEscapeKey, nullptr, nullptr);
  EXPECT_TRUE(BoxManager::IsBoxOpen(BoxIdOptions));
  // The next test starts with no box open.
  for (GameBox* box : BoxManager::OpenBoxes()) BoxManager::RemoveBox(box, 1);

  PostMessage(MainWindow(), WM_CLOSE, 0, 0);
  // PostMessage() only queues the close, so whatever the quit takes down can be checked only once
  // WinMain's result is in.
  EXPECT_EQ(WinMainResult(), 1);
  EXPECT_EQ(ReferenceFont, nullptr);
  EXPECT_EQ(TheDisplay, nullptr);
  EXPECT_FALSE(DrawTimerRunning());
  EXPECT_EQ(platform::ShowCursor(false), -1) << "shown again: the count was 0";
  EXPECT_EQ(platform::ShowCursor(true), 0);
}

// Without the sprite packs the start can't load its pictures: it says so
// and ends, where it would otherwise have crashed.
TEST_F(GameStartTest, GameFilesTheStartCannotReadEndItWithAMessage) {
  WriteDemoGame();
  for (const char* pack :
       {"MRVGameFile.vsf", "MRVGameFile2.vsf", "MRVGameFile3.vsf", "MRVGameFile4.vsf",
        "MRVGameFile5.vsf", "MRVGameFile6.vsf", "MRVGameFile7.vsf"})
    std::filesystem::remove(game_.HostPath(std::string("Game Files/") + pack));
  ASSERT_TRUE(server_.Start());
  // The observers go in before WinMain starts, or the first steps could be missed.
  Record();
  SetDialogScript(LoginServer::LogInScript());
  StartWinMain("RunMorvane");
  EXPECT_EQ(WinMainResult(), 1);
  // The last step begun lies before 27, so the start never came to step 30, and the maintenance
  // thread's handle is still null below.
  EXPECT_LT(Steps().back(), 27);
  const std::vector<RecordedMessageBox> boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Warning Message. Thank you for playing MRV.");
  // Searching backwards from position 0 can only match at the very start, so this tests the prefix
  // and leaves open what the message says after it.
  EXPECT_EQ(boxes[0].text.rfind("The game files are damaged or missing: ", 0), 0u) << boxes[0].text;
  EXPECT_EQ(TheDisplay, nullptr);
  EXPECT_EQ(MaintenanceThreadHandle.load(), nullptr);
}

// The title as the display shows it after step 21, kept then: once the start
// is done the screens' own frames follow it.
class TitleFrameTest : public GameStartTest {
 protected:
  void StartAndKeepTheTitle() {
    AtStep(22, [this] {
      // Without a presenter the hook stores a zero count and no picture instead of failing on the
      // client's thread. The test judges them later on its own thread.
      presenter_ = Presenter();
      frames_ = presenter_ ? presenter_->FrameCount() : 0;
      title_ = presenter_ ? LastFrame(*presenter_) : std::nullopt;
      largeHeight_ = LargeTextFont ? LargeTextFont->GetLogFont().height : 0;
      base_ = ThePaletteFader.GetBasePalette();
      game_palette_ = ThePaletteFader.GetGamePalette();
    });
    StartRecorded();
    // An ASSERT leaves only this helper, and the test that called it carries on. The tests
    // therefore check for themselves that a frame was kept before they read its pixels.
    ASSERT_NE(presenter_, nullptr);
  }
  std::shared_ptr<VideoPresenter> presenter_;
  uint64_t frames_ = 0;
  std::optional<PngImage> title_;
  int largeHeight_ = 0;
  std::array<PaletteEntry, kPaletteSize> base_{}, game_palette_{};
};

// A picture of its own: eight bands of grey and colour, white at 255.
std::vector<uint8_t> TitlePicture() {
  std::vector<uint8_t> px(640 * 480);
  // The values run from 1 at the top left to 1 + 7 * 3 + 2 = 24 at the bottom right. The picture
  // thus never uses 255, and any white pixel in the frame comes from the texts.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      px[y * 640 + x] = static_cast<uint8_t>(1 + (x / 80) * 3 + y / 160);
  return px;
}
std::vector<uint8_t> TitlePalette() {
  std::vector<uint8_t> rgb(768, 0);
  // Red and green wrap round at 256: entry 52 has 52 * 5 = 260, stored as 4. Blue stays between 73
  // and 200. Entry 0 remains black, and 255 is set to white after the loop for the texts.
  for (int i = 1; i < 255; ++i) {
    rgb[3 * i] = static_cast<uint8_t>(i * 5);
    rgb[3 * i + 1] = static_cast<uint8_t>(i * 3);
    rgb[3 * i + 2] = static_cast<uint8_t>(200 - i / 2);
  }
  rgb[765] = rgb[766] = rgb[767] = 255;
  return rgb;
}

TEST_F(TitleFrameTest, ThePictureWithTheTwoTitleLinesInWhite) {
  WriteDemoGame();
  // This comes after WriteDemoGame(), so that the test's own picture replaces the one the demo
  // game has.
  ASSERT_TRUE(PcxWriter::Write("ISP.PCX", TitlePicture(), TitlePalette()));
  StartAndKeepTheTitle();
  EXPECT_EQ(frames_, 1u) << "the title is the display's first frame";
  const std::optional<PngImage>& frame = title_;
  ASSERT_TRUE(frame);
  // Language text 1 at (10, 10), texts 9 and 10 at (10, 15 + 32) below it.
  EXPECT_EQ(largeHeight_, 32);
  // A pixel's index is y * 640 + x. The probes lie in column 10, 8 rows below the top of each line
  // of text, so in rows 18 and 55. The one at (5, 5) is outside the texts and must still show the
  // picture.
  EXPECT_EQ(frame->pixels[(10 + 8) * 640 + 10], 255);
  EXPECT_EQ(frame->pixels[(47 + 8) * 640 + 10], 255);
  EXPECT_EQ(frame->pixels[5 * 640 + 5], TitlePicture()[5 * 640 + 5]);
  // The stored frame depends on the picture, the palette and the language texts, so a change to
  // any of them needs a new one.
  EXPECT_TRUE(testing_support::MatchesGolden(
      (testing_support::SourceFolderOf(__FILE__) / "golden" / "title_frame.png").string(), *frame));
  // The picture's palette is the display's, the base and the game palette.
  const std::vector<uint8_t> rgb = TitlePalette();
  for (size_t i = 0; i < kPaletteSize; ++i) {
    EXPECT_EQ(base_[i].red, rgb[3 * i]) << i;
    EXPECT_EQ(game_palette_[i].blue, rgb[3 * i + 2]) << i;
  }
  PostMessage(MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
}

TEST_F(TitleFrameTest, WithoutThePictureTheTextsShowOnBlackAndTheStartGoesOn) {
  WriteDemoGame();
  std::filesystem::remove(game_.HostPath("ISP.PCX"));
  StartAndKeepTheTitle();
  // Unlike the sprite packs, the title picture can be missing without ending the start.
  EXPECT_EQ(Steps().back(), 30);
  const std::optional<PngImage>& frame = title_;
  ASSERT_TRUE(frame);
  const auto start = DirectDrawDisplay::InitialPalette();
  size_t white = 0;
  for (uint8_t p : frame->pixels) {
    // ASSERT stops at the first wrong pixel, where an EXPECT could report each of the frame's
    // pixels. The count of white ones then rules out a frame that is merely black.
    ASSERT_TRUE(p == 0 || p == 255) << int(p);
    white += p == 255;
  }
  EXPECT_GT(white, 0u);
  EXPECT_EQ(frame->pixels[(10 + 8) * 640 + 10], 255);
  // With no picture to bring a palette, the display keeps the one it started with, and the fader's
  // base and game palettes must match it too. One colour is compared in each.
  for (size_t i = 0; i < kPaletteSize; ++i) {
    EXPECT_EQ(frame->palette[i].red, start[i].red) << i;
    EXPECT_EQ(base_[i].green, start[i].green) << i;
    EXPECT_EQ(game_palette_[i].blue, start[i].blue) << i;
  }
  PostMessage(MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
}

}  // namespace
