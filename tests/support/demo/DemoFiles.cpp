#include "tests/support/demo/DemoFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files/GameFiles.h"
#include "tests/support/TreePaths.h"
#include "tests/support/demo/DemoClientGame.h"
#include "tools/DemoArt.h"
#include "tools/DemoWorld.h"
#include "tools/ServerDataWriters.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// The program's folder of kept files: one per build of the program, named
// for the program file's identity, so that a relinked program writes anew.
// The folders of earlier builds go once they are an hour old: a test of an
// earlier build still running while the program was relinked keeps its own.
fs::path KeptFilesFolder() {
  const fs::path program = fs::read_symlink("/proc/self/exe");
  struct stat st {};
  if (stat(program.c_str(), &st) != 0) return {};
  const std::string prefix = program.filename().string() + "-";
  const std::string stamp = std::to_string(st.st_ino) + "-" + std::to_string(st.st_size) + "-" +
                            std::to_string(st.st_mtim.tv_sec) + "." +
                            std::to_string(st.st_mtim.tv_nsec);
  const fs::path root = BuildFolder() / "tests" / "written";
  const fs::path folder = root / (prefix + stamp);
  std::error_code ec;
  if (fs::create_directories(folder, ec)) {
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : fs::directory_iterator(root, ec)) {
      const std::string name = entry.path().filename().string();
      if (entry.path() != folder && name.rfind(prefix, 0) == 0 &&
          fs::last_write_time(entry.path(), ec) < old)
        fs::remove_all(entry.path(), ec);
    }
  }
  return fs::is_directory(folder, ec) ? folder : fs::path();
}

// An exclusive lock on a file, held for the object's life.
class FileLock {
 public:
  explicit FileLock(const fs::path& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0600)) {
    if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Runs `writer` with `folder` as the game folder, the caller's given back.
bool WriteInto(const fs::path& folder, bool (*writer)()) {
  const std::string gameFolder = platform::GameFolder();
  platform::SetGameFolder(folder.string());
  const bool written = writer();
  platform::SetGameFolder(gameFolder);
  return written;
}

bool AllServerData() {
  for (const tools::ServerDataWriter& writer : tools::ServerDataWriters())
    if (!writer.write()) return false;
  return true;
}

}  // namespace

bool WriteOnce(const std::string& name, bool (*writer)()) {
  const fs::path folder = KeptFilesFolder();
  if (folder.empty()) return writer();
  const fs::path kept = folder / name;
  std::error_code ec;
  {
    // One process writes, the others wait for its files.
    const FileLock lock(folder / (name + ".lock"));
    if (!lock.Held()) return writer();
    if (!fs::is_directory(kept, ec)) {
      const fs::path staging = folder / (name + ".staging");
      fs::remove_all(staging, ec);
      if (!fs::create_directory(staging, ec) || !WriteInto(staging, writer)) {
        fs::remove_all(staging, ec);
        return false;
      }
      fs::rename(staging, kept, ec);
      if (ec) return false;
    }
  }
  fs::copy(kept, platform::GameFolder(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  return !ec;
}

bool WriteDemoSpritePacks() {
  return WriteOnce("sprite-packs", &tools::WriteDemoSpritePacks);
}

bool WriteDemoWorlds() {
  return WriteOnce("worlds", &tools::WriteDemoWorlds);
}

bool WriteDemoPictures() {
  return WriteOnce("pictures", &tools::WriteDemoPictures);
}

bool WriteDemoClientGameOnce() {
  return WriteOnce("client-game", &WriteDemoClientFiles) && SizeDemoSoundPack();
}

bool WriteDemoServerData() {
  return WriteOnce("server-data", &AllServerData);
}

}  // namespace testing_support
