/*
 * Keeps a fixed table of address ranges and zeroes the parts of a memory copy that overlap them.
 * Atomic state changes decide who may fill or empty an entry, so no path takes a lock. A Guard
 * ties the pieces together for one buffer, from registration to wiping and removal.
 */
#include "core/SensitiveMemory.h"

SensitiveMemory::Range SensitiveMemory::ranges_[SensitiveMemory::kMaxRanges];

bool SensitiveMemory::Register(const void* address, size_t size) {
  if (!address || size == 0) return true;
  for (Range& r : ranges_) {
    int expected = 0;
    // The exchange claims a free entry, so two threads registering at once cannot fill the same
    // one.
    if (!r.state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) continue;
    r.start.store(reinterpret_cast<uint64_t>(address), std::memory_order_relaxed);
    r.size.store(size, std::memory_order_relaxed);
    // The release store makes the start and size written above visible to a reader that sees state
    // 2.
    r.state.store(2, std::memory_order_release);
    return true;
  }
  return false;
}

void SensitiveMemory::Unregister(const void* address) {
  const auto start = reinterpret_cast<uint64_t>(address);
  for (Range& r : ranges_) {
    int expected = 2;
    if (r.start.load(std::memory_order_relaxed) != start) continue;
    if (!r.state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) continue;
    r.start.store(0, std::memory_order_relaxed);
    r.size.store(0, std::memory_order_relaxed);
    r.state.store(0, std::memory_order_release);
    return;
  }
}

void SensitiveMemory::Redact(uint64_t address, uint8_t* bytes, size_t size) {
  for (Range& r : ranges_) {
    if (r.state.load(std::memory_order_acquire) == 0) continue;
    // A range being filled or emptied is read as it stands: at worst a
    // little more is zeroed.
    const uint64_t start = r.start.load(std::memory_order_relaxed);
    const uint64_t length = r.size.load(std::memory_order_relaxed);
    if (length == 0) continue;
    const uint64_t end = start + length;
    // With a range of 10 bytes at 100 and a copy of 16 bytes read at 96, this zeroes bytes[4] to
    // bytes[13]. Without an overlap the loop has nothing to do.
    const uint64_t from = address > start ? address : start;
    const uint64_t to = address + size < end ? address + size : end;
    for (uint64_t a = from; a < to; ++a) bytes[a - address] = 0;
  }
}

void SensitiveMemory::Wipe(void* address, size_t size) {
  auto* p = static_cast<volatile unsigned char*>(address);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void SensitiveMemory::WipeText(std::string& text) {
  // The whole buffer: a shorter text may have been written over a longer one.
  text.resize(text.capacity());
  Wipe(text.data(), text.size());
  text.clear();
}

SensitiveMemory::Guard::Guard(void* address, size_t size)
    : address_(address), size_(size), registered_(Register(address, size)) {}

SensitiveMemory::Guard::~Guard() {
  // Wiped while still registered, so a report written in between shows zeros.
  Wipe(address_, size_);
  if (registered_) Unregister(address_);
}
