#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window/WindowMessages.h"

// Dialog 108, the login: it connects to the server of the server setting,
// shows the message of the day that the handshake fetches, takes the account
// name and password, and ends when the server accepts them. Cancel or Escape
// quit. Its list shows what LoginDialogState names (LoginHandshake.h).

inline constexpr int32_t kDefaultServerPort = 11677;
// The list's lines are wrapped to fewer characters than this.
inline constexpr int kMessageWrapChars = 48;

platform::MessageResult LoginDlgProc(platform::WindowHandle dialog, uint32_t message,
                                     platform::WParam wParam, platform::LParam lParam);

// The server setting: a host, then optionally ":" and a port. Leading and
// repeated ":" are skipped; the port is read as a decimal number after
// blanks and a sign, up to its first other character (none: 0), and is
// kDefaultServerPort when there is no second part. `usable` is false for no
// host or a port outside 0 to 65535, which count as a failed connection.
struct ServerSetting {
  std::string host;
  int32_t port = kDefaultServerPort;
  bool usable = false;
};
ServerSetting ParseServerSetting(std::string_view text);

// The texts the login dialog shows, filled at start with language texts 48,
// 49, 50, 52, 82, 83, 84, 159, 160 and 161, each cut to 999 characters.
inline constexpr std::array<int, 10> kLoginTextNumbers = {48, 49, 50,  52,  82,
                                                          83, 84, 159, 160, 161};
extern char LoginTexts[10][1000];
// The entry of LoginTexts that holds language text n; null for another number.
const char* LoginText(int n);
