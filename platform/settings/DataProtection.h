#pragma once

#include <optional>
#include <string>
#include <string_view>

// Per-user data protection: bytes sealed under a random key of the user's
// own, kept in a 0600 file beside the settings. The protected form is text
// (fit for a string value) that begins with a marker, so a stored value
// without it is known to be an older, unprotected form.
namespace platform {

constexpr const char* kProtectedMarker = "MRVP1:";
constexpr const char* kProtectionKeyFileName = "protect.key";

// The protected form of `plain`; nullopt when the key can't be read or made.
std::optional<std::string> ProtectData(std::string_view plain);

enum class UnprotectResult {
  Ok,            // *plain holds the bytes
  NotProtected,  // no marker: an older form, for the caller to decode
  Failed,        // marked, but altered, cut or sealed under another key
};
UnprotectResult UnprotectData(std::string_view stored, std::string* plain);

bool HasProtectedMarker(std::string_view stored);

}  // namespace platform
