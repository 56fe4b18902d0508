// The server's accounts file. Every line is an account or reported once by
// its number; a name the store took is found again, and the password check
// runs once for every name, known or not.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/files/GameFiles.h"
#include "server/AccountStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseFuzzFolders();
  const std::string path = platform::GameFolder() + "/accounts";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  AccountStore store(path);
  size_t reports = 0;
  if (!store.Load([&](const std::string&) { ++reports; }))
    fuzzing::Fail("a written file was not read");
  size_t lines = 0;
  std::vector<std::string> names;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) ++lines;
    if (line.find('\t') != std::string::npos) names.push_back(line.substr(0, line.find('\t')));
    at = end + 1;
  }
  if (store.Size() + reports != lines) fuzzing::Fail("a line was neither taken nor reported");
  size_t checks = 0;
  store.SetPasswordCheck([&](const std::string&, std::string_view) {
    ++checks;
    return false;
  });
  for (const std::string& name : names) {
    (void)store.Verify(name, "password");
    if (store.Has(name) && !AccountStore::IsValidName(name))
      fuzzing::Fail("an invalid name was taken");
  }
  (void)store.Verify("", "");
  if (checks != names.size() + 1) fuzzing::Fail("a name was not checked exactly once");
  return 0;
}
