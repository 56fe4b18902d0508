/*
 * Seals byte strings with libsodium's secretbox under a key file in the settings folder and stores
 * the result as marked base64 text. ProtectData makes the key on first need; UnprotectData works
 * with an existing one, since a new key could not open old data. Both get it from UserKey, whose
 * cache is tied to the folder and guarded by g_mutex. The sealed bytes are the nonce, then the
 * authentication tag and the encrypted text.
 */
#include "platform/settings/DataProtection.h"

#include <sodium.h>

#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/process/DebugOutput.h"
#include "platform/settings/SettingsFolder.h"

namespace platform {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

std::mutex g_mutex;
std::string g_keyFolder;  // the folder the cached key came from
std::optional<Key> g_key;

std::string KeyPath() {
  return SettingsFolder() + "/" + kProtectionKeyFileName;
}

bool Init() {
  // Runs once; sodium_init gives 1 when the library was already set up, so that counts as success
  // too.
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// Reads the key file; nullopt when it is missing or not a key.
std::optional<Key> ReadKey(bool* present) {
  std::ifstream in(KeyPath(), std::ios::binary);
  *present = static_cast<bool>(in);
  if (!in) return std::nullopt;
  std::vector<char> bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return std::nullopt;  // a read that fails (a folder in its place): no key
  }
  // The file is the raw key and nothing else, so a different length means it is not a key.
  if (bytes.size() != crypto_secretbox_KEYBYTES) return std::nullopt;
  Key key;
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

// The user's key, read once per settings folder; made when `create` is set
// and there is none. Called with g_mutex held.
std::optional<Key> UserKey(bool create) {
  if (!Init()) return std::nullopt;
  const std::string folder = SettingsFolder();
  if (g_key && g_keyFolder == folder) return g_key;
  // The settings folder has changed or nothing is cached; a key from another folder must not be
  // used here.
  g_key.reset();
  bool present = false;
  if (std::optional<Key> key = ReadKey(&present)) {
    g_key = key;
    g_keyFolder = folder;
    return g_key;
  }
  if (!create) return std::nullopt;
  if (present) {
    // Not a key: keep it aside rather than lose it, and start a new one.
    std::error_code ec;
    std::filesystem::rename(KeyPath(), KeyPath() + ".damaged", ec);
    OutputDebugText("Data protection: the key file was damaged and is kept aside\r\n");
    // Without the rename, writing a new key would destroy the old file, so the call gives up.
    if (ec) return std::nullopt;
  }
  Key key;
  randombytes_buf(key.data(), key.size());
  const bool written = WriteSettingsFileAtomically(
      kProtectionKeyFileName, std::string(reinterpret_cast<const char*>(key.data()), key.size()));
  sodium_memzero(key.data(), key.size());
  if (!written) return std::nullopt;
  // Read back what is on disk, so every later use agrees with the file.
  g_key = ReadKey(&present);
  // Set after a successful read back; a failed one leaves no key cached, and the next call reads
  // the file again.
  if (g_key) g_keyFolder = folder;
  return g_key;
}

}  // namespace

bool HasProtectedMarker(std::string_view stored) {
  // Text shorter than the marker compares unequal, so it needs no length check.
  return stored.substr(0, std::char_traits<char>::length(kProtectedMarker)) == kProtectedMarker;
}

std::optional<std::string> ProtectData(std::string_view plain) {
  std::lock_guard<std::mutex> guard(g_mutex);
  const std::optional<Key> key = UserKey(true);
  if (!key) return std::nullopt;
  std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                    plain.size());
  unsigned char* nonce = sealed.data();
  // A fresh nonce for each call, since repeating one under the same key breaks the cipher. It is
  // no secret and travels in front. Equal inputs thus give different texts.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                        key->data());
  std::string text(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts a terminator, which is cut here. Ten plain bytes make 24 + 16 + 10 =
  // 50 sealed ones, 68 characters of base64 and 74 with the marker.
  text.resize(text.find('\0'));
  return std::string(kProtectedMarker) + text;
}

UnprotectResult UnprotectData(std::string_view stored, std::string* plain) {
  // Cleared first, so a result other than Ok leaves it empty; `stored` must therefore not be a
  // view of *plain.
  if (plain) plain->clear();
  if (!HasProtectedMarker(stored)) return UnprotectResult::NotProtected;
  const std::string_view text = stored.substr(std::char_traits<char>::length(kProtectedMarker));
  // Decoding shrinks the text, so its own length is room enough.
  std::vector<unsigned char> sealed(text.size());
  size_t length = 0;
  // With no end pointer given, stray characters after the base64 count as an error. The length
  // check keeps the subtractions below from wrapping; exactly nonce plus tag is a sealed empty
  // string.
  if (text.empty() || !Init() ||
      sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &length,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return UnprotectResult::Failed;
  }
  std::lock_guard<std::mutex> guard(g_mutex);
  const std::optional<Key> key = UserKey(false);
  if (!key) return UnprotectResult::Failed;
  const unsigned char* nonce = sealed.data();
  const size_t boxLength = length - crypto_secretbox_NONCEBYTES;
  std::vector<unsigned char> out(boxLength - crypto_secretbox_MACBYTES);
  // Checks the tag before decrypting, so altered data or another key ends here.
  if (crypto_secretbox_open_easy(out.data(), nonce + crypto_secretbox_NONCEBYTES, boxLength, nonce,
                                 key->data()) != 0) {
    return UnprotectResult::Failed;
  }
  if (plain) plain->assign(out.begin(), out.end());
  // Wipes the working copy after the caller's has been made.
  sodium_memzero(out.data(), out.size());
  return UnprotectResult::Ok;
}

}  // namespace platform
