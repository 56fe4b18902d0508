// The modal dialog host: its loop, the system's handling of keys and clicks,
// calls from other threads, the end on a condition, and the script.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogLayout.h"
#include "platform/dialog/DialogScript.h"
#include "platform/window/Window.h"
#include "tests/support/ScopedEnv.h"

namespace {

using namespace platform;
namespace style = dialog_style;

constexpr int kEdit = 1000;
constexpr int kPassword = 1001;
constexpr int kCheck = 1002;
constexpr int kList = 1013;
constexpr int kLabel = 1014;

// Filled by MainProc for each message it gets and cleared by the fixture's constructor, so a test
// sees only its own messages.
std::vector<uint32_t> g_mainMessages;
// Set on WM_CLOSE and read by the end condition of the script test, which is how closing the
// client's window ends that dialog.
std::atomic<bool> g_mainClosed{false};

// The client's window: closing it quits, which ends a dialog.
MessageResult MainProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  g_mainMessages.push_back(message);
  if (message == WM_CLOSE) g_mainClosed = true;
  return DefWindowProc(window, message, wParam, lParam);
}

DialogTemplate TestTemplate() {
  DialogTemplate t;
  t.id = 77;
  t.width = 200;
  t.height = 100;
  t.fontFace = "MS Sans Serif";
  t.caption = "Test";
  t.systemMenu = true;
  using K = DialogControlKind;
  // The order matters twice. Tab visits the controls in this order, skipping the label and the
  // list, which have no tab stop. The layout tests also pick controls by position: controls[4] is
  // the list and controls[5] the OK button, so an insertion before them shifts both.
  t.controls = {
      {kLabel, K::Static, 5, 5, 40, 8, "Name", 0, nullptr},
      {kEdit, K::Edit, 50, 5, 100, 12, "", style::kBorder | style::kTabStop, nullptr},
      {kPassword, K::Edit, 50, 20, 100, 12, "", style::kTabStop | style::kPassword, nullptr},
      {kCheck, K::CheckBox, 50, 35, 8, 8, "", style::kTabStop, nullptr},
      {kList, K::ListBox, 5, 45, 150, 30, "", style::kVerticalScroll, nullptr},
      {IDOK, K::PushButton, 20, 80, 50, 14, "OK", style::kDefaultButton | style::kTabStop, nullptr},
      {IDCANCEL, K::PushButton, 100, 80, 50, 14, "Cancel", style::kTabStop, nullptr},
  };
  return t;
}

class DialogHostTest : public ::testing::Test {
 protected:
  // Windows, dialogs and the two globals outlive a test, so they are reset before the class is
  // registered and the main window made. Tests post their input to that window, and the dialog's
  // loop picks it up from there.
  DialogHostTest() {
    ResetWindowsForTest();
    ResetDialogsForTest();
    g_mainMessages.clear();
    g_mainClosed = false;
    RegisterWindowClass("DialogHostTestMain", &MainProc);
    main_ = CreateWindow("DialogHostTestMain", "Main", 0, 0, 0, 0);
  }
  ~DialogHostTest() override {
    ResetDialogsForTest();
    ResetWindowsForTest();
  }

  WindowHandle main_ = 0;
};

// What a procedure was told, in order.
struct Heard {
  std::vector<std::string> events;
  void Add(std::string e) { events.push_back(std::move(e)); }
};

