// The login dialog: the server setting, the connection's failure, the saved
// password's box, each state's list and OK button, the OK that logs in, and
// its picture in the state of the message of the day.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/start/DialogResources.h"
#include "client/start/LoginDialog.h"
#include "client/start/LoginHandshake.h"
#include "client/start/LoginPicture.h"
#include "client/start/Settings.h"
#include "net/ServerConnection.h"
#include "platform/sockets/SocketAddress.h"
#include "tests/client/DialogFixture.h"
#include "tests/client/LoginFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"
#include "world/Player.h"

namespace {

using namespace platform;
using testing_support::DialogFixture;

// Runs the login dialog's procedure under scripted input and compares what its controls show with
// the login globals. The first test calls the setting's parser directly; the others hand a
// DialogScript to the fixture's Run, whose callback samples the window right after the procedure
// has handled a message, and check the samples once the dialog has ended. Settings, state, texts
// and the connection are globals that outlive a dialog, so tests that open several dialogs in a
// loop call EndRun between them.
constexpr uint32_t kLoopback = 0x7F000001;

// The one name that fails is also the fixture's starting ServerText; every other name gives
// 127.0.0.1.
std::optional<uint32_t> FakeResolver(const std::string& name) {
  if (name == "nowhere.example") return std::nullopt;
  return kLoopback;
}

class LoginDialogTest : public DialogFixture {
 protected:
  LoginDialogTest() {
    testing_support::ResetLoginGlobals();
    TheServerConnection.SetResolver(&FakeResolver);
    // ResetLoginGlobals touches neither this flag nor ServerText, so both are set here, and a test
    // that loops over them must set them again each round.
    SavePasswordFlag = 0;
    // With a host that does not resolve, a dialog opens without starting a handshake, so no thread
    // changes the state while a test drives it by hand.
    CopyBoundedText(ServerText, "nowhere.example");
  }
  ~LoginDialogTest() override { EndRun(); }

  // What follows a run: the handshake ended, the connection closed, the
  // globals as at start.
  void EndRun() {
    // The order matters: the quit wakes the login thread from its waits, so that EndLoginThread
    // can finish. Only then are the queue drained and the globals reset, as a running thread could
    // still write to them. ResetForTest comes after the thread's end, or the thread could miss the
    // quit.
    TheThreadControl.Quit();
    EndLoginThread();
    TheServerConnection.Close();
    testing_support::DrainLoginQueue();
    TheThreadControl.ResetForTest();
    testing_support::ResetLoginGlobals();
    TheServerConnection.SetResolver(&FakeResolver);
    UseTexts(language_texts::FileContent());
  }

  // The dialog under a script; `after` runs on each message once the
  // procedure has handled it.
  intptr_t Run(DialogScript script,
               std::function<void(WindowHandle, uint32_t, WParam)> after = nullptr) {
    SetDialogScript(std::move(script));
    return ShowDialog(kLoginDialog, [&](WindowHandle d, uint32_t m, WParam w, LParam l) {
      const MessageResult r = LoginDlgProc(d, m, w, l);
      // An empty std::function throws when called, hence the test. The procedure's own result is
      // returned whatever the callback does.
      if (after) after(d, m, w);
      return r;
    });
  }

