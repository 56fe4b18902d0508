// The main window's procedure: activation, focus, closing and the CD's notice.
#include <gtest/gtest.h>

#include <vector>

#include "audio/CDAudio.h"
#include "client/loop/DrawingGate.h"
#include "client/loop/MainWindow.h"
#include "client/screens/LoginScreens.h"
#include "client/state/GameLoopState.h"
#include "core/AppInfo.h"
#include "core/ClientConfig.h"
#include "graphics/DirectDrawDisplay.h"
#include "input/InputDevice.h"
#include "input/MouseDevice.h"
#include "platform/process/SystemInfo.h"
#include "tests/audio/RecordingMci.h"
#include "tests/client/ClientFixture.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/InstantClock.h"
#include "tests/support/VideoFaults.h"

namespace {

using namespace platform;

// Sends messages straight to the window procedure, without a real window, and checks the globals
// it changes: the thread control, the drawing gate, the input devices, the quit flag and the last
// key typed. Activation and focus run from a table, where each row is a list of messages and the
// state expected after the last one. RunningGame must come before the messages, because the
// procedure ignores activation and focus until the initialisation is marked done. Full-screen
// restore, the CD's notice and the typed keys have tests of their own.
struct Msg {
  uint32_t message;
  WParam wParam;
  LParam lParam;
};

// Compared once, after the whole sequence, so states passed through between its messages are not
// checked.
struct After {
  bool started;
  int inactive;
  int divisor;
  bool paused;
  bool keyboardAcquired;
  bool mouseAcquired;
  WindowHandle peer;
};

// The system family is part of the row because the mouse divisor depends on it: three activations
// leave 3 on the NT family and 1 elsewhere.
struct Sequence {
  const char* name;
  bool nt;
  bool initDone;
  std::vector<Msg> messages;
  After after;
};

// Only the values matter, as no window stands behind these handles. The first activation records
// its window as the peer, and the stranger is any handle that differs from it.
constexpr WindowHandle kPeer = 0x77;
constexpr WindowHandle kStranger = 0x99;

// Each sequence starts with the window counted as active, the devices made
// and let go, the maintenance and drawing threads running, and the first
// activation still to come.
const Sequence kSequences[] = {
    {"ignored before the initialisation",
     true,
     false,
     {{WM_ACTIVATE, WA_INACTIVE, 0}, {WM_KILLFOCUS, 0, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}},
     {true, 0, 1, false, false, false, 0}},
    {"the first activation fixes the peer",
     false,
     true,
     {{WM_ACTIVATE, WA_INACTIVE, LParam(kPeer)}},
     {false, 0, 1, false, false, false, kPeer}},
    {"other windows change nothing",
     true,
     true,
     {{WM_ACTIVATE, WA_INACTIVE, LParam(kPeer)},
      {WM_ACTIVATE, WA_ACTIVE, LParam(kStranger)},
      {WM_KILLFOCUS, kStranger, 0},
      {WM_SETFOCUS, kStranger, 0}},
     // The focus message still counts the window as active before its check.
     {true, 0, 1, false, false, false, kPeer}},
    {"the peer's activation acquires the devices",
     true,
     true,
     {{WM_ACTIVATE, WA_INACTIVE, LParam(kPeer)}, {WM_ACTIVATE, WA_CLICKACTIVE, LParam(kPeer)}},
     {false, 0, 3, false, true, true, kPeer}},
    {"deactivation lets the devices go",
     true,
     true,
     {{WM_ACTIVATE, WA_ACTIVE, 0}, {WM_ACTIVATE, WA_INACTIVE, 0}},
     {false, 0, 3, false, false, false, 0}},
    {"minimised counts as deactivated",
     true,
     true,
     {{WM_ACTIVATE, WA_ACTIVE, 0}, {WM_ACTIVATE, MakeWParam(WA_ACTIVE, 1), 0}},
     {false, 0, 3, false, false, false, 0}},
    {"two losses of the focus, one return",
     true,
     true,
     {{WM_KILLFOCUS, 0, 0}, {WM_KILLFOCUS, 0, 0}, {WM_SETFOCUS, 0, 0}},
     {true, 0, 1, false, false, false, 0}},
    {"the focus lost pauses the drawing",
     true,
     true,
     {{WM_SETFOCUS, 0, 0}, {WM_KILLFOCUS, 0, 0}},
     {true, 1, 1, true, false, false, 0}},
    {"the focus given to another window of ours is no loss",
     true,
     true,
     {{WM_KILLFOCUS, kStranger, 0}},
     {true, 0, 1, false, false, false, 0}},
    {"three activations on the NT family",
     true,
     true,
     {{WM_ACTIVATE, WA_ACTIVE, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}},
     {true, 0, 3, false, true, true, 0}},
    {"three activations elsewhere",
     false,
     true,
     {{WM_ACTIVATE, WA_ACTIVE, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}},
     {true, 0, 1, false, true, true, 0}},
};

class MainWindowTest : public testing_support::ClientFixture {
 protected:
  MainWindowTest() {
    TheAppInfo = &appInfo_;
    // The keyboard comes first because the mouse below is made from the same DirectInput object.
    TheKeyboardDevice.CreateDirectInput();
    TheKeyboardDevice.CreateDevice(InputGuid::SysKeyboard);
    // Let go here, so a device found acquired later was acquired by a message.
    TheKeyboardDevice.Unacquire();
    std::shared_ptr<DirectInputDevice> mouse;
    TheKeyboardDevice.DirectInputObject()->CreateDevice(InputGuid::SysMouse, mouse);
    mouse->SetDataFormat(InputDataFormat::Mouse);
    MouseInputDevice = mouse;
    MouseSpeedDivisor = 1;
    // Windowed by default. The tests of the display's restore switch to full screen and bring a
    // display of their own.
    TheClientConfig.Windowed = 1;
  }
  ~MainWindowTest() override {
    // The global shares ownership of the device and outlives the fixture, so it is emptied here.
    MouseInputDevice.store(nullptr);
    MouseSpeedDivisor = 1;
    TheKeyboardDevice.Unacquire();
    TheClientConfig.Windowed = 0;
    TheAppInfo = nullptr;
  }