// ClickDlgItem is synchronous: its WM_COMMAND re-enters the procedure while WM_INITDIALOG is still
// being handled, so each "command" entry comes before the "returned" one. The box is ticked by the
// first click and cleared by the second. The click on the label adds no entry, and the 42 given to
// EndDialog comes back from DialogBox.
TEST_F(DialogHostTest, AClickNotifiesTheProcedureBeforeItReturnsAndTicksTheBox) {
  Heard heard;
  const intptr_t result =
      DialogBox(TestTemplate(), [&](WindowHandle d, uint32_t message, WParam wParam, LParam) {
        if (message == WM_INITDIALOG) {
          ClickDlgItem(d, kCheck);
          heard.Add("returned, ticked " + std::to_string(IsDlgButtonChecked(d, kCheck)));
          ClickDlgItem(d, kCheck);
          heard.Add("returned, ticked " + std::to_string(IsDlgButtonChecked(d, kCheck)));
          ClickDlgItem(d, kLabel);  // a static takes no click
          EndDialog(d, 42);
        }
        if (message == WM_COMMAND)
          heard.Add("command " + std::to_string(LoWord(wParam)) + " notice " +
                    std::to_string(HiWord(wParam)));
        if (message == WM_DESTROY) heard.Add("destroy");
        return 0;
      });
  EXPECT_EQ(result, 42);
  EXPECT_EQ(heard.events,
            (std::vector<std::string>{"command 1002 notice 0", "returned, ticked 1",
                                      "command 1002 notice 0", "returned, ticked 0", "destroy"}));
}

TEST_F(DialogHostTest, TabWalksTheTabStopsAndEnterPressesTheDefaultButtonOnlyWhenEnabled) {
  std::vector<int> focus;
  std::vector<int> commands;
  DialogBox(TestTemplate(), [&](WindowHandle d, uint32_t message, WParam wParam, LParam) {
    if (message == WM_INITDIALOG) {
      // No control has the focus yet during WM_INITDIALOG, hence the leading -1. Six Tabs then
      // visit the five tab stops and wrap round to the name field.
      focus.push_back(GetDlgFocus(d));
      for (int i = 0; i < 6; ++i) {
        PressDialogKey(d, vk::kTab);
        focus.push_back(GetDlgFocus(d));
      }
      // Focus is back on the name field: Enter presses OK, unless it is disabled.
      EnableDlgItem(d, IDOK, false);
      PressDialogKey(d, vk::kReturn);
      EnableDlgItem(d, IDOK, true);
      PressDialogKey(d, vk::kReturn);
      // A focused push button is the one Enter presses.
      PressDialogKey(d, vk::kTab);
      // Four Tabs from the name field go through the password field, the check box and OK to
      // Cancel. Enter there sends IDCANCEL although OK is the default button. With the Enter on
      // the disabled OK sending nothing, two commands remain.
      PressDialogKey(d, vk::kTab);
      PressDialogKey(d, vk::kTab);
      PressDialogKey(d, vk::kTab);
      PressDialogKey(d, vk::kReturn);
      EndDialog(d, 0);
    }
    if (message == WM_COMMAND) commands.push_back(static_cast<int>(LoWord(wParam)));
    return 0;
  });
  EXPECT_EQ(focus, (std::vector<int>{-1, kEdit, kPassword, kCheck, IDOK, IDCANCEL, kEdit}));
  EXPECT_EQ(commands, (std::vector<int>{IDOK, IDCANCEL}));
}

TEST_F(DialogHostTest, ShiftAndTabFromTheClientsWindowGoBack) {
  std::vector<int> focus;
  DialogBox(TestTemplate(), [&](WindowHandle d, uint32_t message, WParam, LParam) {
    if (message != WM_INITDIALOG) return MessageResult{0};
    // Posted messages and tasks are handled in the order they were queued, so each note sees the
    // focus just after the Tab before it. Calling GetDlgFocus directly here would read it before
    // any key had been handled.
    auto note = [d, &focus] { focus.push_back(GetDlgFocus(d)); };
    PostMessage(MainWindow(), WM_KEYDOWN, vk::kShift, 0);
    PostMessage(MainWindow(), WM_KEYDOWN, vk::kTab, 0);
    PostTask(d, note);
    PostMessage(MainWindow(), WM_KEYDOWN, vk::kTab, 0);
    PostTask(d, note);
    PostMessage(MainWindow(), WM_KEYUP, vk::kShift, 0);
    PostMessage(MainWindow(), WM_KEYDOWN, vk::kTab, 0);
    PostTask(d, note);
    PostTask(d, [d] { EndDialog(d, 0); });
    return MessageResult{0};
  });
  // With Shift down, the first Tab goes to Cancel, the last tab stop, and the second back to OK.
  // After the Shift key is released, Tab moves forward to Cancel again.
  EXPECT_EQ(focus, (std::vector<int>{IDCANCEL, IDOK, IDCANCEL}));
}

