#include "graphics/SpritePack.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/CAutoLock.h"
#include "core/LittleEndian.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/SystemSurface.h"
#include "graphics/packs/SpritePackError.h"
#include "platform/AsciiCase.h"

SpritePack TheSpritePack;

const std::array<const char*, SpritePack::kFileCount> SpritePack::kFileNames = {
    "Game Files\\MRVGameFile.vsf",  "Game Files\\MRVGameFile2.vsf", "Game Files\\MRVGameFile3.vsf",
    "Game Files\\MRVGameFile4.vsf", "Game Files\\MRVGameFile5.vsf", "Game Files\\MRVGameFile6.vsf",
    "Game Files\\MRVGameFile7.vsf",
};

namespace {

// The fixed part of a directory entry: u8 flag, u32 data offset, u16 name length.
constexpr uint32_t kEntryFixedSize = 7;
constexpr uint32_t kPackHeaderSize = 16;

[[noreturn]] void Corrupt(int file, const std::string& what) {
  const std::string text =
      std::string("Corrupt sprite pack ") + SpritePack::kFileNames[file] + ": " + what;
  TheTraceLog << text << "\r\n";
  throw SpritePackError(text);
}

}  // namespace

SpritePack::SpritePack() = default;

SpritePack::~SpritePack() {
  for (MemMapFile& reader : readers_) reader.Close();
  FreeIndex();
}

void SpritePack::LoadIndex() {
  CAutoLock guard(lock_);
  loaded_ = true;
  // The quit routine frees the packs as its last step.
  if (this == &TheSpritePack) {
    TheThreadControl.SetQuitStep(ThreadControl::QuitStep::FreeSpritePacks,
                                 [] { TheSpritePack.FreeIndex(); });
  }
  for (int f = 0; f < kFileCount; ++f) {
    readers_[f].Close();
    readers_[f].Open(kFileNames[f]);
  }

  // Everything is read into a directory of our own first: a pack that turns
  // out corrupt half-way leaves nothing behind.
  std::vector<Entry> directory;
  std::array<uint32_t, kFileCount> positions{};
  std::array<uint32_t, kFileCount> sizes{};
  for (int f = 0; f < kFileCount; ++f) {
    MemMapFile& reader = readers_[f];
    const uint32_t size = reader.FileSize();
    sizes[f] = size;
    if (size < kPackHeaderSize) Corrupt(f, "shorter than its header");
    uint8_t head[kPackHeaderSize];
    reader.Read(head, kPackHeaderSize, 0);
    const uint32_t directoryOffset = ReadLe32(head + 12);
    if (directoryOffset < kPackHeaderSize || directoryOffset > size - 4)
      Corrupt(f, "directory offset " + std::to_string(directoryOffset) + " outside the file");
    uint8_t countBytes[4];
    reader.Read(countBytes, 4, directoryOffset);
    const uint32_t count = ReadLe32(countBytes);
    uint32_t pos = directoryOffset + 4;
    if (count > (size - pos) / kEntryFixedSize)
      Corrupt(f, "entry count " + std::to_string(count) + " runs past the end of the file");
    directory.reserve(directory.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
      if (size - pos < kEntryFixedSize) Corrupt(f, "directory entry past the end of the file");
      uint8_t fixed[kEntryFixedSize];
      reader.Read(fixed, kEntryFixedSize, pos);
      pos += kEntryFixedSize;
      Entry entry;
      entry.flag = fixed[0];
      entry.dataOffset = ReadLe32(fixed + 1);
      const uint32_t nameLength = ReadLe16(fixed + 5);
      if (nameLength > size - pos) Corrupt(f, "entry name past the end of the file");
      entry.name.resize(nameLength);
      if (nameLength > 0) reader.Read(entry.name.data(), nameLength, pos);
      pos += nameLength;
      if (entry.dataOffset < kPackHeaderSize || entry.dataOffset >= size)
        Corrupt(f, "data offset of \"" + entry.name + "\" outside the file");
      entry.file = static_cast<uint8_t>(f + 1);
      directory.push_back(std::move(entry));
    }
    positions[f] = pos;
  }
  directory_ = std::move(directory);
  count_ = static_cast<uint32_t>(directory_.size());
  positions_ = positions;
  sizes_ = sizes;
}

void SpritePack::EnsureLoaded() {
  CAutoLock guard(lock_);
  if (!loaded_) LoadIndex();
}

void SpritePack::Miss(std::string_view name) const {
  TheTraceLog << "Error With Sprite ID : " << name << ".\r\nDebug Info ---\r\n NbIndex [" << count_
              << "] \r\n";
  throw SpritePackError("no sprite named \"" + std::string(name) + "\" in the sprite packs");
}

const SpritePack::Entry& SpritePack::FindAny(std::string_view name) {
  EnsureLoaded();
  for (uint32_t i = count_; i-- > 0;)
    if (platform::EqualsIgnoringAsciiCase(directory_[i].name, name)) return directory_[i];
  Miss(name);
}

uint32_t SpritePack::FindOffset(std::string_view name) {
  // Under the lock: the directory may be freed by the quit routine meanwhile.
  CAutoLock guard(lock_);
  return FindAny(name).dataOffset;
}

uint8_t SpritePack::FindFile(std::string_view name) {
  CAutoLock guard(lock_);
  return FindAny(name).file;
}

