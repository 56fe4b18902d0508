/*
 * Packs and unpacks the three words of a datagram header, independent of the byte order of the
 * machine. A sender combines total, flags and index with MakeControl and stores the words with
 * Write; a receiver rebuilds them with Read and takes control apart through Index, Flags and
 * Total. Read and Write check no length, so the caller must provide 12 bytes.
 */
#pragma once

#include <cstdint>

// The 12 bytes in front of every datagram: three 32-bit words, least
// significant byte first. Control: bits 0-7 fragment index, 8-15 flags,
// 16-31 total length of the whole packet datagram before splitting.
struct DatagramHeader {
  static constexpr int32_t kSize = 12;
  static constexpr uint8_t kAcknowledgement = 0x01;
  static constexpr uint8_t kReliable = 0x02;
  static constexpr uint8_t kFragment = 0x04;
  static constexpr uint8_t kReservedFlags = 0xF8;

  uint32_t control = 0;
  uint32_t sequence = 0;
  uint32_t group = 0;

  uint8_t Index() const { return static_cast<uint8_t>(control & 0xFF); }
  uint8_t Flags() const { return static_cast<uint8_t>((control >> 8) & 0xFF); }
  uint16_t Total() const { return static_cast<uint16_t>(control >> 16); }

  // A total of 24 with flag 0x02 and index 0 gives 0x00180200. The total must fit 16 bits, as
  // higher bits are shifted out.
  static uint32_t MakeControl(uint32_t total, uint8_t flags, uint8_t index) {
    return (total << 16) | (static_cast<uint32_t>(flags) << 8) | index;
  }

  static DatagramHeader Read(const uint8_t* bytes) {
    DatagramHeader h;
    h.control = Word(bytes);
    h.sequence = Word(bytes + 4);
    h.group = Word(bytes + 8);
    return h;
  }

  void Write(uint8_t* bytes) const {
    PutWord(bytes, control);
    PutWord(bytes + 4, sequence);
    PutWord(bytes + 8, group);
  }

 private:
  static uint32_t Word(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }
  static void PutWord(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
  }
};