TEST_F(DialogHostTest, TypedKeysEditTheFocusedFieldAndEscapeCancels) {
  std::string typed;
  std::vector<int> commands;
  DialogBox(TestTemplate(), [&](WindowHandle d, uint32_t message, WParam wParam, LParam) {
    if (message == WM_INITDIALOG) {
      ClickDlgItem(d, kEdit);
      // The text goes from "Gust" to "Guest", as two Lefts put the caret between u and s. End and
      // Backspace leave "Gues", then Home and Delete leave "ues". The click before it is needed
      // because typed text goes to the control with the focus.
      TypeDialogText(d, "Gust");
      PressDialogKey(d, vk::kLeft);
      PressDialogKey(d, vk::kLeft);
      TypeDialogText(d, "e");
      PressDialogKey(d, vk::kEnd);
      PressDialogKey(d, vk::kBack);
      PressDialogKey(d, vk::kHome);
      PressDialogKey(d, vk::kDelete);
      typed = GetDlgItemText(d, kEdit);
      PressDialogKey(d, vk::kEscape);
    }
    if (message == WM_COMMAND) {
      commands.push_back(static_cast<int>(LoWord(wParam)));
      EndDialog(d, 0);
    }
    return 0;
  });
  EXPECT_EQ(typed, "ues");
  EXPECT_EQ(commands, (std::vector<int>{IDCANCEL}));
}

TEST_F(DialogHostTest, CallsFromAnotherThreadRunOnTheDialogsThreadInOrder) {
  const auto dialogThread = std::this_thread::get_id();
  std::vector<std::string> painted;
  std::atomic<bool> offThread{false};
  std::thread worker;
  // A script that never moves keeps the headless host from cancelling the
  // dialog before the other thread's calls arrive.
  SetDialogScript(DialogScript().WaitForText(kLabel, "never"));
  DialogBox(TestTemplate(), [&](WindowHandle d, uint32_t message, WParam, LParam) {
    if (message == WM_INITDIALOG) {
      // The thread starts inside WM_INITDIALOG, when the dialog handle is already valid, and is
      // joined only after DialogBox has returned. Each UpdateDialog has to bring about its paint
      // before the worker's next change counts, or the first paint would show "second" or the
      // added line.
      worker = std::thread([d] {
        SetDlgItemText(d, kLabel, "first");
        InvalidateDialog(d);
        UpdateDialog(d);
        SetDlgItemText(d, kLabel, "second");
        ListBoxAddString(d, kList, "line");
        InvalidateDialog(d);
        UpdateDialog(d);
        EndDialog(d, 5);
        // A call that arrives once the dialog has ended must still return, since the join below
        // would otherwise hang.
        SetDlgItemText(d, kLabel, "after the end");
      });
    }
    if (message == WM_PAINT) {
      BeginPaint(d);
      if (std::this_thread::get_id() != dialogThread) offThread = true;
      painted.push_back(GetDlgItemText(d, kLabel) + "/" +
                        std::to_string(ListBoxItems(d, kList).size()));
      EndPaint(d);
    }
    return 0;
  });
  worker.join();
  EXPECT_FALSE(offThread);
  // The dialog may also paint before the worker's first call, so only the last two paints are
  // compared. "first/0" means the label's first text with an empty list, "second/1" the second
  // text with one line.
  ASSERT_GE(painted.size(), 2u);
  EXPECT_EQ(painted[painted.size() - 2], "first/0");
  EXPECT_EQ(painted.back(), "second/1");
}

