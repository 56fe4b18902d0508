// The settings file as the store reads it. What the store writes back after
// reading it reads back the same: a second read and write gives the same file.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/settings/Registry.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads the store and writes it back with one value set.
bool Rewrite() {
  platform::RegHandle key = platform::kRegNoKey;
  if (platform::RegCreateKey(platform::kRegCurrentUser, "Software\\Fuzz", &key) !=
      platform::kRegSuccess)
    return false;
  const uint32_t value = 7;
  const bool written = platform::RegSetValue(key, "Written", platform::kRegDword, &value, 4) ==
                       platform::kRegSuccess;
  platform::RegCloseKey(key);
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseFuzzFolders();
  const std::string path = platform::RegistryFilePath();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (!Rewrite()) return 0;
  const std::string first = ReadFile(path);
  if (!Rewrite()) fuzzing::Fail("the store could not write back its own file");
  if (ReadFile(path) != first) fuzzing::Fail("a rewritten settings file reads back otherwise");
  return 0;
}