  // The handles point at the fixture's own Thread objects, so they stay valid only as long as the
  // test.
  void RunningGame() {
    InitDoneFlag = 1;
    FirstActivationFlag = 1;
    MaintenanceThreadHandle = &maintenance_;
    DrawingThreadHandle = &drawing_;
  }

  static void Send(const Msg& m) { WndProc(0, m.message, m.wParam, m.lParam); }

  AppInfo appInfo_;
  Thread maintenance_;
  Thread drawing_;
};

TEST_F(MainWindowTest, ActivationAndFocusSequences) {
  for (const Sequence& s : kSequences) {
    SCOPED_TRACE(s.name);
    // All rows share one fixture, so everything a row can change is put back before the next.
    ResetMainWindowForTest();
    TheThreadControl.ResetForTest();
    MouseSpeedDivisor = 1;
    TheKeyboardDevice.Unacquire();
    MouseInputDevice.load()->Unacquire();
    // Lasts until the end of this round and must stand before DetectPlatform, which reads the
    // family.
    ScopedOsFamily os(s.nt ? OsFamily::Nt : OsFamily::Other);
    appInfo_.DetectPlatform();
    RunningGame();
    // Comes after RunningGame, which has just set the flag to 1.
    InitDoneFlag = s.initDone ? 1 : 0;

    for (const Msg& m : s.messages) Send(m);

    EXPECT_EQ(TheThreadControl.IsStarted(), s.after.started);
    EXPECT_EQ(WindowInactiveFlag.load(), s.after.inactive);
    EXPECT_EQ(MouseSpeedDivisor.load(), s.after.divisor);
    EXPECT_EQ(TheDrawingGate.IsPaused(), s.after.paused);
    EXPECT_EQ(TheKeyboardDevice.Device()->IsAcquired(), s.after.keyboardAcquired);
    EXPECT_EQ(MouseInputDevice.load()->IsAcquired(), s.after.mouseAcquired);
    EXPECT_EQ(ActivationPeer.load(), s.after.peer);
    EXPECT_EQ(QuitFlag.load(), 0);
  }
}

TEST_F(MainWindowTest, NoMessageActsOnceQuitting) {
  RunningGame();
  // With the game running, these messages would acquire the keyboard and act on the focus. Once it
  // is quitting, each of them leaves the state alone.
  TheThreadControl.Quit();
  Send({WM_ACTIVATE, WA_ACTIVE, 0});
  Send({WM_KILLFOCUS, 0, 0});
  EXPECT_FALSE(TheKeyboardDevice.Device()->IsAcquired());
  EXPECT_EQ(WindowInactiveFlag.load(), 0);
  EXPECT_FALSE(TheDrawingGate.IsPaused());
}

TEST_F(MainWindowTest, RegainingTheFocusInFullScreenRestoresTheDisplay) {
  TheClientConfig.Windowed = 0;
  testing_support::DisplayFixture display(false);
  ASSERT_EQ(display.Result(), DD_OK);
  RunningGame();
  // Ctrl counts as held when the focus goes. Its release would go to another window, so the return
  // of the focus has to clear it.
  ControlKeyDown = 1;
  Send({WM_KILLFOCUS, 0, 0});
  display.Display().Device()->LoseSurfaces();
  ASSERT_TRUE(PrimarySurface->IsLost());
  // Cleared after the loss, so any entry found below was made by the return of the focus.
  display.Presenter().ClearPaletteHistory();

  Send({WM_SETFOCUS, 0, 0});
  EXPECT_FALSE(PrimarySurface->IsLost());
  EXPECT_FALSE(BackSurface->IsLost());
  EXPECT_FALSE(display.Presenter().PaletteHistory().empty());  // the palettes set again
  EXPECT_EQ(ControlKeyDown.load(), 0);
  EXPECT_FALSE(TheDrawingGate.IsPaused());
  EXPECT_EQ(QuitFlag.load(), 0);
}

TEST_F(MainWindowTest, AFailedRestoreEndsTheGameWithItsText) {
  ASSERT_TRUE(TheLanguageText.Open());
  TheClientConfig.Windowed = 0;
  testing_support::DisplayFixture display(false);
  ASSERT_EQ(display.Result(), DD_OK);
  RunningGame();
  ScopedVideoFaults faults;
  // Makes the next surface restore fail, the step that the return of the focus takes in full
  // screen. The game then quits with text 154.
  faults.FailNext(VideoCall::Restore, DDERR_GENERIC);
  Send({WM_SETFOCUS, 0, 0});
  EXPECT_EQ(QuitFlag.load(), 1);
  EXPECT_EQ(TheThreadControl.ExitMessage(), language_texts::Text(154));
  EXPECT_EQ(TheThreadControl.ExitKind(), 1);
}

TEST_F(MainWindowTest, TheEndOfATrackPlaysItAgainLooped) {
  testing_support::RecordingMci mci;
  // Only its address is used, as an identity to compare with the window of the sent command.
  static const int window = 0;
  CDAudio::SetCallbackWindow(&window);
  CDAudio::Start();
  CDAudio::Play(3, false);
  // Waits for all three commands of the first play, so none of them can arrive after Clear and be
  // counted as the replay.
  ASSERT_TRUE(testing_support::Eventually([&] { return mci.SentStrings().size() == 3; }));
  mci.Clear();

  Send({MM_MCINOTIFY, 2, 0});  // stopped early: nothing to play again
  Send({MM_MCINOTIFY, kMciNotifySuccessful, 0});
  ASSERT_TRUE(testing_support::Eventually([&] { return mci.SentStrings().size() == 1; }));
  // Track 3 plays from its own start to the start of track 4.
  EXPECT_EQ(mci.SentStrings()[0].command, "play cdaudio from 3 to 4");
  EXPECT_EQ(mci.SentStrings()[0].window, &window);  // looped: the end is watched
  int notices = 0;
  for (const std::string& t : debug_.Texts()) notices += t == "Receive NOTIFY\r\n";
  // Both notices are logged, including the one that starts nothing.
  EXPECT_EQ(notices, 2);
  CDAudio::Close();
}

}  // namespace

