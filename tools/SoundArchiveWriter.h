#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/SoundSynth.h"

// Writes the compressed sound archives of a first run: the index
// "Game Files\\SNMCI._", the MP3 archive "Game Files\\SNMCD._", the plain
// archive "Game Files\\SNMCF._" and the marker "Game Files\\MD.MD", each
// entry through WriteSoundArchiveEntry.
namespace tools {

struct ArchiveSound {
  std::string name;             // at most 255 bytes
  uint16_t sampleRate = 22050;  // as the index states them
  uint8_t bitsPerSample = 16;
  uint8_t type = 1;           // 0: an MP3 stream, 1: stored as it is, others: no data
  std::vector<uint8_t> data;  // the stream (type 0) or the bytes (type 1)
  // What the index states for a type without data.
  uint32_t offset = 0;
  uint32_t length = 0;
};

// A sound encoded to MP3 (type 0) at its own rate, 16 bits.
ArchiveSound Mp3Sound(std::string name, const PcmShape& shape, const std::vector<uint8_t>& samples,
                      int kbps = 128);
// A sound stored as it is (type 1).
ArchiveSound PlainSound(std::string name, const PcmShape& shape, std::vector<uint8_t> samples);

// Size of the pack the builder makes from these sounds (MP3 streams decoded
// as the builder decodes them).
uint64_t BuiltSoundPackSize(const std::vector<ArchiveSound>& sounds);
// A last plain entry that makes the built pack exactly `packSize` bytes;
// nullopt when the pack is larger already.
std::optional<ArchiveSound> SoundPackFiller(const std::vector<ArchiveSound>& sounds,
                                            uint64_t packSize);

// Writes the three archives and the marker; false on a failure.
[[nodiscard]] bool WriteSoundArchives(const std::vector<ArchiveSound>& sounds);

// The demo's sounds: the music as MP3 streams, the effects as they are.
std::vector<ArchiveSound> DemoArchiveSounds();

}  // namespace tools
