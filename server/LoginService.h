#pragma once

#include <cstddef>
#include <string>

class AccountStore;
class GameServer;

// What the server says before a login: the message of the day.
inline constexpr const char* kDefaultMessageOfTheDay =
    "Welcome to Morvane.\r\nThis is the stand-in game server.\r\n";
inline constexpr const char* kLoginRefusedText = "The account name or the password is wrong.";

// How many logins may wait for the slow password check: per source address
// (waiting or being checked) and in all (waiting). The checks run on a few
// threads of their own, never on the thread that answers packets.
struct LoginLimits {
  static constexpr int kWorkers = 2;
  static constexpr size_t kPerSource = 2;
  static constexpr size_t kWaiting = 16;
};

// Teaches the server the message of the day (66 with nothing after its type,
// answered to anyone) and the
// login (14, answered 0 for a known account with its password, else 1 with
// the refusal text). A login past the limits is answered 2 (try again) at
// once, which the client repeats a second later, and counted. The peer keeps
// the accepted account and the name, version and last word of its last 14;
// never the password, which no log line holds either. A client that leaves
// (20) is forgotten, so no keep-alive goes to it any more; a world that
// plays the game gives the leave its own handler. The store must outlive
// the server; the checks end when the server stops.
void InstallLoginService(GameServer& server, std::string messageOfTheDay,
                         const AccountStore& accounts);

// A message of the day from a file's text: every line ends in CR LF.
std::string MessageOfTheDayFromFile(const std::string& text);
