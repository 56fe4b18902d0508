#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/files/GameFiles.h"

// Writes a game-folder file scrambled as the packs are (see MemMapFile): each
// byte is XORed with the key of its absolute file offset, so a block may be
// written at any position, in any order, and read back with MemMapFile. The
// sound-pack builder writes its pack through it, the tools their packs.
class ScrambledFileWriter {
 public:
  ScrambledFileWriter() = default;
  ~ScrambledFileWriter();
  ScrambledFileWriter(const ScrambledFileWriter&) = delete;
  ScrambledFileWriter& operator=(const ScrambledFileWriter&) = delete;

  // Creates (or empties) the file; false when it can't.
  [[nodiscard]] bool Create(std::string_view gamePath);
  // Writes at the current position and moves past the bytes; false on error.
  [[nodiscard]] bool Write(const void* data, size_t length);
  // As Write, scrambling the caller's bytes in place instead of a copy of
  // them (they are scrambled afterwards).
  [[nodiscard]] bool WriteOwned(uint8_t* data, size_t length);
  [[nodiscard]] bool Seek(uint64_t position);
  uint64_t Position() const { return position_; }
  // Flushes and closes; false when a write failed.
  [[nodiscard]] bool Close();

  // Scrambles bytes in memory as if they stood at file offset `offset`.
  static void ScrambleInPlace(uint8_t* data, size_t length, uint64_t offset);
  // A whole plain file written scrambled in one go.
  [[nodiscard]] static bool WriteFile(std::string_view gamePath, const std::vector<uint8_t>& plain);

 private:
  static constexpr size_t kChunkBytes = 1 << 20;

  platform::GameFile file_;
  std::vector<uint8_t> chunk_;  // the scrambled copy of what is written
  uint64_t position_ = 0;
  bool failed_ = false;
};
