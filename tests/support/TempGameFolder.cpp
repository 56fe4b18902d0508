/*
 * Creates a uniquely named folder under the system's temporary directory and points the game's
 * file lookup at it, undoing both on destruction.
 */
#include "tests/support/TempGameFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/files/GameFiles.h"

namespace testing_support {

TempGameFolder::TempGameFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mrv-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so it needs the string's own buffer, and the string
  // then holds the real name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  platform::SetGameFolder(path_);
}

TempGameFolder::~TempGameFolder() {
  platform::SetGameFolder("");
  // With an error_code a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempGameFolder::WriteHostFile(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path p = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempGameFolder::ReadHostFile(const std::string& relative) const {
  // A file that can't be opened reads as an empty string, just as an empty one does.
  std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempGameFolder::HostFileExists(const std::string& relative) const {
  return std::filesystem::exists(std::filesystem::path(path_) / relative);
}

}  // namespace testing_support
