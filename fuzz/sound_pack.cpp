// The sound pack, in plain bytes (written scrambled as the pack is): its
// directory, then every sound read from a place the input's first bytes
// choose. Bytes past a sound's end come back as zeros.
#include <exception>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "graphics/packs/ScrambledFileWriter.h"
#include "graphics/packs/SoundPack.h"
#include "platform/files/GameFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  fuzzing::UseFuzzFolders();
  static const bool folder = platform::CreateGameFolder("Game Files");
  (void)folder;
  const uint32_t position = data[0] | (data[1] << 8);
  const uint32_t length = 1 + (data[2] | (data[3] << 8)) % 4096;
  if (!ScrambledFileWriter::WriteFile(SoundPack::kFileName,
                                      std::vector<uint8_t>(data + 4, data + size)))
    return 0;
  SoundPack pack;
  try {
    pack.LoadIndex();
  } catch (const std::exception&) {
    return 0;
  }
  const uint32_t count = pack.EntryCount();
  for (uint32_t entry = 1; entry <= count && entry <= 64; ++entry) {
    SoundInfo* info = nullptr;
    const uint32_t handle = pack.GetSound(pack.EntryName(entry).c_str(), &info);
    if (!handle || !info) fuzzing::Fail("a named entry was not found");
    std::vector<uint8_t> buffer(length, 0xEE);
    if (pack.ReadSound(handle, 0, position, length, buffer.data())) {
      for (uint32_t i = 0; i < length; ++i)
        if (uint64_t{position} + i >= info->dataSize && buffer[i] != 0)
          fuzzing::Fail("a byte past the sound's end is not zero");
    }
    pack.ReleaseSound(handle);
  }
  return 0;
}
