#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes sound packs: a u32 count, one directory entry per sound (u8 name
// length, the name, u32 data offset, u32 data size, u16 sample rate, u8 bits
// per sample; little-endian, 12 + L bytes) and the sounds' data in directory
// order, every byte stored scrambled by the pack key.
namespace tools {

struct SoundPackSound {
  std::string name;  // at most 255 bytes
  uint16_t sampleRate = 22050;
  uint8_t bitsPerSample = 16;
  std::vector<uint8_t> data;
};

// The pack's plain (descrambled) content.
std::vector<uint8_t> BuildSoundPackImage(const std::vector<SoundPackSound>& sounds);
// Scrambles and writes the pack at a game path; false when it cannot be written.
[[nodiscard]] bool WriteSoundPack(const std::vector<SoundPackSound>& sounds,
                                  std::string_view gamePath = "Game Files\\MRVGameFile.vsb");

}  // namespace tools