  // The joined text ends with a space after the last line, so an exact comparison has to add or
  // trim it.
  static std::string Shown(WindowHandle d) { return Joined(ListBoxItems(d, kMessageList)); }
};

TEST_F(LoginDialogTest, TheServerSettingFollowsTheTokenAndNumberRules) {
  struct Case {
    const char* text;
    const char* host;
    int32_t port;
    bool usable;
  };
  // Empty parts between colons are skipped, the first part left is the host, the second the port,
  // and more are ignored: "::host::80:9" gives "host" and 80. Without a port it is 11677. Letters
  // read as 0 and stay usable, while a number outside 0 to 65535 also gives 0 but is unusable, so
  // the port alone does not tell the two apart.
  const Case cases[] = {
      {"127.0.0.1:5000", "127.0.0.1", 5000, true},
      {"127.0.0.1", "127.0.0.1", 11677, true},
      {"127.0.0.1:", "127.0.0.1", 11677, true},
      {":5000", "5000", 11677, true},  // leading separators are skipped
      {"::host::80:9", "host", 80, true},
      {"host:abc", "host", 0, true},
      {"host: 80x", "host", 80, true},
      {"host:65535", "host", 65535, true},
      {"host:65536", "host", 0, false},
      {"host:99999999999999999999", "host", 0, false},  // read without overflow
      {"host:-1", "host", 0, false},
      {"", "", 11677, false},
      {":::", "", 11677, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ServerSetting s = ParseServerSetting(c.text);
    EXPECT_EQ(s.host, c.host);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(s.usable, c.usable);
  }
}

TEST_F(LoginDialogTest, TheDialogConnectsWhereTheSettingSaysOrShowsTheFailure) {
  struct Case {
    const char* text;
    const char* host;
    int32_t port;
    bool connects;
  };
  // A usable setting can still fail to connect, as ":5000" and "host:abc" do.
  const Case cases[] = {
      {"127.0.0.1:5000", "127.0.0.1", 5000, true},
      {"127.0.0.1", "127.0.0.1", 11677, true},
      {"127.0.0.1:", "127.0.0.1", 11677, true},
      {":5000", "5000", 11677, false},  // "5000" is no dotted address
      {"host:abc", "host", 0, false},
      {"nowhere.example", "nowhere.example", 11677, false},
      {"host:70000", "host", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CopyBoundedText(ServerText, c.text);
    std::string firstList;
    bool connected = false;
    uint32_t port = 0;
    Run(DialogScript().WaitForDialog(kLoginDialog).PressKey(vk::kEscape),
        [&](WindowHandle d, uint32_t m, WParam) {
          // Sampled at the end of the set-up, while the dialog is still open and before Escape is
          // handled.
          if (m != WM_INITDIALOG) return;
          firstList = Shown(d);
          connected = TheServerConnection.IsConnected();
          port = TheServerConnection.ServerAddress().port;
        });
    // Host and port are kept for a failed connection too, so they are checked in every case; the
    // resolved address counts only when connected.
    EXPECT_EQ(TheServerConnection.Host(), c.host);
    EXPECT_EQ(TheServerConnection.Port(), c.port);
    EXPECT_EQ(connected, c.connects);
    if (c.connects) {
      EXPECT_EQ(port, uint32_t(c.port));
    }
    // A failed connection stays on screen.
    EXPECT_EQ(firstList.find(language_texts::Text(c.connects ? 82 : 84)), 0u) << firstList;
    EXPECT_EQ(std::string(ServerText), c.text);  // the setting stays as read
    EndRun();
  }
}

TEST_F(LoginDialogTest, AnUnresolvableHostStaysInStateFiveWithNoHandshake) {
  const std::string text84 = language_texts::Text(84);
  const intptr_t result =
      Run(DialogScript().WaitForText(kMessageList, text84.substr(0, 20)).PressKey(vk::kEscape));
  // Escape gives IDCANCEL and sets QuitFlag; an accepted login ends the dialog with 0 and leaves
  // the flag alone.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(LoginDialogState.load(), kLoginStateNoConnection);
  EXPECT_EQ(LoginPhase.load(), 0);  // no handshake was started
  EXPECT_TRUE(QuitFlag.load());
}

TEST_F(LoginDialogTest, ASavedPasswordTicksTheBoxAndTwoClicksRestoreTheFlag) {
  CopyBoundedText(LoginName, "Guest");
  CopyBoundedText(LoginPassword, "secret");
  for (int saved : {1, 0}) {
    SCOPED_TRACE(saved);
    SavePasswordFlag = saved;
    std::vector<std::string> seen;
    Run(DialogScript().Click(kSavePasswordBox).Click(kSavePasswordBox).PressKey(vk::kEscape),
        [&](WindowHandle d, uint32_t m, WParam w) {
          // Ticking the box during the set-up sends its own WM_COMMAND, which is recorded before
          // WM_INITDIALOG returns. A saved password thus gives four entries (notice, set-up, two
          // clicks), an unsaved one three.
          if (m == WM_INITDIALOG || (m == WM_COMMAND && LoWord(w) == kSavePasswordBox))
            seen.push_back(
                std::to_string(IsDlgButtonChecked(d, kSavePasswordBox)) + " flag " +
                std::to_string(SavePasswordFlag) + " " + GetDlgItemText(d, kAccountNameEdit) + "/" +
                GetDlgItemText(d, kPasswordEdit) + " focus " + std::to_string(GetDlgFocus(d)));
        });
    if (saved) {
      // The first click's notice flips the flag; the end of the set-up puts it back.
      EXPECT_EQ(seen, (std::vector<std::string>{
                          "1 flag 0 Guest/secret focus 1002", "1 flag 1 Guest/secret focus 1002",
                          "0 flag 0 Guest/secret focus 1002", "1 flag 1 Guest/secret focus 1002"}));
    } else {
      EXPECT_EQ(seen, (std::vector<std::string>{"0 flag 0 Guest/secret focus 1001",
                                                "1 flag 1 Guest/secret focus 1002",
                                                "0 flag 0 Guest/secret focus 1002"}));
    }
    EndRun();
  }
}

TEST_F(LoginDialogTest, EachStateShowsItsTextAndOnlyTheMessageOfTheDayEnablesOk) {
  struct Row {
    uint8_t state;
    std::string list;
    bool okEnabled;
    std::string okText;
  };
  const std::string connect = language_texts::Text(159);
  const std::vector<Row> rows = {
      {kLoginStateOpened, language_texts::Text(82), false, connect},
      {kLoginStateLoggingIn, language_texts::Text(52), false, connect},
      {kLoginStateRefused, "Wrong password. Try again.", false, connect},
      {kLoginStateTimedOut, language_texts::Text(83), false, connect},
      {kLoginStateNoConnection, language_texts::Text(84), false, connect},
      {kLoginStateMotd, "Welcome Have fun", true, language_texts::Text(161)},
  };
  std::vector<std::string> failures;
  const intptr_t result = Run(DialogScript(), [&](WindowHandle d, uint32_t m, WParam) {
    if (m != WM_INITDIALOG) return;
    // OK starts disabled and the one row that enables it comes last, so the earlier rows show that
    // painting alone leaves it off. After a refusal it is the handshake that enables it, with a
    // separate call.
    EnableDlgItem(d, kOkButton, false);
    WrongPasswordText.Publish("Wrong password. <>Try again.");
    MotdText.Publish("Welcome <>Have fun");
    for (const Row& row : rows) {
      LoginDialogState = row.state;
      // The controls are read straight after this call, so the repaint must be finished when it
      // returns.
      CurrentDialog.Repaint();
      // The state's text, wrapped, each "<>" starting a line.
      std::string shown = Shown(d);
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
      if (shown != row.list || IsDlgItemEnabled(d, kOkButton) != row.okEnabled ||
          GetDlgItemText(d, kOkButton) != row.okText)
        failures.push_back("state " + std::to_string(row.state) + ": \"" + shown + "\" OK " +
                           std::to_string(IsDlgItemEnabled(d, kOkButton)) + " \"" +
                           GetDlgItemText(d, kOkButton) + "\"");
      for (const std::string& line : ListBoxItems(d, kMessageList)) {
        if (line.size() > 48) failures.push_back("long line: " + line);
      }
      if (GetDlgItemText(d, kAccountNameLabel) != language_texts::Text(48) ||
          GetDlgItemText(d, kPasswordLabel) != language_texts::Text(49) ||
          GetDlgItemText(d, kSavePasswordLabel) != language_texts::Text(50) ||
          GetDlgItemText(d, kCancelButton) != language_texts::Text(160))
        failures.push_back("labels in state " + std::to_string(row.state));
    }
    // State 6 leaves the list and ends the dialog.
    LoginDialogState = kLoginStateAccepted;
    // The script is empty and presses no key, so this repaint is what lets Run return.
    CurrentDialog.Repaint();
  });
  EXPECT_EQ(failures, std::vector<std::string>());
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(QuitFlag.load());
  EXPECT_EQ(CurrentDialog.Get(), nullptr);  // cleared at the end
}

TEST_F(LoginDialogTest, OkReadsTheFieldsShowsStateOneAndStartsTheLogin) {
  const std::string longName(100, 'n');
  std::string afterOk;
  Run(DialogScript()
          .SetText(kAccountNameEdit, longName)
          .SetText(kPasswordEdit, "new password")
          .Click(kOkButton)
          .PressKey(vk::kEscape),
      [&](WindowHandle d, uint32_t m, WParam w) {
        if (m == WM_COMMAND && LoWord(w) == kOkButton)
          afterOk = std::to_string(std::string(LoginName).size()) + " " + LoginPassword +
                    " state " + std::to_string(LoginDialogState.load()) + " OK " +
                    std::to_string(IsDlgItemEnabled(d, kOkButton)) + " phase " +
                    std::to_string(LoginPhase.load()) + " " + Shown(d);
      });
  // LoginName keeps 78 of the 100 letters typed. OK is already disabled when its own message has
  // been handled.
  EXPECT_EQ(afterOk, "78 new password state 1 OK 0 phase 2 " + language_texts::Text(52) + " ");
  // Compared with the shortened name, not with what was typed.
  EXPECT_EQ(std::string(ThePlayer.accountName), std::string(LoginName));
}

TEST_F(LoginDialogTest, TheMessageOfTheDayStateMatchesItsGoldenImage) {
  CopyBoundedText(LoginName, "Guest");
  CopyBoundedText(LoginPassword, "secret");
  std::optional<PngImage> frame;
  Run(DialogScript().WaitForText(kMessageList, "Have fun").PressKey(vk::kEscape),
      [&](WindowHandle, uint32_t m, WParam) {
        if (m == WM_INITDIALOG) {
          // The text is published before the state and the repaint, the order the handshake keeps,
          // so the painted state finds its text.
          MotdText.Publish(ExpandLineBreaks(
              "Welcome to Morvane.\r\nThe server restarts at midnight.\r\nHave fun!"));
          LoginDialogState = kLoginStateMotd;
          CurrentDialog.Repaint();
        }
        // Escape is pressed only once "Have fun" is in the list, so the frame taken at its key
        // message holds the whole text.
        if (m == WM_KEYDOWN) frame = LastDialogFrame();
      });
  // Stays empty if no key message came; stopping here keeps the lines below from reading a missing
  // frame.
  ASSERT_TRUE(frame);
  // Bitmap 114 keeps its size and shows its own colours exactly.
  const auto picture = LoginPicture();
  EXPECT_EQ(picture->width, 139u);
  EXPECT_EQ(picture->height, 350u);
  // Entries 0 to 9 and 246 to 255 are left out: Windows reserves ten at each end of a 256-colour
  // palette for its own colours.
  for (uint32_t i = 10; i < 246; ++i) EXPECT_EQ(frame->palette[i], picture->palette[i]) << i;
  EXPECT_TRUE(testing_support::MatchesGolden(
      (testing_support::SourceFolderOf(__FILE__) / "golden" / "login_dialog_motd.png").string(),
      *frame));
}

}  // namespace
