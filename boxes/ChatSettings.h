#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The chat settings of the player's account, under "Software\\Halvex\\MRV\\"
// and the account's name (escaped, so a name holds one key part only):
//   "Pages"                          1 when pages are allowed, else 0
//   "IgnoreList\\Ignore<n>"          the ignored names, n from 0
//   "ChatterChannels\\Channel<n>"    the saved channels, n from 0
//   "ChatterChannels\\Channel<n>pwd" the channel's password, protected
// Lists carry no count: each is read until a value reads as kEndMarker.
//
// A record of them, read whole (Load) and written whole (Save: the lists
// replace what the store held). The passwords are wiped when it goes.
struct ChatSettings {
  // What a numbered list reads past its end; never written.
  static constexpr const char* kEndMarker = "//\\@__EMPTY__@//\\";

  std::vector<std::string> ignored;
  // Channel name and password.
  std::vector<std::pair<std::string, std::string>> channels;
  // None when the account has no key yet: its first game here.
  std::optional<bool> pagesAllowed;

  ChatSettings() = default;
  ChatSettings(ChatSettings&&) = default;
  ChatSettings& operator=(ChatSettings&&) = default;
  ~ChatSettings();

  // A stored password that no longer opens (altered, or another user's key)
  // reads as none; an earlier version's plain one as it stands.
  static ChatSettings Load();
  // Without protection a password is stored empty, never plain.
  void Save() const;
};
