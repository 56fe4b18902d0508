// The chat settings of an account, under "Software\\Halvex\\MRV\\" and the
// account's name (escaped, so a name holds one key part only):
//   "Pages"                          1 when pages are allowed, else 0
//   "IgnoreList\\Ignore<n>"          the ignored names, n from 0
//   "ChatterChannels\\Channel<n>"    the saved channels, n from 0
//   "ChatterChannels\\Channel<n>pwd" the channel's password, protected
// Lists carry no count: each is read until a value reads as kEndMarker.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "boxes/ChatterUI.h"
#include "core/CAutoLock.h"
#include "core/ClientConfig.h"
#include "core/RegKeyHandler.h"
#include "core/SensitiveMemory.h"
#include "core/TraceLog.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "platform/settings/DataProtection.h"
#include "ui/widgets/RootBoxUI.h"
#include "world/Player.h"

namespace {

constexpr const char* kIgnoreKey = "IgnoreList";
constexpr const char* kChannelsKey = "ChatterChannels";

std::string AccountKey() {
  const char* name = ThePlayer.accountName;
  return RegKeyHandler::AccountKey(std::string_view(name, strnlen(name, Player::kNameSize)));
}

std::string Numbered(const char* stem, size_t n, const char* suffix = "") {
  return stem + std::to_string(n) + suffix;
}

// A stored password: the protected form, or an earlier version's plain one;
// a protected form that no longer opens (altered, or another user's key)
// gives no password rather than its bytes.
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
  SensitiveMemory::WipeText(plain);
  return std::string();
}

// Without protection the password is stored empty, never plain.
std::string ProtectStoredPassword(const std::string& password) {
  if (password.empty()) return std::string();
  return platform::ProtectData(password).value_or(std::string());
}

}  // namespace

void ChatterUI::LoadSettings() {
  const std::string account = AccountKey();
  RegKeyHandler key;
  if (key.Open(RegKeyHandler::kCurrentUser, account + "\\" + kIgnoreKey)) {
    for (size_t n = 0;; ++n) {
      std::string name = key.GetLongProfileString(Numbered("Ignore", n), kEndMarker);
      if (name == kEndMarker) break;
      CAutoLock guard(RootBoxUI::GetInstance()->GetUILock());
      ignored_.insert(std::move(name));
    }
  }
  if (key.Open(RegKeyHandler::kCurrentUser, account + "\\" + kChannelsKey)) {
    for (size_t n = 0;; ++n) {
      const std::string channel = key.GetLongProfileString(Numbered("Channel", n), kEndMarker);
      if (channel == kEndMarker) break;
      std::string stored = key.GetLongProfileString(Numbered("Channel", n, "pwd"), "");
      std::string password = ReadStoredPassword(stored);
      JoinChannel(channel, password);
      SensitiveMemory::WipeText(stored);
      SensitiveMemory::WipeText(password);
    }
  }
  // The account's first game here keeps the flag and tells the server nothing.
  if (key.Open(RegKeyHandler::kCurrentUser, account)) {
    const bool on = key.GetProfileIntA("Pages", 1) != 0;
    TheClientConfig.PagesAllowed.store(on ? 1 : 0);
    SendToServer(client_packets::PagesAllowed{on ? uint8_t{1} : uint8_t{0}});
  }
  key.Close();
  CAutoLock guard(RootBoxUI::GetInstance()->GetUILock());
  ShowPagesButtons();
}

void ChatterUI::SaveState() {
  // A copy under the UI lock, which the root's save holds already: the
  // packet thread may change the sets meanwhile. When even the root could
  // not have it, the store keeps the last save.
  CLock& lock = RootBoxUI::GetInstance()->GetUILock();
  if (!lock.TryLock()) {
    TheTraceLog << "* ERR = the chat settings are not saved: the UI lock is held\r\n";
    return;
  }
  const std::vector<std::string> names(ignored_.begin(), ignored_.end());
  std::vector<std::pair<std::string, std::string>> channels(saved_.begin(), saved_.end());
  const uint32_t pages = TheClientConfig.PagesAllowed.load() != 0 ? 1 : 0;
  lock.Unlock();

  const std::string account = AccountKey();
  RegKeyHandler key;
  if (key.Create(RegKeyHandler::kCurrentUser, account)) {
    (void)key.DeleteKey(kIgnoreKey);  // absent on the first save
    (void)key.DeleteKey(kChannelsKey);
    key.WriteProfileInt("Pages", pages);
  }
  if (key.Create(RegKeyHandler::kCurrentUser, account + "\\" + kIgnoreKey)) {
    for (size_t n = 0; n < names.size(); ++n)
      key.WriteProfileStringA(Numbered("Ignore", n), names[n]);
  }
  if (key.Create(RegKeyHandler::kCurrentUser, account + "\\" + kChannelsKey)) {
    for (size_t n = 0; n < channels.size(); ++n) {
      key.WriteProfileStringA(Numbered("Channel", n), channels[n].first);
      key.WriteProfileStringA(Numbered("Channel", n, "pwd"),
                              ProtectStoredPassword(channels[n].second));
    }
  }
  key.Close();
  for (auto& channel : channels) SensitiveMemory::WipeText(channel.second);
}
