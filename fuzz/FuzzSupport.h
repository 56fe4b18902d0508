#pragma once

// What the fuzz targets share: a game folder and a settings folder of their
// own for the whole run, and inputs cut into pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/files/GameFiles.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/TempSettingsFolder.h"

namespace fuzzing {

// Made on first use, left in place for the process (a run is one process).
inline void UseFuzzFolders() {
  static testing_support::TempGameFolder* game = new testing_support::TempGameFolder;
  static testing_support::TempSettingsFolder* settings = new testing_support::TempSettingsFolder;
  (void)game;
  (void)settings;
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
  __builtin_printf("fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzzing
