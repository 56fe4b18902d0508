/*
 * Prepares sounds for the compressed archives and writes them. Mp3Sound and PlainSound make the
 * records, DemoArchiveSounds chooses between them for the demo, and WriteSoundArchives sends each
 * record to the MP3 or the plain archive along with its index entry. BuiltSoundPackSize works out
 * how large the unpacked result will be, which SoundPackFiller uses to pad it to a wanted size.
 */
#include "tools/SoundArchiveWriter.h"

#include "audio/Mp3StreamDecoder.h"
#include "audio/SoundArchive.h"
#include "core/LittleEndian.h"
#include "platform/files/GameFiles.h"
#include "tools/DemoSounds.h"
#include "tools/Mp3Encoder.h"

namespace tools {

namespace {

// Carries over only what the index describes; the sound's bytes are passed to the entry writer
// separately.
SoundArchiveEntry EntryOf(const ArchiveSound& s) {
  SoundArchiveEntry e;
  e.name = s.name;
  e.sampleRate = s.sampleRate;
  e.bitsPerSample = s.bitsPerSample;
  e.type = s.type;
  e.offset = s.offset;
  e.length = s.length;
  return e;
}

// The filler's name; the client never asks for it.
constexpr const char* kFillerName = "Pack Filler";

}  // namespace

ArchiveSound Mp3Sound(std::string name, const PcmShape& shape, const std::vector<uint8_t>& samples,
                      int kbps) {
  // The index states 16 bits here whatever the shape says.
  return {std::move(name), static_cast<uint16_t>(shape.sampleRate), 16, SoundArchiveEntry::kTypeMp3,
          EncodeMp3(shape, samples, kbps)};
}

ArchiveSound PlainSound(std::string name, const PcmShape& shape, std::vector<uint8_t> samples) {
  return {std::move(name), static_cast<uint16_t>(shape.sampleRate), shape.bitsPerSample,
          SoundArchiveEntry::kTypePlain, std::move(samples)};
}

uint64_t BuiltSoundPackSize(const std::vector<ArchiveSound>& sounds) {
  // The pack's directory: the count and 12 + L bytes an entry.
  uint64_t size = 4;
  Mp3StreamDecoder decoder;
  decoder.SetDecoderOptions();
  std::vector<uint8_t> decoded;
  for (const ArchiveSound& s : sounds) {
    size += 12 + s.name.size();
    if (s.type == SoundArchiveEntry::kTypeMp3) {
      // The built pack holds decoded samples, so an MP3 counts with its decoded size, not the size
      // of its stream. A type without data adds only its directory entry.
      decoder.DecodeMp3ToMemory(s.data.data(), s.data.size(), &decoded);
      size += decoded.size();
    } else if (s.type == SoundArchiveEntry::kTypePlain) {
      size += s.data.size();
    }
  }
  return size;
}

std::optional<ArchiveSound> SoundPackFiller(const std::vector<ArchiveSound>& sounds,
                                            uint64_t packSize) {
  // The filler's own directory entry counts too: 12 + 11 = 23 bytes. If the sounds make 1000
  // bytes, a packSize of 1022 gives nullopt, 1023 an empty filler and 2000 a filler of 977 zero
  // bytes.
  const uint64_t without = BuiltSoundPackSize(sounds) + 12 + std::string(kFillerName).size();
  if (without > packSize) return std::nullopt;
  ArchiveSound filler{kFillerName, 22050, 16, SoundArchiveEntry::kTypePlain, {}};
  filler.data.assign(static_cast<size_t>(packSize - without), 0);
  return filler;
}

bool WriteSoundArchives(const std::vector<ArchiveSound>& sounds) {
  if (!platform::CreateGameFolder("Game Files")) return false;
  platform::GameFile index, mp3, plain;
  using Mode = platform::GameFile::Mode;
  // All three files must open before the first byte is written.
  if (!index.Open(SoundArchive::kIndexPath, Mode::CreateAlways) ||
      !mp3.Open(SoundArchive::kMp3Path, Mode::CreateAlways) ||
      !plain.Open(SoundArchive::kPlainPath, Mode::CreateAlways))
    return false;
  std::vector<uint8_t> count;
  AppendLe32(count, static_cast<uint32_t>(sounds.size()));
  if (!index.Write(count.data(), count.size())) return false;
  for (const ArchiveSound& s : sounds) {
    // Types without data also go with the plain archive, but with a null pointer and size 0, so
    // their data is ignored.
    platform::GameFile& archive = s.type == SoundArchiveEntry::kTypeMp3 ? mp3 : plain;
    const bool hasData =
        s.type == SoundArchiveEntry::kTypeMp3 || s.type == SoundArchiveEntry::kTypePlain;
    if (!WriteSoundArchiveEntry(index, archive, EntryOf(s), hasData ? s.data.data() : nullptr,
                                hasData ? s.data.size() : 0))
      return false;
  }
  // The marker comes last: this call writes it only once all three archives have been synced.
  return index.Sync() && mp3.Sync() && plain.Sync() &&
         platform::WriteGameFile(SoundArchive::kMarkerPath, "");
}

std::vector<ArchiveSound> DemoArchiveSounds() {
  std::vector<ArchiveSound> sounds;
  for (const SoundPackSound& s : DemoSounds()) {
    bool music = false;
    // A sound counts as music when its name matches one of the music pieces.
    for (const DemoMusicPiece& p : DemoMusicPieces()) music = music || s.name == p.name;
    // The music streams in stereo, the effects are mono.
    const PcmShape shape{s.sampleRate, s.bitsPerSample, static_cast<uint8_t>(music ? 2 : 1)};
    sounds.push_back(music ? Mp3Sound(s.name, shape, s.data) : PlainSound(s.name, shape, s.data));
  }
  return sounds;
}

}  // namespace tools
