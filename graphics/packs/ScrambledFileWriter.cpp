/*
 * Scrambles bytes by their file offset and writes them to a game file. Create must come first;
 * Write, WriteOwned and Seek then keep `position_` in step with the file, since it selects the
 * keys. A failed write is remembered until the next Create and reported by Close.
 */
#include "graphics/packs/ScrambledFileWriter.h"

#include <algorithm>

#include "graphics/packs/MemMapFile.h"

ScrambledFileWriter::~ScrambledFileWriter() {
  (void)Close();  // a writer dropped unclosed has nobody to tell
}

bool ScrambledFileWriter::Create(std::string_view gamePath) {
  (void)Close();  // what the old file lost is no concern of the new one
  // Reset after Close, which still reads the old flag.
  failed_ = false;
  position_ = 0;
  return file_.Open(gamePath, platform::GameFile::Mode::CreateAlways);
}

bool ScrambledFileWriter::Write(const void* data, size_t length) {
  if (!file_.IsOpen()) return false;
  const uint8_t* in = static_cast<const uint8_t*>(data);
  // Large pieces: a built sound pack is tens of megabytes.
  chunk_.resize(kChunkBytes);
  while (length > 0) {
    const size_t n = std::min<size_t>(length, kChunkBytes);
    std::copy(in, in + n, chunk_.data());
    // Scrambling the copy keeps the caller's bytes plain.
    ScrambleInPlace(chunk_.data(), n, position_);
    if (!file_.Write(chunk_.data(), n)) {
      failed_ = true;
      return false;
    }
    in += n;
    length -= n;
    position_ += n;
  }
  return true;
}

bool ScrambledFileWriter::WriteOwned(uint8_t* data, size_t length) {
  if (!file_.IsOpen()) return false;
  // The buffer is scrambled before the write, so it stays scrambled even when the write fails.
  ScrambleInPlace(data, length, position_);
  if (!file_.Write(data, length)) {
    failed_ = true;
    return false;
  }
  file_.StartWriteback(position_, length);
  position_ += length;
  return true;
}

bool ScrambledFileWriter::Seek(uint64_t position) {
  if (!file_.IsOpen() || !file_.Seek(position)) return false;
  // Moved only after the file has moved; otherwise later bytes would get the wrong keys.
  position_ = position;
  return true;
}

bool ScrambledFileWriter::Close() {
  if (!file_.IsOpen()) return !failed_;
  const bool synced = file_.Sync();
  file_.Close();
  return synced && !failed_;
}

void ScrambledFileWriter::ScrambleInPlace(uint8_t* data, size_t length, uint64_t offset) {
  MemMapFile::Scramble(MemMapFile::PackKeys(), data, length, offset);
}

bool ScrambledFileWriter::WriteFile(std::string_view gamePath, const std::vector<uint8_t>& plain) {
  ScrambledFileWriter writer;
  if (!writer.Create(gamePath)) return false;
  const bool written = writer.Write(plain.data(), plain.size());
  // Close stands first so that it runs even after a failed write.
  return writer.Close() && written;
}
