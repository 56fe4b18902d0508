#include "client/start/LoginDialog.h"

#include <memory>

#include "client/loop/NetworkReceive.h"
#include "client/start/DialogResources.h"
#include "client/start/LoginHandshake.h"
#include "client/start/QuitSteps.h"
#include "client/start/Settings.h"
#include "client/start/ShowDialog.h"
#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "graphics/text/TextLines.h"
#include "net/ServerConnection.h"
#include "platform/dialog/Dialog.h"
#include "platform/window/Window.h"
#include "world/Player.h"

namespace {

using namespace platform;

constexpr int kCaptionText = 9;
constexpr int kAccountNameText = 48;
constexpr int kPasswordText = 49;
constexpr int kSavePasswordText = 50;
constexpr int kLoggingInText = 52;
constexpr int kConnectingText = 82;
constexpr int kNoAnswerText = 83;
constexpr int kUnreachableText = 84;
constexpr int kConnectText = 159;
constexpr int kCancelText = 160;
constexpr int kLoginText = 161;
constexpr int32_t kMaxPort = 65535;
// A field is read with room for 78 characters and the terminating zero.
constexpr int kFieldReadSize = 79;

// The next token of `rest` between ":" separators, as strtok gives them.
std::string_view NextToken(std::string_view& rest) {
  const size_t start = rest.find_first_not_of(':');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  const size_t end = rest.find(':');
  const std::string_view token = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return token;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The decimal number at the start of `text` as atoi reads it, or nullopt
// when it lies outside 0 to 65535 (read without overflow).
std::optional<int32_t> PortNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kMaxPort) return std::nullopt;
  }
  if (negative && value != 0) return std::nullopt;
  return value;
}

// The text LoginDialogState shows; nullptr leaves the list as it is.
std::shared_ptr<const std::string> StateText(uint8_t state) {
  auto text = [](int n) { return std::make_shared<const std::string>(LoginText(n)); };
  switch (state) {
    case kLoginStateOpened:
      return text(kConnectingText);
    case kLoginStateLoggingIn:
      return text(kLoggingInText);
    case kLoginStateRefused:
      if (auto refusal = WrongPasswordText.Get()) return refusal;
      return std::make_shared<const std::string>();
    case kLoginStateMotd:
      if (auto motd = MotdText.Get()) return motd;
      return std::make_shared<const std::string>();
    case kLoginStateTimedOut:
      return text(kNoAnswerText);
    case kLoginStateNoConnection:
      return text(kUnreachableText);
    default:
      return nullptr;
  }
}

void ShowLines(WindowHandle dialog, const std::string& text) {
  ListBoxResetContent(dialog, kMessageList);
  TextLines lines;
  lines.Append(text);
  lines.WrapToChars(kMessageWrapChars);
  for (int i = 0; i < lines.GetLineCount(); ++i)
    ListBoxAddString(dialog, kMessageList, lines.GetLine(i));
}

void Paint(WindowHandle dialog) {
  BeginPaint(dialog);
  SetDlgItemText(dialog, kAccountNameLabel, LoginText(kAccountNameText));
  SetDlgItemText(dialog, kPasswordLabel, LoginText(kPasswordText));
  SetDlgItemText(dialog, kSavePasswordLabel, LoginText(kSavePasswordText));
  SetDlgItemText(dialog, kOkButton, LoginText(kConnectText));
  SetDlgItemText(dialog, kCancelButton, LoginText(kCancelText));
  const uint8_t state = LoginDialogState.load();
  if (auto text = StateText(state)) ShowLines(dialog, *text);
  if (state == kLoginStateMotd) {
    EnableDlgItem(dialog, kOkButton, true);
    SetDlgItemText(dialog, kOkButton, LoginText(kLoginText));
  }
  if (state == kLoginStateAccepted) EndDialog(dialog, 0);
  EndPaint(dialog);
}

void Repaint(WindowHandle dialog) {
  InvalidateDialog(dialog);
  UpdateDialog(dialog);
}

void Init(WindowHandle dialog) {
  const ServerSetting server = ParseServerSetting(ServerText);
  RegisterConnectionQuitSteps();
  TheServerConnection.Close();
  TheServerConnection.SetHost(server.host);
  TheServerConnection.SetPort(server.port);
  const bool connected = server.usable && TheServerConnection.Connect(&OnNetworkReceive);

  // The dialog is linked and shows its first state before the handshake
  // starts, so that a quick answer is never painted over.
  CurrentDialog.Set(LinkToDialog(dialog));
  SetDlgItemText(dialog, kAccountNameEdit, LoginName);
  SetDlgItemText(dialog, kPasswordEdit, LoginPassword);
  SetWindowText(dialog, TheLanguageText.GetText(kCaptionText));
  // A failed connection stays on screen: the player sees why nothing comes.
  LoginDialogState = connected ? kLoginStateOpened : kLoginStateNoConnection;
  Repaint(dialog);
  // False while a thread runs, which then follows the new phase.
  if (connected) (void)StartLoginThread(kLoginPhaseMotd);

  if (SavePasswordFlag == 1) {
    // The click ticks the box, and its notice flips the flag back: set it again.
    ClickDlgItem(dialog, kSavePasswordBox);
    SavePasswordFlag = 1;
  } else {
    ClickDlgItem(dialog, kPasswordEdit);
  }
}

void LogIn(WindowHandle dialog) {
  EnableDlgItem(dialog, kOkButton, false);
  GetDlgItemText(dialog, kAccountNameEdit, LoginName, kFieldReadSize);
  GetDlgItemText(dialog, kPasswordEdit, LoginPassword, kFieldReadSize);
  // The per-account settings (chat, inventory) are kept under this name.
  ThePlayer.SetAccountName(LoginName);
  LoginDialogState = kLoginStateLoggingIn;
  Repaint(dialog);
  // False while a thread runs, which then follows the new phase.
  (void)StartLoginThread(kLoginPhaseLogIn);
}

void Quit(WindowHandle dialog) {
  TheThreadControl.Quit();
  EndDialog(dialog, IDCANCEL);
}

}  // namespace

char LoginTexts[10][1000] = {};

const char* LoginText(int n) {
  for (size_t i = 0; i < kLoginTextNumbers.size(); ++i)
    if (kLoginTextNumbers[i] == n) return LoginTexts[i];
  return nullptr;
}

ServerSetting ParseServerSetting(std::string_view text) {
  ServerSetting setting;
  std::string_view rest = text;
  setting.host = std::string(NextToken(rest));
  const std::string_view port = NextToken(rest);
  bool portUsable = true;
  if (!port.empty()) {
    const std::optional<int32_t> number = PortNumber(port);
    portUsable = number.has_value();
    setting.port = number.value_or(0);
  }
  setting.usable = !setting.host.empty() && portUsable;
  return setting;
}

MessageResult LoginDlgProc(WindowHandle dialog, uint32_t message, WParam wParam, LParam) {
  switch (message) {
    case WM_INITDIALOG:
      Init(dialog);
      break;
    case WM_COMMAND:
      switch (LoWord(wParam)) {
        case kOkButton:
          LogIn(dialog);
          break;
        case kCancelButton:
          Quit(dialog);
          break;
        case kSavePasswordBox:
          SavePasswordFlag = 1 - SavePasswordFlag;
          break;
        default:
          break;
      }
      break;
    case WM_KEYDOWN:
      if (wParam == vk::kEscape) Quit(dialog);
      break;
    case WM_PAINT:
      Paint(dialog);
      break;
    case WM_DESTROY:
      CurrentDialog.Clear();
      break;
    default:
      break;
  }
  return 0;
}
