/*
 * Reads and writes one account's chat settings in the current user's registry. Load walks the
 * numbered values of each list until the end marker comes back, and Save deletes both list keys
 * before it writes them anew from 0. Passwords pass through data protection in both directions,
 * and working copies are wiped after use. Both ends build the same key from the player's account
 * name, so the name has to be set before either is called.
 */
#include "boxes/ChatSettings.h"

#include <cstring>
#include <string_view>

#include "core/RegKeyHandler.h"
#include "core/SensitiveMemory.h"
#include "platform/settings/DataProtection.h"
#include "world/Player.h"

namespace {

constexpr const char* kIgnoreKey = "IgnoreList";
constexpr const char* kChannelsKey = "ChatterChannels";

std::string AccountKey() {
  // The length is bounded because a name that fills the whole array may have no terminator.
  const char* name = ThePlayer.accountName;
  return RegKeyHandler::AccountKey(std::string_view(name, strnlen(name, Player::kNameSize)));
}

std::string Numbered(const char* stem, size_t n, const char* suffix = "") {
  return stem + std::to_string(n) + suffix;
}

std::string ReadStoredPassword(std::string_view stored) {
  std::string plain;
  switch (platform::UnprotectData(stored, &plain)) {
    case platform::UnprotectResult::Ok:
      return plain;
    case platform::UnprotectResult::NotProtected:
      return std::string(stored);
    case platform::UnprotectResult::Failed:
      break;
  }
  // A failed attempt may have left part of a password in the buffer.
  SensitiveMemory::WipeText(plain);
  return std::string();
}

std::string ProtectStoredPassword(const std::string& password) {
  if (password.empty()) return std::string();
  return platform::ProtectData(password).value_or(std::string());
}

}  // namespace

ChatSettings::~ChatSettings() {
  for (auto& channel : channels) SensitiveMemory::WipeText(channel.second);
}

ChatSettings ChatSettings::Load() {
  ChatSettings settings;
  const std::string account = AccountKey();
  RegKeyHandler key;
  if (key.Open(RegKeyHandler::kCurrentUser, account + "\\" + kIgnoreKey)) {
    // The first missing number ends the list: with Ignore0, Ignore1 and Ignore3 stored, only the
    // first two are read.
    for (size_t n = 0;; ++n) {
      std::string name = key.GetLongProfileString(Numbered("Ignore", n), kEndMarker);
      if (name == kEndMarker) break;
      settings.ignored.push_back(std::move(name));
    }
  }
  if (key.Open(RegKeyHandler::kCurrentUser, account + "\\" + kChannelsKey)) {
    for (size_t n = 0;; ++n) {
      std::string channel = key.GetLongProfileString(Numbered("Channel", n), kEndMarker);
      if (channel == kEndMarker) break;
      std::string stored = key.GetLongProfileString(Numbered("Channel", n, "pwd"), "");
      settings.channels.emplace_back(std::move(channel), ReadStoredPassword(stored));
      SensitiveMemory::WipeText(stored);
    }
  }
  // If the account key does not open, pagesAllowed stays without a value; if only "Pages" is
  // missing, the default of 1 makes it true.
  if (key.Open(RegKeyHandler::kCurrentUser, account))
    settings.pagesAllowed = key.GetProfileIntA("Pages", 1) != 0;
  key.Close();
  return settings;
}

void ChatSettings::Save() const {
  const std::string account = AccountKey();
  RegKeyHandler key;
  // The old lists must go first. Writing 2 names over 5 would leave Ignore2 to Ignore4 behind, and
  // the next Load would read them as part of the list.
  if (key.Create(RegKeyHandler::kCurrentUser, account)) {
    (void)key.DeleteKey(kIgnoreKey);  // absent on the first save
    (void)key.DeleteKey(kChannelsKey);
    key.WriteProfileInt("Pages", pagesAllowed.value_or(true) ? 1 : 0);
  }
  if (key.Create(RegKeyHandler::kCurrentUser, account + "\\" + kIgnoreKey)) {
    for (size_t n = 0; n < ignored.size(); ++n)
      key.WriteProfileStringA(Numbered("Ignore", n), ignored[n]);
  }
  if (key.Create(RegKeyHandler::kCurrentUser, account + "\\" + kChannelsKey)) {
    for (size_t n = 0; n < channels.size(); ++n) {
      // Name and password share the number n, which is all that ties them together in the store.
      key.WriteProfileStringA(Numbered("Channel", n), channels[n].first);
      key.WriteProfileStringA(Numbered("Channel", n, "pwd"),
                              ProtectStoredPassword(channels[n].second));
    }
  }
  key.Close();
}
