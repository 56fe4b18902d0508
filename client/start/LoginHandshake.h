#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/state/PublishedText.h"

// The login handshake: the thread that the login dialog starts, first to
// fetch the message of the day, then to log the account in. It reads the
// server's packets from the connection's login queue (OnNetworkReceive fills
// it), and shows its progress through LoginDialogState and CurrentDialog.

inline constexpr int32_t kLoginPhaseMotd = 1;
inline constexpr int32_t kLoginPhaseLogIn = 2;

// What the login dialog's list shows.
enum LoginDialogStates : uint8_t {
  kLoginStateOpened = 0,
  kLoginStateLoggingIn = 1,
  kLoginStateRefused = 2,  // WrongPasswordText
  kLoginStateMotd = 3,     // MotdText, OK enabled
  kLoginStateTimedOut = 4,
  kLoginStateNoConnection = 5,
  kLoginStateAccepted = 6,  // the dialog ends
};

extern std::atomic<int32_t> LoginPhase;
extern std::atomic<uint8_t> LoginDialogState;
// Published before the state that shows them.
extern PublishedText MotdText;
extern PublishedText WrongPasswordText;
// 1 while a LoginThread runs.
extern std::atomic<int32_t> LoginThreadRunning;
// One-second ticks of the current phase; the tenth shows the time-out.
extern std::atomic<int32_t> LoginTick;

// Sets LoginPhase and starts LoginThread; false, with nothing started, while
// one runs: that one follows the new phase (an OK pressed while the message
// of the day is awaited, or while a thread ends, logs in once).
[[nodiscard]] bool StartLoginThread(int32_t phase);
// The thread's body: the phases LoginPhase asks for, until each is done or
// QuitFlag is set; 1.
unsigned LoginThread();
// Waits for the handshake thread to end (it ends once QuitFlag is set);
// called before the connection closes.
void EndLoginThread();
// The quit routine's step: frees MotdText.
void FreeMessageOfTheDay();

// A text of the server as the dialog's word wrap takes it: LF bytes dropped,
// each CR written as " <>" (a blank and the line-break word).
std::string ExpandLineBreaks(std::string_view text);
