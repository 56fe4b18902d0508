// The stored form of the saved password ("AccountPassword"): the sealed
// form, or the earlier XOR form. What is read is at most 79 characters and
// holds no zero byte; a password sealed here reads back the same.
#include <algorithm>
#include <string>
#include <string_view>

#include "client/start/Settings.h"
#include "fuzz/FuzzSupport.h"
#include "platform/settings/DataProtection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseFuzzFolders();
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  std::string plain;
  const platform::UnprotectResult result = platform::UnprotectData(stored, &plain);
  if (result != platform::UnprotectResult::Ok && !plain.empty())
    fuzzing::Fail("a value that does not unseal gave bytes");
  if ((result == platform::UnprotectResult::NotProtected) == platform::HasProtectedMarker(stored))
    fuzzing::Fail("the marker and the result disagree");
  const std::string read = ReadStoredPassword(stored);
  if (read.size() > 79 || read.find('\0') != std::string::npos)
    fuzzing::Fail("a stored password read past its bounds");

  std::string password(stored.substr(0, std::min<size_t>(size, 79)));
  password.resize(std::min(password.size(), password.find('\0')));
  if (!password.empty()) {
    const std::string sealed = ProtectStoredPassword(password);
    if (sealed.empty()) fuzzing::Fail("a password could not be sealed");
    if (ReadStoredPassword(sealed) != password) fuzzing::Fail("a sealed password reads otherwise");
  }
  return 0;
}
