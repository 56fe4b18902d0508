/*
 * Loads the directory of the sound pack and serves sounds from it by handle. The first GetSound
 * loads the index, counts a user and gives out the shared description; ReadSound fetches bytes,
 * and ReleaseSound drops the description with its last user. One lock guards the directory and the
 * reader, whose reads must not overlap. Failures while loading throw, while failed data reads turn
 * into zeros and a 0 result.
 */
#include "graphics/packs/SoundPack.h"

#include <algorithm>
#include <cstring>

#include "core/CAutoLock.h"
#include "core/LittleEndian.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "platform/AsciiCase.h"
#include "platform/threads/Thread.h"

SoundPack TheSoundPack;

namespace {

// Where players send the crash report named in the "Cannot Find" message.
constexpr const char* kSupportMailbox = "support@localhost";

// Smallest directory entry (12 + L bytes with an empty name): the name length
// byte and the offset, size, rate and bits fields.
constexpr uint32_t kMinEntryBytes = 12;

}  // namespace

SoundPack::SoundPack() = default;

SoundPack::~SoundPack() {
  reader_.Close();
}

void SoundPack::LoadIndex() {
  CAutoLock guard(lock_);
  if (loaded_) return;
  try {
    reader_.Open(kFileName);
    const uint64_t fileSize = reader_.FileSize();
    uint8_t word[4];
    readPosition_ = 0;
    reader_.Read(word, 4, readPosition_);
    readPosition_ += 4;
    const uint32_t count = ReadLe32(word);
    // Limits the count before it sizes the vector: a 100-byte file can hold at most (100 - 4) / 12
    // = 8 entries.
    if (fileSize < 4 || count > (fileSize - 4) / kMinEntryBytes) {
      TheTraceLog << "Sound pack directory larger than its file\r\n";
      throw MemMapFileError("sound pack directory larger than its file");
    }
    // Built aside and committed only once every entry has been read.
    std::vector<Entry> entries(count);
    for (Entry& e : entries) {
      uint8_t length = 0;
      reader_.Read(&length, 1, readPosition_);
      readPosition_ += 1;
      std::string name(length, '\0');
      if (length > 0) reader_.Read(name.data(), length, readPosition_);
      // Advances by the stored length, not the trimmed one, or the fields after a name with a zero
      // byte would be read from the wrong place.
      readPosition_ += length;
      // Names are looked up as zero-terminated texts: a zero byte ends one.
      name.resize(std::strlen(name.c_str()));
      // Offset (4 bytes), size (4), rate (2) and bits (1), all little-endian.
      uint8_t fields[11];
      reader_.Read(fields, sizeof fields, readPosition_);
      readPosition_ += sizeof fields;
      e.name = std::move(name);
      e.dataOffset = ReadLe32(fields);
      e.dataSize = ReadLe32(fields + 4);
      e.sampleRate = ReadLe16(fields + 8);
      e.bitsPerSample = fields[10];
      // Summed in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and
      // pass.
      if (static_cast<uint64_t>(e.dataOffset) + e.dataSize > fileSize) {
        TheTraceLog << "Sound data outside the pack: " << e.name << "\r\n";
        throw MemMapFileError("sound data outside the pack");
      }
    }
    directory_ = std::move(entries);
    entryCount_ = count;
    loaded_ = true;
  } catch (...) {
    // `loaded_` is still false here, so the next GetSound tries again from the start.
    reader_.Close();
    throw;
  }
}

SoundPack::Entry* SoundPack::EntryOf(uint32_t handle) {
  // Handles start at 1: with 5 entries, 1 to 5 are valid and map to indices 0 to 4.
  if (!loaded_ || handle == 0 || handle > directory_.size()) return nullptr;
  return &directory_[handle - 1];
}

