/*
 * Builds, seals, opens and reads one packet kept in a single byte vector, header first and payload
 * behind it. To send, values are appended and Seal fills in the header and scrambles the payload
 * in place; to receive, SetBuffer copies the bytes, Unseal restores the payload and the getters
 * read it. The cursor counts from the start of the payload and is moved by reads and Seek, not by
 * appending. Constructor, Reset and SetBuffer all leave at least the full header in place, which
 * the seal code relies on when it indexes it.
 */
#include "net/MVNPacket.h"

#include "core/Random.h"
#include "core/SensitiveMemory.h"
#include "platform/time/WallClock.h"

MVNPacket::MVNPacket() : data_(kHeaderSize, 0) {}

MVNPacket::~MVNPacket() = default;

void MVNPacket::Reset() {
  data_.assign(kHeaderSize, 0);
  cursor_ = 0;
}

void MVNPacket::Reserve(size_t bytes) {
  data_.reserve(bytes);
}

void MVNPacket::Wipe() {
  // Growing to the full capacity lets the wipe also reach bytes left behind by earlier, longer
  // contents.
  data_.resize(data_.capacity());
  SensitiveMemory::Wipe(data_.data(), data_.size());
  Reset();
}

void MVNPacket::AddByte(uint8_t value) {
  data_.push_back(value);
}

// Payload numbers go most significant byte first, unlike the seed and checksum in the header.
void MVNPacket::AddWord(uint16_t value) {
  data_.push_back(static_cast<uint8_t>(value >> 8));
  data_.push_back(static_cast<uint8_t>(value));
}

void MVNPacket::AddLong(uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    data_.push_back(static_cast<uint8_t>(value >> shift));
}

void MVNPacket::AddString(std::string_view text) {
  data_.insert(data_.end(), text.begin(), text.end());
}

// Builds the value most significant byte first: 0x01 0x2C gives 1 * 256 + 44 = 300. When fewer
// than n bytes are left, value is 0 and the cursor stays where it was.
bool MVNPacket::Read(int32_t n, uint32_t& value) {
  value = 0;
  // Summed in 64 bits so that a large cursor cannot overflow the comparison.
  const int64_t end = int64_t{kHeaderSize} + cursor_ + n;
  if (cursor_ < 0 || end > static_cast<int64_t>(data_.size())) return false;
  for (int32_t i = 0; i < n; ++i) value = (value << 8) | data_[kHeaderSize + cursor_ + i];
  cursor_ += n;
  return true;
}

void MVNPacket::GetByte(uint8_t& value) {
  value = 0;
  uint32_t v;
  if (!Read(1, v)) throw MVNPacketException(MVNPacketException::kReadPastEnd);
  value = static_cast<uint8_t>(v);
}

void MVNPacket::GetWord(uint16_t& value) {
  value = 0;
  uint32_t v;
  if (!Read(2, v)) throw MVNPacketException(MVNPacketException::kReadPastEnd);
  value = static_cast<uint16_t>(v);
}

void MVNPacket::GetLong(uint32_t& value) {
  value = 0;
  uint32_t v;
  if (!Read(4, v)) throw MVNPacketException(MVNPacketException::kReadPastEnd);
  value = v;
}

void MVNPacket::GetSignedByte(int8_t& value) {
  value = 0;
  uint8_t v;
  GetByte(v);
  value = static_cast<int8_t>(v);
}

void MVNPacket::GetSignedWord(int16_t& value) {
  value = 0;
  uint16_t v;
  GetWord(v);
  value = static_cast<int16_t>(v);
}

void MVNPacket::GetSignedLong(int32_t& value) {
  value = 0;
  uint32_t v;
  GetLong(v);
  value = static_cast<int32_t>(v);
}

// The length comes from the caller, as AddString writes none. On a throw, value is empty and the
// cursor has not moved.
void MVNPacket::GetString(std::string& value, int32_t length) {
  value.clear();
  if (length < 0 || length > Remaining())
    throw MVNPacketException(MVNPacketException::kReadPastEnd);
  const auto* first = data_.data() + kHeaderSize + cursor_;
  value.assign(reinterpret_cast<const char*>(first), static_cast<size_t>(length));
  cursor_ += length;
}

