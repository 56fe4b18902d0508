#pragma once

#include <string>

namespace testing_support {

// A fresh temporary folder made the settings folder (registry store and
// protection key) for the length of a test, removed afterwards.
class TempSettingsFolder {
 public:
  TempSettingsFolder();
  ~TempSettingsFolder();
  TempSettingsFolder(const TempSettingsFolder&) = delete;
  TempSettingsFolder& operator=(const TempSettingsFolder&) = delete;

  // The folder above the settings folder, which holds only it.
  const std::string& Parent() const { return parent_; }
  const std::string& Path() const { return path_; }

 private:
  std::string parent_;
  std::string path_;
};

}  // namespace testing_support
