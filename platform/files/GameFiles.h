#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files of the game folder. Game paths are relative to the game folder, use
// "\\" (or "/") between parts and match existing names without regard to case:
// "Game Files\\MD.MD" finds "game files/md.md". A path that would leave the
// folder (an absolute path, a drive, a ".." part) is refused. This is the only
// place where game paths are split or joined.
namespace platform {

// The game folder; the working directory unless a test or the start-up sets one.
void SetGameFolder(std::string hostPath);
std::string GameFolder();

// Host path of an existing file or folder, or of a new one under the spelling
// asked for (its parent folder must exist); nullopt when refused or not found.
std::optional<std::string> ResolveGamePath(std::string_view gamePath);
std::optional<std::string> ResolveGamePathForCreate(std::string_view gamePath);

class GameFile {
 public:
  enum class Mode {
    Read,          // existing file, read only
    ReadWrite,     // existing file
    CreateAlways,  // new or truncated, write only
    CreateNew,     // fails if the file exists
    OpenAlways,    // existing or new, read and write, not truncated
    Append,        // existing or new, every write goes to the end
  };

  GameFile() = default;
  ~GameFile();
  GameFile(GameFile&& other) noexcept;
  GameFile& operator=(GameFile&& other) noexcept;
  GameFile(const GameFile&) = delete;
  GameFile& operator=(const GameFile&) = delete;

  [[nodiscard]] bool Open(std::string_view gamePath, Mode mode);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();

  // Bytes read (0 at the end), or -1 on error.
  int64_t Read(void* buffer, size_t size);
  int64_t ReadAt(uint64_t offset, void* buffer, size_t size);
  // True when every byte was written.
  [[nodiscard]] bool Write(const void* buffer, size_t size);
  [[nodiscard]] bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  [[nodiscard]] bool Seek(uint64_t offset);
  std::optional<uint64_t> Size() const;
  [[nodiscard]] bool Sync();
  // Starts writing a range to the disk without waiting, so that a later
  // Sync has less to wait for.
  void StartWriteback(uint64_t offset, uint64_t length);
  // The descriptor, for other parts of platform/ (mapping).
  int NativeHandle() const { return fd_; }

 private:
  int fd_ = -1;
};

bool GameFileExists(std::string_view gamePath);
std::optional<uint64_t> GameFileSize(std::string_view gamePath);
[[nodiscard]] bool CopyGameFile(std::string_view from, std::string_view to, bool overwrite = true);
[[nodiscard]] bool MoveGameFile(std::string_view from, std::string_view to, bool overwrite = true);
bool DeleteGameFile(std::string_view gamePath);
[[nodiscard]] bool CreateGameFolder(std::string_view gamePath);
// Bytes free for this user on the disk of the game folder; nullopt when
// they can't be asked for.
std::optional<uint64_t> GameFolderFreeBytes();
std::optional<std::vector<uint8_t>> ReadGameFile(std::string_view gamePath);
// What keeps a file of the game folder from being read, in a few words
// ("is missing", "is a folder, not a file", "cannot be read (...)"); nullopt
// when it can be.
std::optional<std::string> GameFileProblem(std::string_view gamePath);
[[nodiscard]] bool WriteGameFile(std::string_view gamePath, const void* data, size_t size);
[[nodiscard]] inline bool WriteGameFile(std::string_view gamePath, std::string_view text) {
  return WriteGameFile(gamePath, text.data(), text.size());
}

}  // namespace platform