int32_t MVNPacket::Remaining() const {
  const int64_t left = static_cast<int64_t>(data_.size()) - kHeaderSize - cursor_;
  return left > 0 ? static_cast<int32_t>(left) : 0;
}

// Origin 0 counts from the payload start, 1 from the cursor; others change nothing. From cursor 4,
// an offset of -6 gives -2, which becomes 0.
void MVNPacket::Seek(int32_t offset, int32_t origin) {
  int64_t target;
  if (origin == 0)
    target = offset;
  else if (origin == 1)
    target = int64_t{cursor_} + offset;
  else
    return;
  // A cursor outside the payload would let the next read reach outside the data.
  const int64_t payload = static_cast<int64_t>(data_.size()) - kHeaderSize;
  if (target < 0) target = 0;
  if (target > payload) target = payload;
  cursor_ = static_cast<int32_t>(target);
}

bool MVNPacket::IsReadable() const {
  return int64_t{kHeaderSize} + cursor_ <= static_cast<int64_t>(data_.size());
}

// The two bytes beyond the header are the packet type. A rejected buffer leaves the previous
// contents and cursor untouched.
bool MVNPacket::SetBuffer(const uint8_t* bytes, int32_t length) {
  if (!bytes || length < kHeaderSize + 2) return false;
  data_.assign(bytes, bytes + length);
  cursor_ = 0;
  return true;
}

// Hands out a pointer into the packet's own storage, which a later append, Reset or SetBuffer may
// invalidate.
void MVNPacket::GetBuffer(const uint8_t** bytes, int32_t* size) const {
  if (bytes) *bytes = data_.data();
  if (size) *size = static_cast<int32_t>(data_.size());
}

uint16_t MVNPacket::GetType() const {
  if (data_.size() < static_cast<size_t>(kHeaderSize) + 2) return 0;
  return static_cast<uint16_t>((data_[kHeaderSize] << 8) | data_[kHeaderSize + 1]);
}

uint16_t MVNPacket::SealSeedAt(uint32_t seconds) {
  Random draw(0, kSealSeedMaximum, seconds);
  return static_cast<uint16_t>(draw.Next() & 0xFFFF);
}

void MVNPacket::Seal() {
  SealWithSeed(SealSeedAt(platform::WallClockSeconds()));
}

// The sum wraps at 65536, matching the 16 bits it has in the header.
uint16_t MVNPacket::PayloadSum() const {
  uint16_t sum = 0;
  for (size_t i = kHeaderSize; i < data_.size(); ++i) sum = static_cast<uint16_t>(sum + data_[i]);
  return sum;
}

// XOR with the same keystream undoes itself, so one routine serves both sealing and unsealing. The
// header stays readable because the receiver needs the seed from it.
void MVNPacket::Scramble(uint16_t seed) {
  Random keystream(0, 255, seed);
  for (size_t i = kHeaderSize; i < data_.size(); ++i)
    data_[i] = static_cast<uint8_t>(data_[i] ^ keystream.Next());
}

void MVNPacket::SealWithSeed(uint16_t seed) {
  // Taken before scrambling, since Unseal compares it with the sum of the restored payload.
  const uint16_t sum = PayloadSum();
  data_[0] = static_cast<uint8_t>(seed);
  data_[1] = static_cast<uint8_t>(seed >> 8);
  data_[2] = static_cast<uint8_t>(sum);
  data_[3] = static_cast<uint8_t>(sum >> 8);
  Scramble(seed);
}

// The payload stays changed even when the checksum fails, and a second call would scramble it
// again.
bool MVNPacket::Unseal() {
  const uint16_t seed = static_cast<uint16_t>(data_[0] | (data_[1] << 8));
  const uint16_t checksum = static_cast<uint16_t>(data_[2] | (data_[3] << 8));
  Scramble(seed);
  return PayloadSum() == checksum;
}
