#pragma once

#include <string>

namespace testing_support {

// A fresh temporary folder made the game folder for the length of a test, and
// removed with everything in it afterwards.
class TempGameFolder {
 public:
  TempGameFolder();
  ~TempGameFolder();
  TempGameFolder(const TempGameFolder&) = delete;
  TempGameFolder& operator=(const TempGameFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Host path of a file inside the folder ("a/b" relative to it).
  std::string HostPath(const std::string& relative) const { return path_ + "/" + relative; }
  // Writes a host file (folders made as needed), bypassing the game resolver.
  void WriteHostFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadHostFile(const std::string& relative) const;
  bool HostFileExists(const std::string& relative) const;

 private:
  std::string path_;
};

}  // namespace testing_support