TEST_F(DialogHostTest, TheEndConditionEndsTheDialogWithCancelAndTheProcedureHearsTheEnd) {
  std::atomic<bool> quit{false};
  std::thread setter;
  bool destroyed = false;
  const intptr_t result = DialogBox(
      TestTemplate(),
      [&](WindowHandle, uint32_t message, WParam, LParam) {
        if (message == WM_INITDIALOG)
          setter = std::thread([&] {
            // The flag is set before the wait is interrupted. The other way round, the loop could
            // wake, find the condition still false and go back to sleep.
            quit = true;
            InterruptMessageWait();
          });
        if (message == WM_DESTROY) destroyed = true;
        return 0;
      },
      DialogOptions{[&] { return quit.load(); }, 0});
  setter.join();
  EXPECT_EQ(result, IDCANCEL);
  // The procedure never calls EndDialog, yet it must hear WM_DESTROY, so cleanup placed there also
  // runs when the condition ends the dialog.
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(IsDialog(ActiveDialog()));

  // Once it holds, a dialog is not even made.
  bool initialised = false;
  EXPECT_EQ(DialogBox(
                TestTemplate(),
                [&](WindowHandle, uint32_t message, WParam, LParam) {
                  initialised = initialised || message == WM_INITDIALOG;
                  return MessageResult{0};
                },
                DialogOptions{[] { return true; }, 0}),
            IDCANCEL);
  EXPECT_FALSE(initialised);
}

// The procedure records the command but doesn't act on it. The host therefore has to do both: send
// IDCANCEL once, as a user's Cancel would, and then end the dialog itself with IDCANCEL, or a
// headless run would hang here.
TEST_F(DialogHostTest, WithoutAScriptAHeadlessDialogIsCancelledWithAMessage) {
  SetDialogScript(std::nullopt);
  std::vector<int> commands;
  ::testing::internal::CaptureStderr();
  const intptr_t result =
      DialogBox(TestTemplate(), [&](WindowHandle, uint32_t message, WParam wParam, LParam) {
        if (message == WM_COMMAND) commands.push_back(static_cast<int>(LoWord(wParam)));
        return 0;
      });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(commands, (std::vector<int>{IDCANCEL}));
  EXPECT_NE(err.find("dialog 77 \"Test\": no dialog script"), std::string::npos) << err;
  EXPECT_NE(err.find("dialog 77 first paint at "), std::string::npos) << err;
}

TEST_F(DialogHostTest, AScriptWaitsForTextsTypesClicksAndClosesTheWindow) {
  SetDialogScript(DialogScript()
                      .WaitForDialog(77)
                      .WaitForText(kList, "ready now")
                      .SetText(kEdit, "Guest")
                      .SetText(kPassword, "hunter2")
                      .Click(kCheck)
                      .Click(IDOK)
                      .CloseWindow());
  std::vector<std::string> heard;
  std::thread worker;
  const intptr_t result = DialogBox(
      TestTemplate(),
      [&](WindowHandle d, uint32_t message, WParam wParam, LParam) {
        if (message == WM_INITDIALOG)
          worker = std::thread([d] {
            // The first string doesn't satisfy the script's wait for "ready now"; the second does.
            // Until then none of the later steps may run.
            ListBoxAddString(d, kList, "almost ");
            ListBoxAddString(d, kList, "ready now");
          });
        if (message == WM_COMMAND)
          heard.push_back(std::to_string(LoWord(wParam)) + ": " + GetDlgItemText(d, kEdit) + " " +
                          GetDlgItemText(d, kPassword) + " " +
                          std::to_string(IsDlgButtonChecked(d, kCheck)));
        return 0;
      },
      DialogOptions{[] { return g_mainClosed.load(); }, 0});
  worker.join();
  EXPECT_EQ(result, IDCANCEL);
  // Both fields are filled before the first click, so each command already sees their texts. The
  // tick is in place by the time the check box sends 1002, and IDOK is the 1 in the second entry.
  // Neither command ends the dialog: the script's last step does, through g_mainClosed and the end
  // condition.
  EXPECT_EQ(heard, (std::vector<std::string>{"1002: Guest hunter2 1", "1: Guest hunter2 1"}));
  EXPECT_TRUE(DialogScriptDone());
  // "close" closed the client's window, whose procedure had the WM_CLOSE.
  EXPECT_NE(std::find(g_mainMessages.begin(), g_mainMessages.end(), WM_CLOSE),
            g_mainMessages.end());
}

