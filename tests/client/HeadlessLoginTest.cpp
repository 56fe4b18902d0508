// The whole start, headless: the client with a dialog script against the
// stand-in server on loopback, from the licence to logged in and closed.
#include <gtest/gtest.h>

#include "client/start/LoginHandshake.h"
#include "core/RegKeyHandler.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogScript.h"
#include "server/LoginService.h"
#include "tests/client/ClientFixture.h"

namespace {

using namespace platform;
using testing_support::Eventually;
using testing_support::LoginServer;

class HeadlessLoginTest : public testing_support::ClientFixture {};

// The message list's lines, joined as they read, hold `text`.
bool ListShows(WindowHandle dialog, const std::string& text) {
  // The items are joined with nothing between them, so a text that the list broke over two items
  // is still found.
  std::string shown;
  for (const std::string& line : ListBoxItems(dialog, 1013)) shown += line;
  return shown.find(text) != std::string::npos;
}

// The script plays the licence and one refused login, then the test itself logs in through the
// same dialog and closes the window. What the server, the window title and the registry hold
// afterwards is checked against the one account.
TEST_F(HeadlessLoginTest, LicenceMotdRefusalThenLoginAndCloseTellTheServer) {
  game_.WriteHostFile("License.txt", "Play fair.\r\n");
  WriteDemoGame();
  ASSERT_TRUE(server_.Start());
  // Set before the client starts, so that its first dialog already finds the script. The script
  // ends with the login that is refused.
  SetDialogScript(DialogScript()
                      .WaitForDialog(139)
                      .WaitForText(1013, "Play fair.")
                      .Click(1)
                      .WaitForDialog(108)
                      .WaitForText(1013, LoginServer::kMotdLine)
                      .SetText(1000, LoginServer::kAccount)
                      .SetText(1001, "wrong password")
                      .Click(1));
  StartWinMain("RunMorvane");

  // Refused: the server's text, and OK to try again.
  WindowHandle login = 0;
  // Each try fetches the dialog anew and leaves its handle in `login` for the steps below. Button
  // 1 has to be enabled again, as the second login clicks it.
  ASSERT_TRUE(Eventually([&] {
    login = ActiveDialog();
    return login && DialogTemplateId(login) == 108 && LoginDialogState.load() == 2 &&
           ListShows(login, kLoginRefusedText) && IsDlgItemEnabled(login, 1);
  }));
  EXPECT_TRUE(DialogScriptDone());
  // Only the password is replaced; the account name the script typed stays in its field.
  SetDlgItemText(login, 1001, LoginServer::kPassword);
  ClickDlgItem(login, 1);

  const std::string loggedIn = std::string("Logged in as ") + LoginServer::kAccount;
  // This wait comes first because the three checks after it look just once.
  ASSERT_TRUE(WaitForDebugText(loggedIn + "\r\n"));
  EXPECT_EQ(ActiveDialog(), 0u);
  EXPECT_EQ(GetWindowText(MainWindow()), loggedIn);
  EXPECT_EQ(LoginDialogState.load(), 6);

  PostMessage(MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
  // The server learns of the leaving on its own side of the connection, so it is polled even
  // though the client has ended.
  ASSERT_TRUE(Eventually([&] { return server_.Leaves() == 1; }));
  const std::optional<PeerState> client = server_.Leaver();
  ASSERT_TRUE(client);
  EXPECT_EQ(client->account, LoginServer::kAccount);
  EXPECT_EQ(client->lastLoginName, LoginServer::kAccount);
  EXPECT_EQ(client->lastLoginVersion, 7);
  EXPECT_EQ(client->lastLoginWord, 0);

  RegKeyHandler key;
  ASSERT_TRUE(key.Open(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey));
  EXPECT_STREQ(key.GetProfileStringA("AccountName", ""), LoginServer::kAccount);
}

TEST_F(HeadlessLoginTest, CancellingTheLoginWritesNothingBack) {
  WriteDemoGame();
  ASSERT_TRUE(server_.Start());
  SetDialogScript(DialogScript()
                      .WaitForDialog(139)
                      .Click(1)
                      .WaitForDialog(108)
                      .SetText(1000, "Someone")
                      .Click(2));
  StartWinMain("RunMorvane");
  EXPECT_EQ(WinMainResult(), 1);
  // Shows that the client ended through the scripted Cancel and not before reaching it.
  EXPECT_TRUE(DialogScriptDone());
  EXPECT_EQ(debug_.All().find("Test 3"), std::string::npos);
  RegKeyHandler key;
  ASSERT_TRUE(key.Open(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey));
  // The fallback "(none)" comes back only when no name is stored, so the typed "Someone" was not
  // kept.
  EXPECT_STREQ(key.GetProfileStringA("AccountName", "(none)"), "(none)");
}

}  // namespace
