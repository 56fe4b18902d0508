#pragma once

// What the fuzz targets share: a game folder and a settings folder of their
// own for the whole run, and inputs cut into pieces.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/files/GameFiles.h"
#include "platform/time/Clock.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/TempSettingsFolder.h"

namespace fuzzing {

// The run's game and settings folders.
struct FuzzFolders {
  testing_support::TempGameFolder* game = nullptr;
  testing_support::TempSettingsFolder* settings = nullptr;
};
inline FuzzFolders& TheFuzzFolders() {
  static FuzzFolders folders;
  return folders;
}
// Removes them; again, nothing.
inline void RemoveFuzzFolders() {
  FuzzFolders& f = TheFuzzFolders();
  delete f.game;
  delete f.settings;
  f = {};
}

// Made on first use, kept for the process (a run is one process). They
// live in memory (/dev/shm) where the machine has it, so that the
// writers' syncs cost nothing. Removed when the run ends by itself (a
// finding keeps them to look at).
inline void UseFuzzFolders() {
  static const bool made = [] {
    struct stat st {};
    if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0)
      ::setenv("TMPDIR", "/dev/shm", 1);
    TheFuzzFolders() = {new testing_support::TempGameFolder,
                        new testing_support::TempSettingsFolder};
    return std::atexit(RemoveFuzzFolders) == 0;
  }();
  (void)made;
}

// A clock whose sleeps return at once, moving its time on by what was asked,
// made the clock in force for the run: a reader's pause costs nothing.
class InstantClock final : public platform::Clock {
 public:
  uint32_t NowMs() override { return now_.load(); }
  uint64_t Counter() override { return uint64_t{now_.load()} * 1000; }
  uint64_t CounterFrequency() override { return 1000000; }
  void Sleep(uint32_t ms) override { now_ += ms; }

 private:
  std::atomic<uint32_t> now_{1000};
};

inline void UseInstantClock() {
  static InstantClock* clock = [] {
    auto* c = new InstantClock;
    platform::SetClock(c);
    return c;
  }();
  (void)clock;
}

// The input as a game-folder file; false when it cannot be written.
inline bool WriteGameFile(std::string_view gamePath, const uint8_t* data, size_t size) {
  platform::GameFile file;
  return file.Open(gamePath, platform::GameFile::Mode::CreateAlways) && file.Write(data, size);
}

// An input as pieces, each a 16-bit little-endian length and that many
// bytes; a last piece cut short keeps what is there.
inline std::vector<std::vector<uint8_t>> SplitPieces(const uint8_t* data, size_t size) {
  std::vector<std::vector<uint8_t>> pieces;
  size_t at = 0;
  while (at + 2 <= size) {
    size_t length = data[at] | (data[at + 1] << 8);
    at += 2;
    if (length > size - at) length = size - at;
    pieces.emplace_back(data + at, data + at + length);
    at += length;
  }
  return pieces;
}

// The opposite of SplitPieces, for the seeds.
inline void AppendPiece(std::vector<uint8_t>* out, const std::vector<uint8_t>& piece) {
  out->push_back(static_cast<uint8_t>(piece.size()));
  out->push_back(static_cast<uint8_t>(piece.size() >> 8));
  out->insert(out->end(), piece.begin(), piece.end());
}

// Stops the run with a message: a check beyond "no crash" failed.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzzing
