/*
 * Makes a unique temporary parent and sets a path inside it as the settings folder, without
 * creating that inner folder here.
 */
#include "tests/support/TempSettingsFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/settings/SettingsFolder.h"

namespace testing_support {

TempSettingsFolder::TempSettingsFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mrv-settings-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  parent_ = pattern;
  path_ = parent_ + "/morvane";
  platform::SetSettingsFolder(path_);
}

TempSettingsFolder::~TempSettingsFolder() {
  platform::SetSettingsFolder("");
  std::error_code ec;
  // Removing the parent takes the settings folder along, if one was made.
  std::filesystem::remove_all(parent_, ec);
}

}  // namespace testing_support