TEST_F(DialogHostTest, AListScrollsByItsArrowsAndKeysAndChoosesTheLineClicked) {
  const DialogTemplate t = TestTemplate();
  std::vector<DialogControl> controls;
  for (const DialogControlTemplate& c : t.controls) {
    controls.emplace_back();
    controls.back().source = c;
  }
  // The same layout call on the same template gives the pixel rectangles that the clicks below aim
  // at. Each control needs its source set first, as the layout works from it.
  LayOutDialog(t, *DialogFont(t), controls);
  const PixelRect list = controls[4].rect;
  const int32_t lineHeight = DialogFont(t)->Height();
  // A click is a press and a release at the same point, posted to the client's window like real
  // mouse input.
  auto press = [](LParam at) {
    PostMessage(MainWindow(), WM_LBUTTONDOWN, 0, at);
    PostMessage(MainWindow(), WM_LBUTTONUP, 0, at);
  };
  std::vector<std::string> seen;
  DialogBox(t, [&](WindowHandle d, uint32_t message, WParam, LParam) {
    if (message != WM_INITDIALOG) return MessageResult{0};
    for (int i = 0; i < 20; ++i) ListBoxAddString(d, kList, "line " + std::to_string(i));
    auto note = [d, &seen] {
      seen.push_back(std::to_string(ListBoxTopIndex(d, kList)) + "/" +
                     std::to_string(ListBoxSelection(d, kList)));
    };
    press(MakePointLParam(list.right - 4, list.bottom - 4));  // the down arrow
    press(MakePointLParam(list.right - 4, list.bottom - 4));
    PostTask(d, note);
    press(MakePointLParam(list.right - 4, list.top + 4));  // the up arrow
    PostTask(d, note);
    press(MakePointLParam(list.left + 10, list.top + 2 + lineHeight + 1));  // the second line shown
    PostTask(d, note);
    // The End key is queued rather than pressed here, because the click that gives the list the
    // focus is itself still waiting in the queue.
    PostTask(d, [d] {
      PressDialogKey(d, vk::kEnd);  // the list has the focus from the click
    });
    PostTask(d, note);
    PostTask(d, [d] { EndDialog(d, 0); });
    return MessageResult{0};
  });
  const int32_t shown = std::max(1, (list.Height() - 4) / lineHeight);
  // Two presses of the down arrow bring the top to 2 with nothing chosen (-1), and the up arrow
  // brings it back to 1. The second line shown is then 1 + 1 = 2, which the click chooses without
  // scrolling.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"2/-1", "1/-1", "1/2", std::to_string(20 - shown) + "/19"}));
}

TEST_F(DialogHostTest, ACloseAfterTheLastDialogClosesTheClientsWindowAtItsEnd) {
  // The click on OK ends the dialog while the close step is still left in the script. That step
  // must not be lost or wait for another dialog: it is carried out as the dialog ends, and the
  // script counts as done.
  SetDialogScript(DialogScript().Click(IDOK).CloseWindow());
  DialogBox(TestTemplate(), [](WindowHandle d, uint32_t message, WParam, LParam) {
    if (message == WM_COMMAND) EndDialog(d, 0);
    return MessageResult{0};
  });
  EXPECT_TRUE(DialogScriptDone());
  // Queued for the client's own loop.
  WindowMessage m;
  ASSERT_TRUE(PeekMessage(m, true));
  EXPECT_EQ(m.window, main_);
  EXPECT_EQ(m.message, WM_CLOSE);
}

