#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/MVNPacketException.h"

// A message between client and server: a 4-byte seal header (seed and
// checksum, low byte first) followed by the payload, which starts with the
// 16-bit packet type. Payload fields are high byte first.
class MVNPacket {
 public:
  static constexpr int32_t kHeaderSize = 4;
  // Range of the draw that picks the seal seed, the same as the server's.
  static constexpr int32_t kSealSeedMaximum = 32767;

  MVNPacket();
  virtual ~MVNPacket();
  MVNPacket(const MVNPacket&) = default;
  MVNPacket& operator=(const MVNPacket&) = default;

  void Reset();
  // Room for `bytes` in all, header included, so that a packet that will
  // carry a secret is built in one buffer and no copy of it is left behind.
  void Reserve(size_t bytes);
  // Overwrites its whole buffer with zeros, then empties it as Reset does
  // (a packet that carried a secret).
  void Wipe();

  void AddByte(uint8_t value);
  void AddWord(uint16_t value);
  void AddLong(uint32_t value);
  // The characters only; the caller writes the length first.
  void AddString(std::string_view text);

  // Each read sets `value` to 0, then reads at the cursor and advances, or
  // throws a new MVNPacketException (code 1) and leaves the cursor.
  void GetByte(uint8_t& value);
  void GetWord(uint16_t& value);
  void GetLong(uint32_t& value);
  void GetSignedByte(int8_t& value);
  void GetSignedWord(int16_t& value);
  void GetSignedLong(int32_t& value);
  // `length` bytes of text; the same rule: emptied first, then read or thrown.
  void GetString(std::string& value, int32_t length);

  // Origin 0 sets the cursor, 1 moves it; the cursor stays within the payload
  // (0 to its size), any other origin does nothing.
  void Seek(int32_t offset, int32_t origin);
  bool IsReadable() const;
  int32_t Cursor() const { return cursor_; }
  // Payload bytes after the cursor.
  int32_t Remaining() const;

  // Replaces the whole data, header included; refuses fewer than 6 bytes.
  [[nodiscard]] bool SetBuffer(const uint8_t* bytes, int32_t length);
  void GetBuffer(const uint8_t** bytes, int32_t* size) const;
  const std::vector<uint8_t>& Data() const { return data_; }

  uint16_t GetType() const;

  // Seals with a seed drawn from the wall-clock seconds.
  void Seal();
  // Seals with a given seed (the keystream and checksum as Seal writes them).
  void SealWithSeed(uint16_t seed);
  // Unscrambles the payload; true when its sum matches the checksum.
  [[nodiscard]] bool Unseal();

  // The seed Seal draws at the given wall-clock second.
  static uint16_t SealSeedAt(uint32_t seconds);

 private:
  [[nodiscard]] bool Read(int32_t n, uint32_t& value);
  void Scramble(uint16_t seed);
  uint16_t PayloadSum() const;

  std::vector<uint8_t> data_;
  int32_t cursor_ = 0;
};