namespace {

// The keys before the game, as the login and character screens read them.
TEST(MainWindowKeys, TypedKeysReachTheScreensLoweredButInTheNameEntry) {
  // Records the sleeps and lets them pass at once. It must exist before the first message, as the
  // count at the end covers the whole test.
  testing_support::InstantClock clock;
  struct Case {
    const char* name;
    int32_t mode;
    int ctrl;
    uint32_t message;
    uint32_t wParam;
    uint8_t lastKey;
  };
  // An expected 0 means the key never reaches the screens. Lowering usually adds 0x20, so 0xC9
  // becomes 0xE9, but 0x8A becomes 0x9A, only 0x10 higher, so adding a fixed amount would not do.
  const Case cases[] = {
      {"a letter on the menu", 5, 0, WM_CHAR, 'P', 'p'},
      {"a letter on the title", 1, 0, WM_CHAR, 'A', 'a'},
      // Not the up arrow, which shares the capital's byte.
      {"an accented capital on the menu", 5, 0, WM_CHAR, 0xC9, 0xE9},
      {"a capital past Latin-1's", 5, 0, WM_CHAR, 0x8A, 0x9A},
      {"the down arrow on the title", 1, 0, WM_KEYDOWN, vk::kDown, kKeyArrowDown},
      {"Enter on the list", 10, 0, WM_CHAR, 13, 13},
      {"the name entry keeps the case", 6, 0, WM_CHAR, 'A', 'A'},
      {"the name entry with Ctrl", 6, 1, WM_CHAR, 'B', 'B'},
      {"Ctrl held elsewhere", 10, 1, WM_CHAR, 'C', 0},
      {"in the game", 25, 0, WM_CHAR, 'd', 0},
      {"the down arrow", 10, 0, WM_KEYDOWN, vk::kDown, kKeyArrowDown},
      {"the up arrow", 19, 0, WM_KEYDOWN, vk::kUp, kKeyArrowUp},
      {"an arrow in the name entry", 6, 0, WM_KEYDOWN, vk::kUp, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheGameFlow().ScreenMode = c.mode;
    ControlKeyDown = c.ctrl;
    // Cleared each round, so a key that is ignored reads as 0 and not as the one before it.
    LastKey = 0;
    (void)WndProc(0, c.message, c.wParam, 0);
    EXPECT_EQ(LastKey.load(), c.lastKey);
  }
  // Every key-down waits 50 ms; Ctrl is followed down and up.
  ControlKeyDown = 0;
  (void)WndProc(0, WM_KEYDOWN, vk::kControl, 0);
  EXPECT_EQ(ControlKeyDown.load(), 1);
  (void)WndProc(0, WM_KEYUP, vk::kControl, 0);
  EXPECT_EQ(ControlKeyDown.load(), 0);
  // Four rows of the table are key-downs and the Ctrl press is the fifth. Typed characters and the
  // key-up add no wait.
  EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>(5, 50)));
  TheGameFlow().ScreenMode = 0;
  LastKey = 0;
}

}  // namespace
