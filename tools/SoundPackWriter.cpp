/*
 * Lays out a sound pack in memory and writes it scrambled. The image is built in passes: the
 * directory's size is measured, the directory is written with offsets derived from it, and the
 * data follows in the same order.
 */
#include "tools/SoundPackWriter.h"

#include <stdexcept>

#include "graphics/packs/ScrambledFileWriter.h"
#include "tools/LittleEndianBytes.h"

namespace tools {

std::vector<uint8_t> BuildSoundPackImage(const std::vector<SoundPackSound>& sounds) {
  uint64_t directory = 4;
  for (const SoundPackSound& s : sounds) {
    if (s.name.size() > 255) throw std::invalid_argument("sound name longer than 255 bytes");
    directory += 12 + s.name.size();
  }
  std::vector<uint8_t> out;
  AppendLe32(out, static_cast<uint32_t>(sounds.size()));
  // Offsets count from the start of the pack. Names of 1 and 2 bytes make a directory of 4 + 13 +
  // 14 = 31 bytes, so with 10 bytes of data in the first sound the offsets are 31 and 41.
  uint64_t offset = directory;
  for (const SoundPackSound& s : sounds) {
    out.push_back(static_cast<uint8_t>(s.name.size()));
    out.insert(out.end(), s.name.begin(), s.name.end());
    AppendLe32(out, static_cast<uint32_t>(offset));
    AppendLe32(out, static_cast<uint32_t>(s.data.size()));
    AppendLe16(out, s.sampleRate);
    out.push_back(s.bitsPerSample);
    offset += s.data.size();
  }
  // By now offset is the size of the whole pack, kept in 64 bits so that the limit can be seen;
  // offsets already cut to 32 bits are discarded by the throw.
  if (offset > 0xFFFFFFFFu) throw std::invalid_argument("sound pack larger than 4 GB");
  for (const SoundPackSound& s : sounds) out.insert(out.end(), s.data.begin(), s.data.end());
  return out;
}

bool WriteSoundPack(const std::vector<SoundPackSound>& sounds, std::string_view gamePath) {
  return ScrambledFileWriter::WriteFile(gamePath, BuildSoundPackImage(sounds));
}

}  // namespace tools