TEST_F(DialogHostTest, AWaitThatTimesOutDropsTheScriptAndNeverShowsAPassword) {
  // Timeout applies to the steps added after it, so only the wait gets the 30 ms. The password
  // step runs first, which gives the output a chance to leak its text.
  SetDialogScript(
      DialogScript().SetText(kPassword, "hunter2").Timeout(30).WaitForText(kLabel, "never"));
  ::testing::internal::CaptureStderr();
  const intptr_t result = DialogBox(
      TestTemplate(), [](WindowHandle, uint32_t, WParam, LParam) { return MessageResult{0}; });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, IDCANCEL);
  // The failure names the step, its control, the text waited for and the limit, enough to find the
  // step in a longer script.
  EXPECT_NE(DialogScriptFailure().find("wait-text 1014 \"never\": not met after 30 ms"),
            std::string::npos)
      << DialogScriptFailure();
  EXPECT_EQ(err.find("hunter2"), std::string::npos) << err;
}

TEST_F(DialogHostTest, MouseButtonsOnTheClientWindowPressTheDialogsControls) {
  // Where the host lays the OK button and the close box out.
  const DialogTemplate t = TestTemplate();
  std::vector<DialogControl> controls;
  for (const DialogControlTemplate& c : t.controls) {
    controls.emplace_back();
    controls.back().source = c;
  }
  const DialogLayout layout = LayOutDialog(t, *DialogFont(t), controls);
  const PixelRect ok = controls[5].rect;
  const LParam okCentre = MakePointLParam((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
  // Two pixels past the bottom right corner of OK, so the release misses the button that took the
  // press.
  const LParam outside = MakePointLParam(ok.right + 2, ok.bottom + 2);
  const LParam close = MakePointLParam(layout.closeBox.left + 2, layout.closeBox.top + 2);
  EXPECT_GT(layout.window.left, 0);
  // Equal margins on both sides: the right edge is the game's width less the left edge. With a
  // width of 640 and a left edge of 100, for instance, the right edge would be 540.
  EXPECT_EQ(layout.window.left + layout.window.right, int32_t(kGameWidth));

  std::vector<int> commands;
  DialogBox(t, [&](WindowHandle d, uint32_t message, WParam wParam, LParam) {
    if (message == WM_INITDIALOG) {
      // Pressed on OK but released beside it: no click; then a whole click,
      // then the caption's close box.
      PostMessage(MainWindow(), WM_LBUTTONDOWN, 0, okCentre);
      PostMessage(MainWindow(), WM_LBUTTONUP, 0, outside);
      PostMessage(MainWindow(), WM_LBUTTONDOWN, 0, okCentre);
      PostMessage(MainWindow(), WM_LBUTTONUP, 0, okCentre);
      PostMessage(MainWindow(), WM_LBUTTONDOWN, 0, close);
      PostMessage(MainWindow(), WM_LBUTTONUP, 0, close);
    }
    if (message == WM_COMMAND) {
      commands.push_back(static_cast<int>(LoWord(wParam)));
      // OK must leave the dialog open, or the close box's press, queued behind it, would find no
      // dialog. The close box arrives as an ordinary IDCANCEL command.
      if (LoWord(wParam) == IDCANCEL) EndDialog(d, 0);
    }
    return 0;
  });
  EXPECT_EQ(commands, (std::vector<int>{IDOK, IDCANCEL}));
}

// The real backend on SDL's dummy driver: the player's typing and keys reach
// the dialog through the client's window.
TEST(SdlDialogTest, TheKeyboardOfTheClientsWindowTypesAndPressesTheDefaultButton) {
  // The environment is set before the window is created, since that is where the real backend has
  // to be chosen over the headless one. This test has no fixture, so it also does the resets
  // itself.
  testing_support::ScopedEnv env;
  env.Set("MRV_HEADLESS", "0");
  env.Set("SDL_VIDEODRIVER", "dummy");
  ResetWindowsForTest();
  ResetDialogsForTest();
  RegisterWindowClass("SdlDialogTestMain", &MainProc);
  ASSERT_NE(CreateWindow("SdlDialogTestMain", "Main", 0, 0, 0, 0), 0u);

  std::string typed;
  const intptr_t result =
      DialogBox(TestTemplate(), [&](WindowHandle d, uint32_t message, WParam wParam, LParam) {
        if (message == WM_INITDIALOG) {
          ClickDlgItem(d, kEdit);
          SDL_Event text{};
          text.type = SDL_TEXTINPUT;
          // SDL delivers typed text as UTF-8, where C3 A9 is one accented letter; the field must
          // hold it as the single byte E9. The hex escape ends at the s because s is no hex digit.
          // A letter from a to f there would be read as part of it.
          std::strcpy(text.text.text, "Gu\xC3\xA9st");
          SDL_PushEvent(&text);
          SDL_Event enter{};
          enter.type = SDL_KEYDOWN;
          enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
          enter.key.keysym.sym = SDLK_RETURN;
          // Pushed after the text, so the field is complete when Enter presses OK and the
          // procedure reads it.
          SDL_PushEvent(&enter);
        }
        if (message == WM_COMMAND && LoWord(wParam) == IDOK) {
          typed = GetDlgItemText(d, kEdit);
          EndDialog(d, IDOK);
        }
        return 0;
      });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(typed, "Gu\xE9st");  // the game's 8-bit text
  EXPECT_TRUE(LastDialogFrame());
  // Done while the variables set above still hold, as env is destroyed only when the test returns.
  ResetDialogsForTest();
  ResetWindowsForTest();
}

TEST(DialogScriptText, StepsParseAndMistakesNameTheirLine) {
  std::string error;
  const auto script = DialogScript::Parse(
      "# accept the licence\r\n"
      "wait-dialog 139\n"
      "click 1\n"
      "\n"
      "timeout 500\n"
      "wait-text 1013 Welcome to Morvane\n"
      "set-text 1001 pass word\n"
      "key escape\n"
      "key 13\n"
      "close\n",
      &error);
  ASSERT_TRUE(script) << error;
  const auto& s = script->Steps();
  ASSERT_EQ(s.size(), 7u);
  using K = DialogScript::Kind;
  EXPECT_EQ(s[0].kind, K::WaitForDialog);
  EXPECT_EQ(s[0].id, 139);
  EXPECT_EQ(s[0].timeoutMs, DialogScript::kDefaultTimeoutMs);
  EXPECT_EQ(s[1].kind, K::Click);
  EXPECT_EQ(s[2].kind, K::WaitForText);
  EXPECT_EQ(s[2].text, "Welcome to Morvane");
  EXPECT_EQ(s[2].timeoutMs, 500u);
  EXPECT_EQ(s[2].line, 6);
  EXPECT_EQ(s[3].text, "pass word");
  EXPECT_EQ(s[4].id, int(vk::kEscape));
  EXPECT_EQ(s[5].id, int(vk::kReturn));
  EXPECT_EQ(s[6].kind, K::Close);

  struct Bad {
    const char* text;
    const char* error;
  };
  for (const Bad& bad : {Bad{"click\n", "line 1: click needs a number"},
                         Bad{"close\nclick one\n", "line 2: click needs a number"},
                         Bad{"key nothing\n", "line 1: key needs a key code or a key name"},
                         Bad{"timeout -5\n", "line 1: timeout needs a number"},
                         Bad{"press 1\n", "line 1: unknown step \"press\""}}) {
    EXPECT_FALSE(DialogScript::Parse(bad.text, &error)) << bad.text;
    // Finding the expected text at position 0 makes this a prefix check, so a message may go on
    // with more detail.
    EXPECT_EQ(error.rfind(bad.error, 0), 0u) << error;
  }
}

}  // namespace