uint32_t SoundPack::GetSound(const char* name, SoundInfo** info) {
  if (info) *info = nullptr;
  const char* wanted = name ? name : "";
  std::vector<std::string> names;
  {
    CAutoLock guard(lock_);
    // LoadIndex takes `lock_` again while it is held here, so this relies on a lock its owner can
    // re-enter.
    if (!loaded_) LoadIndex();
    for (size_t i = 0; i < directory_.size(); ++i) {
      Entry& e = directory_[i];
      if (!platform::EqualsIgnoringAsciiCase(e.name, wanted)) continue;
      // Counted on each successful call, so each one needs its own ReleaseSound.
      ++e.users;
      if (e.info) {
        TheTraceLog << "Get OLD Sound\r\n";
      } else {
        // One description serves all users of the entry. The directory owns it, and the pointer
        // handed out lasts until the last release or Unload.
        e.info = std::make_unique<SoundInfo>();
        e.info->sampleRate = e.sampleRate;
        e.info->bitsPerSample = e.bitsPerSample;
        e.info->dataSize = e.dataSize;
      }
      if (info) *info = e.info.get();
      return static_cast<uint32_t>(i + 1);
    }
    // Names are copied under the lock so that the trace, the sleep and the quit below run without
    // it and don't hold up other threads' reads.
    for (const Entry& e : directory_) names.push_back(e.name);
  }
  TheTraceLog << "Error With Sound ID : " << wanted << ".\r\nDebug Info ---\r\n NbIndex ["
              << entryCount_ << "] \r\n";
  for (const std::string& n : names) TheTraceLog << n << "\r\n";
  platform::SleepMs(100);
  TheThreadControl.SetExitMessage(
      1, std::string("Unexpected Error: Please send an E-Mail to ") + kSupportMailbox +
             " with the file Client?.GP attached and the following comment in the message body: "
             "\"Cannot Find " +
             wanted + ".\"");
  TheThreadControl.Quit();
  return 0;
}

uint32_t SoundPack::ReadSound(uint32_t entry, uint32_t, uint32_t position, uint32_t length,
                              void* buffer) {
  // Held through the file read too, as the reader's view and page flags change with it.
  CAutoLock guard(lock_);
  Entry* e = EntryOf(entry);
  if (!e) {
    std::memset(buffer, 0, length);
    return 0;
  }
  // A read stays inside its own sound: the next sound's bytes are not handed out.
  const uint32_t inside = position < e->dataSize ? std::min(length, e->dataSize - position) : 0;
  // Example: 200 bytes from position 900 of a 1000-byte sound give `inside` = 100; the other 100
  // are zeroed here.
  if (inside < length) {
    TheTraceLog << "* ERR = Sound read past the end of " << e->name << "\r\n";
    std::memset(static_cast<uint8_t*>(buffer) + inside, 0, length - inside);
  }
  if (inside == 0) return 0;
  // Can't wrap: `position` is below the sound's size, and LoadIndex checked that the sound ends
  // inside the file.
  readPosition_ = e->dataOffset + position;
  try {
    reader_.Read(buffer, inside, readPosition_);
  } catch (...) {
    // Clears what a failed read may have copied in part; the caller gets silence and 0 instead of
    // an exception.
    std::memset(buffer, 0, inside);
    return 0;
  }
  readPosition_ += inside;
  return entry;
}

void SoundPack::ReleaseSound(uint32_t entry) {
  CAutoLock guard(lock_);
  Entry* e = EntryOf(entry);
  if (!e) return;
  // The test keeps a surplus release from wrapping the count to its maximum.
  if (e->users > 0) --e->users;
  if (e->users == 0) e->info.reset();
}

bool SoundPack::IsLoaded() {
  CAutoLock guard(lock_);
  return loaded_;
}

uint32_t SoundPack::EntryCount() {
  CAutoLock guard(lock_);
  return entryCount_;
}

uint32_t SoundPack::UseCount(uint32_t entry) {
  CAutoLock guard(lock_);
  Entry* e = EntryOf(entry);
  return e ? e->users : 0;
}

std::string SoundPack::EntryName(uint32_t entry) {
  CAutoLock guard(lock_);
  Entry* e = EntryOf(entry);
  return e ? e->name : std::string();
}

void SoundPack::Unload() {
  CAutoLock guard(lock_);
  reader_.Close();
  // Destroys the descriptions as well, so pointers from GetSound and the use counts end here,
  // whoever still holds a handle.
  directory_.clear();
  entryCount_ = 0;
  readPosition_ = 0;
  loaded_ = false;
}