uint32_t SpritePack::LoadSprite(std::string_view name, SpriteData** data, uint32_t hint) {
  CAutoLock guard(lock_);
  EnsureLoaded();
  const auto matches = [&](uint32_t i) {
    return directory_[i].flag == 1 && platform::EqualsIgnoringAsciiCase(directory_[i].name, name);
  };
  int64_t found = -1;
  if (hint == 0 || hint == count_) {
    for (uint32_t i = count_; i-- > 0 && found < 0;)
      if (matches(i)) found = i;
  } else if (hint < count_) {
    for (uint32_t i = hint; i < count_ && found < 0; ++i)
      if (matches(i)) found = i;
    for (uint32_t i = hint; i-- > 0 && found < 0;)
      if (matches(i)) found = i;
  }
  if (found < 0) Miss(name);

  const uint32_t index = static_cast<uint32_t>(found);
  if (!directory_[index].cached) {
    const Entry& e = directory_[index];
    std::unique_ptr<SpriteData> sprite = ReadSprite(e.name, e.file, e.dataOffset);
    // A display failure inside the read may have run the quit routine, which
    // frees the directory.
    if (index >= directory_.size()) throw SpritePackError("sprite packs freed while reading");
    directory_[index].cached = std::move(sprite);
  }
  Entry& entry = directory_[index];
  // Counted only once the sprite is there: a failed read holds nobody.
  ++entry.useCount;
  *data = entry.cached.get();
  return index;
}

std::unique_ptr<SpriteData> SpritePack::ReadSprite(std::string name, uint8_t file,
                                                   uint32_t dataOffset) {
  const int f = file - 1;
  const uint32_t size = sizes_[f];
  if (size - dataOffset < SpriteHeader::kSize)
    Corrupt(f, "sprite \"" + name + "\" cut short in its header");
  auto sprite = std::make_unique<SpriteData>();
  uint8_t head[SpriteHeader::kSize];
  SetReadPosition(file, dataOffset);
  Read(file, head, SpriteHeader::kSize);
  sprite->header = SpriteHeader::Parse(head);
  const SpriteHeader& h = sprite->header;
  const uint32_t left = size - positions_[f];

  if (h.kind == SpriteHeader::kRaw) {
    const uint64_t bytes = static_cast<uint64_t>(h.width) * h.height;
    if (bytes > left) Corrupt(f, "sprite \"" + name + "\" runs past the end of the file");
    std::vector<uint8_t> pixels(static_cast<size_t>(bytes));
    if (bytes > 0) Read(file, pixels.data(), static_cast<uint32_t>(bytes));
    if (!SystemSurface::Create(h.width, h.height, h.colorKey, "Cheap Ass", "Cheap Ass",
                               &sprite->raw))
      throw SpritePackError("sprite surface could not be made for \"" + name + "\"");
    if (SystemSurface::CopyIn(*sprite->raw, pixels.data(), h.width, h.height) != platform::DD_OK)
      throw SpritePackError("sprite surface could not be filled for \"" + name + "\"");
  } else if (h.kind == SpriteHeader::kNck) {
    if (h.dataSize > left) Corrupt(f, "sprite \"" + name + "\" runs past the end of the file");
    try {
      sprite->nck.resize(h.dataSize);
    } catch (const std::bad_alloc&) {
      TheTraceLog << "Memory Allock [" << h.dataSize << "]\r\n";
      throw;
    }
    if (h.dataSize > 0) Read(file, sprite->nck.data(), h.dataSize);
    sprite->nckIndex = NckDecoder::Build(sprite->nck.data(), sprite->nck.size());
  }
  // Kind 3 and unknown kinds keep only their header and draw nothing; both
  // are cached, so that their users share and free them like any other.
  return sprite;
}

void SpritePack::FreeSprite(Entry& entry) {
  if (!entry.cached) return;
  entry.cached.reset();
}

void SpritePack::ReleaseSprite(uint32_t index) {
  CAutoLock guard(lock_);
  if (index >= count_) return;
  Entry& entry = directory_[index];
  if (entry.useCount > 0) --entry.useCount;
  if (entry.useCount == 0) FreeSprite(entry);
}

void SpritePack::FreeIndex() {
  CAutoLock guard(lock_);
  for (Entry& entry : directory_) FreeSprite(entry);
  count_ = 0;
  directory_.clear();
  directory_.shrink_to_fit();
}

void SpritePack::Reset() {
  CAutoLock guard(lock_);
  FreeIndex();
  for (MemMapFile& reader : readers_) reader.Close();
  loaded_ = false;
  positions_ = {};
  sizes_ = {};
}

void SpritePack::SetReadPosition(uint8_t file, uint32_t offset) {
  positions_.at(file - 1) = offset;
}

uint32_t SpritePack::ReadPosition(uint8_t file) const {
  return positions_.at(file - 1);
}

void SpritePack::Read(uint8_t file, void* buffer, uint32_t length) {
  const int f = file - 1;
  if (f < 0 || f >= kFileCount)
    throw SpritePackError("no sprite pack file " + std::to_string(file));
  if (length > sizes_[f] || positions_[f] > sizes_[f] - length)
    throw SpritePackError(std::string("read past the end of ") + kFileNames[f]);
  readers_[f].Read(buffer, length, positions_[f]);
  positions_[f] += length;
}

uint32_t SpritePack::FileSize(uint8_t file) const {
  return sizes_.at(file - 1);
}

uint32_t SpritePack::UseCount(uint32_t index) const {
  return index < count_ ? directory_[index].useCount : 0;
}

bool SpritePack::IsCached(uint32_t index) const {
  return index < count_ && directory_[index].cached != nullptr;
}
