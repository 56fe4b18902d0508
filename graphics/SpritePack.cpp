/*
 * Serves sprites by name, reading each from its pack on first use and sharing it until the last
 * user releases it. The directory turns a name into an entry index, and the same index selects the
 * slot with the cached data and its use count. count_ bounds both, so setting it to 0 makes
 * lookups miss and releases do nothing. Loading, lookup and release hold lock_ while calling one
 * another, so it must be recursive; the read functions and the cache queries take no lock
 * themselves.
 */
#include "graphics/SpritePack.h"

#include <new>

#include "core/CAutoLock.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/SystemSurface.h"
#include "graphics/packs/SpritePackError.h"

SpritePack TheSpritePack;

SpritePack::SpritePack() = default;

SpritePack::~SpritePack() {
  FreeIndex();
  directory_.Close();
}

void SpritePack::LoadIndex() {
  CAutoLock guard(lock_);
  // Set before anything can throw, so a failed first load is not repeated by every later lookup:
  // count_ stays 0 and they miss until Reset or a direct LoadIndex.
  loaded_ = true;
  // The quit routine frees the packs as its last step.
  if (this == &TheSpritePack) {
    // The callback captures nothing and names the global, so another instance must not register
    // it.
    TheThreadControl.SetQuitStep(ThreadControl::QuitStep::FreeSpritePacks,
                                 [] { TheSpritePack.FreeIndex(); });
  }
  directory_.Load();
  // A load that throws keeps the cache of the directory before it.
  slots_.clear();
  // Starts from an empty vector: resizing the old one would keep its slots and pair cached sprites
  // with entries of the new directory.
  slots_.resize(directory_.Count());
  count_ = directory_.Count();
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

// Takes no lock itself. The result refers into the directory, so callers hold lock_ until they
// have copied the field they need.
const SpritePackDirectory::Entry& SpritePack::FindAny(std::string_view name) {
  EnsureLoaded();
  const uint32_t index = count_ > 0 ? directory_.FindLast(name) : SpritePackDirectory::kNotFound;
  if (index == SpritePackDirectory::kNotFound) Miss(name);
  return directory_.At(index);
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
  const uint32_t index =
      count_ > 0 ? directory_.FindSprite(name, hint) : SpritePackDirectory::kNotFound;
  if (index == SpritePackDirectory::kNotFound) Miss(name);

  if (!slots_[index].cached) {
    const SpritePackDirectory::Entry& e = directory_.At(index);
    std::unique_ptr<SpriteData> sprite = ReadSprite(e.name, e.file, e.dataOffset);
    // A display failure inside the read may have run the quit routine, which
    // frees the directory.
    if (index >= count_) throw SpritePackError("sprite packs freed while reading");
    slots_[index].cached = std::move(sprite);
  }
  // Looked up only after the read: a FreeIndex during it clears slots_, which would leave an
  // earlier reference dangling.
  Slot& slot = slots_[index];
  // Counted only once the sprite is there: a failed read holds nobody.
  ++slot.useCount;
  *data = slot.cached.get();
  return index;
}

std::unique_ptr<SpriteData> SpritePack::ReadSprite(std::string name, uint8_t file,
                                                   uint32_t dataOffset) {
  const uint32_t size = directory_.FileSize(file);
  if (size - dataOffset < SpriteHeader::kSize)
    SpritePackDirectory::Corrupt(file, "sprite \"" + name + "\" cut short in its header");
  auto sprite = std::make_unique<SpriteData>();
  uint8_t head[SpriteHeader::kSize];
  directory_.SetReadPosition(file, dataOffset);
  directory_.Read(file, head, SpriteHeader::kSize);
  sprite->header = SpriteHeader::Parse(head);
  const SpriteHeader& h = sprite->header;
  // Bytes from the end of the header to the end of the file. Sizes are checked against this before
  // a buffer is allocated: in a 1000-byte file, a sprite at 900 leaves 68, so a 10 x 7 picture is
  // rejected.
  const uint32_t left = size - directory_.ReadPosition(file);

  if (h.kind == SpriteHeader::kRaw) {
    // Widened before multiplying, because two uint16_t operands multiply as int and 65535 x 65535
    // = 4294836225 does not fit.
    const uint64_t bytes = static_cast<uint64_t>(h.width) * h.height;
    if (bytes > left)
      SpritePackDirectory::Corrupt(file, "sprite \"" + name + "\" runs past the end of the file");
    std::vector<uint8_t> pixels(static_cast<size_t>(bytes));
    if (bytes > 0) directory_.Read(file, pixels.data(), static_cast<uint32_t>(bytes));
    if (!SystemSurface::Create(h.width, h.height, h.colorKey, "Cheap Ass", "Cheap Ass",
                               &sprite->raw))
      throw SpritePackError("sprite surface could not be made for \"" + name + "\"");
    if (SystemSurface::CopyIn(*sprite->raw, pixels.data(), h.width, h.height) != platform::DD_OK)
      throw SpritePackError("sprite surface could not be filled for \"" + name + "\"");
  } else if (h.kind == SpriteHeader::kNck) {
    if (h.dataSize > left)
      SpritePackDirectory::Corrupt(file, "sprite \"" + name + "\" runs past the end of the file");
    try {
      sprite->nck.resize(h.dataSize);
    } catch (const std::bad_alloc&) {
      TheTraceLog << "Memory Allock [" << h.dataSize << "]\r\n";
      throw;
    }
    if (h.dataSize > 0) directory_.Read(file, sprite->nck.data(), h.dataSize);
    // Built once per cached sprite, from the complete stream; the draws hand the decoder both
    // together.
    sprite->nckIndex = NckDecoder::Build(sprite->nck.data(), sprite->nck.size());
  }
  // Kind 3 and unknown kinds keep only their header and draw nothing; both
  // are cached, so that their users share and free them like any other.
  return sprite;
}

void SpritePack::ReleaseSprite(uint32_t index) {
  CAutoLock guard(lock_);
  if (index >= count_) return;
  Slot& slot = slots_[index];
  // An extra release must not wrap the count to 4294967295, which would keep the sprite cached.
  if (slot.useCount > 0) --slot.useCount;
  if (slot.useCount == 0) slot.cached.reset();
}

// Ignores use counts: data pointers handed out earlier become invalid. loaded_ stays set, so later
// lookups miss instead of reopening the packs; Reset clears it.
void SpritePack::FreeIndex() {
  CAutoLock guard(lock_);
  count_ = 0;
  slots_.clear();
  slots_.shrink_to_fit();
  directory_.Clear();
}

void SpritePack::Reset() {
  CAutoLock guard(lock_);
  FreeIndex();
  directory_.Close();
  loaded_ = false;
}

void SpritePack::SetReadPosition(uint8_t file, uint32_t offset) {
  directory_.SetReadPosition(file, offset);
}

uint32_t SpritePack::ReadPosition(uint8_t file) const {
  return directory_.ReadPosition(file);
}

void SpritePack::CheckReadable(uint8_t file, uint64_t length) const {
  directory_.CheckReadable(file, length);
}

void SpritePack::Read(uint8_t file, void* buffer, uint32_t length) {
  directory_.Read(file, buffer, length);
}

uint32_t SpritePack::FileSize(uint8_t file) const {
  return directory_.FileSize(file);
}

// Gives 0 for an index outside the directory, which after FreeIndex is every index.
uint32_t SpritePack::UseCount(uint32_t index) const {
  return index < count_ ? slots_[index].useCount : 0;
}

bool SpritePack::IsCached(uint32_t index) const {
  return index < count_ && slots_[index].cached != nullptr;
}
