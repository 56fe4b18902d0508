// The text files start-up reads besides the numbered texts: the licence
// ("License.txt") as its dialog lists it, and the ignore list
// ("Ignore.Txt"). The licence's lines show narrower than the list; the
// ignore list takes one name a line, each cut to its bound.
#include <string>
#include <string_view>
#include <vector>

#include "client/start/AgreementDialog.h"
#include "client/start/Settings.h"
#include "core/ClientConfig.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseFuzzFolders();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : LicenseListLines(text)) {
    const size_t shown = line.find_last_not_of(' ') + 1;  // a blank may follow the last word
    if (shown >= static_cast<size_t>(kLicenseWrapChars))
      fuzzing::Fail("a licence line is as wide as the list or wider");
  }

  if (!fuzzing::WriteGameFile("Ignore.Txt", data, size)) return 0;
  NameList& list = TheClientConfig.IgnoreList;
  list.Empty();
  ReadIgnoreFile();
  size_t lines = 0;
  for (size_t at = 0; at < size; ++lines) {
    const size_t end = text.find('\n', at);
    at = end == std::string_view::npos ? size : end + 1;
  }
  size_t names = 0;
  list.Lock();
  list.First();
  while (list.Next()) {
    ++names;
    if (list.Current()->size() > 998) fuzzing::Fail("a name is longer than its bound");
  }
  list.Unlock();
  if (names > lines + size / 998 + 1) fuzzing::Fail("more names than the file has lines");
  list.Empty();
  return 0;
}
