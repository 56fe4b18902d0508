/*
 * Turns game paths into host paths and does the file work on the result. SplitGamePath refuses
 * absolute paths and ".." parts, then Resolve walks down from the game folder, matching one part
 * at a time against the names on disk. GameFile owns one descriptor, with -1 for closed, and the
 * helpers for whole files work through it or on the resolved host path. The folder's name is
 * shared state, kept under a mutex and handed out as a copy.
 */
#include "platform/files/GameFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/AsciiCase.h"

namespace platform {

namespace {

std::mutex g_folderMutex;
std::string g_folder;  // empty: the working directory

// Splits a game path into its parts; nullopt when it is absolute or climbs out.
std::optional<std::vector<std::string>> SplitGamePath(std::string_view path) {
  if (path.empty()) return std::nullopt;
  if (path.front() == '/' || path.front() == '\\') return std::nullopt;
  if (path.size() >= 2 && path[1] == ':') return std::nullopt;  // drive letter
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound includes path.size() so that a path ending in a separator passes through one last,
  // empty part, which is skipped. "a//b/./c" gives a, b and c.
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") return std::nullopt;
    // A NUL inside a part would end the host path early once it is passed on as a C string.
    if (part.find('\0') != std::string_view::npos) return std::nullopt;
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  // A path such as "." has no parts left and is refused, so the game folder itself can't be named
  // by a game path.
  if (parts.empty()) return std::nullopt;
  return parts;
}

// The name of an entry of `dir` that matches `part`: the exact spelling first,
// then the first match without regard to case in name order.
std::optional<std::string> FindEntry(const std::string& dir, const std::string& part) {
  struct stat st;
  const std::string exact = dir + "/" + part;
  // An exact match saves reading the folder. lstat doesn't follow links, so a link whose target is
  // gone still counts as an entry.
  if (lstat(exact.c_str(), &st) == 0) return part;
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    // readdir gives names in no fixed order, so the smallest match is kept and the choice stays
    // the same from run to run: of "MD.md" and "md.MD", a search for "md.md" takes "MD.md".
    if (EqualsIgnoringAsciiCase(name, part) && (!best || name < *best)) best = std::string(name);
  }
  closedir(d);
  return best;
}

std::optional<std::string> Resolve(std::string_view gamePath, bool forCreate) {
  auto parts = SplitGamePath(gamePath);
  if (!parts) return std::nullopt;
  std::string path = GameFolder();
  for (size_t i = 0; i < parts->size(); ++i) {
    const std::string& part = (*parts)[i];
    auto found = FindEntry(path, part);
    if (!found) {
      // Just the last part may be missing, and it keeps the caller's spelling; a missing folder
      // before it fails even when creating.
      if (forCreate && i + 1 == parts->size()) return path + "/" + part;
      return std::nullopt;
    }
    path += "/" + *found;
  }
  return path;
}

}  // namespace

void SetGameFolder(std::string hostPath) {
  std::lock_guard<std::mutex> lock(g_folderMutex);
  while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.pop_back();
  g_folder = std::move(hostPath);
}

std::string GameFolder() {
  std::lock_guard<std::mutex> lock(g_folderMutex);
  return g_folder.empty() ? std::string(".") : g_folder;
}

std::optional<std::string> ResolveGamePath(std::string_view gamePath) {
  return Resolve(gamePath, false);
}

std::optional<std::string> ResolveGamePathForCreate(std::string_view gamePath) {
  return Resolve(gamePath, true);
}

GameFile::~GameFile() {
  Close();
}

GameFile::GameFile(GameFile&& other) noexcept : fd_(other.fd_) {
  // The source gives up the descriptor, or its destructor would close the file under the new
  // owner.
  other.fd_ = -1;
}

