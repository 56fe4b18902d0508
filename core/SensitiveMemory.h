#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Memory that holds a secret (a typed password, a login packet under
// construction). The crash report shows zeros wherever its raw memory dumps
// cross a marked range, and the owners wipe the bytes once the secret has
// been sent, so that neither the report nor later stack contents carry it.
class SensitiveMemory {
 public:
  static constexpr int kMaxRanges = 64;

  // Marks `size` bytes at `address`; false when the table is full (the owner
  // must then wipe the bytes as soon as it can, which it does anyway).
  [[nodiscard]] static bool Register(const void* address, size_t size);
  static void Unregister(const void* address);

  // Zeroes every byte of `bytes`, a copy of `size` bytes read at `address`,
  // that lies in a marked range. Lock-free: safe inside a fault handler.
  static void Redact(uint64_t address, uint8_t* bytes, size_t size);

  // Overwrites with zeros in a way the compiler cannot drop.
  static void Wipe(void* address, size_t size);
  // Wipes the whole buffer of `text` (its capacity, not only its length) and empties it.
  static void WipeText(std::string& text);

  // Marks a buffer for the length of a scope and wipes it when the scope ends.
  class Guard {
   public:
    Guard(void* address, size_t size);
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    void* address_;
    size_t size_;
    bool registered_;
  };

 private:
  struct Range {
    std::atomic<int> state{0};  // 0 free, 1 being filled or emptied, 2 in force
    std::atomic<uint64_t> start{0};
    std::atomic<uint64_t> size{0};
  };
  static Range ranges_[kMaxRanges];
};