GameFile& GameFile::operator=(GameFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool GameFile::Open(std::string_view gamePath, Mode mode) {
  // Closed before anything can fail, so after a failed Open the object is closed and doesn't keep
  // its earlier file.
  Close();
  const bool creates = mode != Mode::Read && mode != Mode::ReadWrite;
  auto host = creates ? ResolveGamePathForCreate(gamePath) : ResolveGamePath(gamePath);
  if (!host) return false;
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read:
      flags |= O_RDONLY;
      break;
    case Mode::ReadWrite:
      flags |= O_RDWR;
      break;
    case Mode::CreateAlways:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case Mode::CreateNew:
      flags |= O_RDWR | O_CREAT | O_EXCL;
      break;
    case Mode::OpenAlways:
      flags |= O_RDWR | O_CREAT;
      break;
    case Mode::Append:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      break;
  }
  int fd;
  do {
    fd = ::open(host->c_str(), flags, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  // Opening a folder for reading succeeds on POSIX systems, so folders are turned away here,
  // before fd_ takes the descriptor.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void GameFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Makes a single read from the current position, which may return fewer bytes than asked before
// the end of the file; ReadAt loops until the range is full.
int64_t GameFile::Read(void* buffer, size_t size) {
  if (fd_ < 0) return -1;
  ssize_t n;
  do {
    n = ::read(fd_, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

// pread leaves the file position alone, so this can be mixed with Read and Seek. A count below
// `size` means the file ended; an error gives -1 even after some bytes were copied.
int64_t GameFile::ReadAt(uint64_t offset, void* buffer, size_t size) {
  if (fd_ < 0) return -1;
  size_t total = 0;
  auto* out = static_cast<char*>(buffer);
  while (total < size) {
    ssize_t n = ::pread(fd_, out + total, size - total, static_cast<off_t>(offset + total));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(total);
}

bool GameFile::Write(const void* buffer, size_t size) {
  if (fd_ < 0) return false;
  auto* in = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = ::write(fd_, in, size);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as a failure, or the loop could spin without end. Bytes
    // written before a failure stay in the file.
    if (n <= 0) return false;
    in += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool GameFile::Seek(uint64_t offset) {
  return fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::optional<uint64_t> GameFile::Size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool GameFile::Sync() {
  return fd_ >= 0 && ::fsync(fd_) == 0;
}

// A hint whose result is ignored: it neither waits nor makes the data durable, so Sync is still
// needed. A length of 0 means up to the end of the file.
void GameFile::StartWriteback(uint64_t offset, uint64_t length) {
  if (fd_ >= 0)
    ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(length),
                      SYNC_FILE_RANGE_WRITE);
}

// True for a folder as well, since the path is resolved but not opened; GameFileSize, which opens
// it, gives nullopt there.
bool GameFileExists(std::string_view gamePath) {
  return ResolveGamePath(gamePath).has_value();
}

std::optional<uint64_t> GameFileSize(std::string_view gamePath) {
  GameFile f;
  if (!f.Open(gamePath, GameFile::Mode::Read)) return std::nullopt;
  return f.Size();
}

bool CopyGameFile(std::string_view from, std::string_view to, bool overwrite) {
  // The source is read whole before the destination is opened, so copying a file onto itself
  // doesn't truncate it before it is read.
  auto data = ReadGameFile(from);
  if (!data) return false;
  GameFile out;
  if (!out.Open(to, overwrite ? GameFile::Mode::CreateAlways : GameFile::Mode::CreateNew))
    return false;
  return out.Write(data->data(), data->size());
}

bool MoveGameFile(std::string_view from, std::string_view to, bool overwrite) {
  auto src = ResolveGamePath(from);
  // An existing target resolves to its spelling on disk: with "b.txt" there, a move to "B.TXT"
  // replaces "b.txt" and makes no second file.
  auto dst = ResolveGamePathForCreate(to);
  if (!src || !dst) return false;
  struct stat st;
  if (!overwrite && ::stat(dst->c_str(), &st) == 0) return false;
  return ::rename(src->c_str(), dst->c_str()) == 0;
}

bool DeleteGameFile(std::string_view gamePath) {
  auto host = ResolveGamePath(gamePath);
  return host && ::unlink(host->c_str()) == 0;
}

std::optional<uint64_t> GameFolderFreeBytes() {
  struct statvfs fs;
  if (::statvfs(GameFolder().c_str(), &fs) != 0) return std::nullopt;
  // f_bavail counts blocks of f_frsize bytes, and it is widened first so that the product is
  // formed in 64 bits.
  return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

bool CreateGameFolder(std::string_view gamePath) {
  // A folder that is already there counts as success, a file of that name as failure. Otherwise
  // one level is made, as the parent must exist.
  if (auto existing = ResolveGamePath(gamePath)) {
    struct stat st;
    return ::stat(existing->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  auto host = ResolveGamePathForCreate(gamePath);
  return host && ::mkdir(host->c_str(), 0755) == 0;
}

std::optional<std::vector<uint8_t>> ReadGameFile(std::string_view gamePath) {
  GameFile f;
  if (!f.Open(gamePath, GameFile::Mode::Read)) return std::nullopt;
  auto size = f.Size();
  if (!size) return std::nullopt;
  std::vector<uint8_t> data(*size);
  // The size is taken once, so a file that shrinks before the read gives a short count and
  // nullopt, not a tail of zeros.
  if (f.ReadAt(0, data.data(), data.size()) != static_cast<int64_t>(data.size()))
    return std::nullopt;
  return data;
}

std::optional<std::string> GameFileProblem(std::string_view gamePath) {
  const auto host = ResolveGamePath(gamePath);
  if (!host) return std::string("is missing");
  // Reads errno when called, so it must run straight after the call that failed, before another
  // one can change it.
  const auto unreadable = [] {
    return "cannot be read (" + std::string(std::strerror(errno)) + ")";
  };
  struct stat st;
  if (::stat(host->c_str(), &st) != 0) return unreadable();
  if (S_ISDIR(st.st_mode)) return std::string("is a folder, not a file");
  const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return unreadable();
  char byte;
  // One byte is enough to bring out a read error; an empty file gives 0 and counts as readable.
  const ssize_t got = ::pread(fd, &byte, 1, 0);
  // The message is made before the close, which could overwrite errno.
  const std::optional<std::string> problem =
      got < 0 ? std::optional<std::string>(unreadable()) : std::nullopt;
  ::close(fd);
  return problem;
}

bool WriteGameFile(std::string_view gamePath, const void* data, size_t size) {
  GameFile f;
  return f.Open(gamePath, GameFile::Mode::CreateAlways) && f.Write(data, size);
}

}  // namespace platform
