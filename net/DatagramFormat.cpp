/*
 * Cuts a packet into datagrams ready to send, builds acknowledgements, and classifies bytes that
 * came in. Split takes its count from DatagramCount and writes a header into each buffer; Check
 * applies the matching rules on the receiving side and returns a kind, a drop reason and the
 * header. No state is kept between calls, so the caller supplies sequence numbers and does any
 * reassembly.
 */
#include "net/DatagramFormat.h"

#include <algorithm>
#include <cstring>

namespace datagram {

// Returns only a size; the bytes added are the caller's to supply. With a 12-byte header, a
// remainder of kMaxPayload - 5 grows the packet by 5, while kMaxPayload - 13 leaves it unchanged.
int32_t PaddedPacketSize(int32_t packetBytes) {
  if (packetBytes <= kMaxPayload) return packetBytes;
  const int32_t remainder = packetBytes % kMaxPayload;
  if (remainder + kHeaderSize < kMaxPayload) return packetBytes;
  return packetBytes + (kMaxPayload - remainder);
}

// 0 means the size is refused, and Split then returns no datagrams; an empty packet still counts
// as one.
int32_t DatagramCount(int32_t packetBytes) {
  if (packetBytes < 0 || packetBytes > kMaxPacket) return 0;
  const int32_t total = packetBytes + kHeaderSize;
  return total <= kMaxDatagram ? 1 : FragmentCount(total);
}

std::vector<std::vector<uint8_t>> Split(const uint8_t* packet, int32_t packetBytes, bool reliable,
                                        uint32_t firstSequence) {
  std::vector<std::vector<uint8_t>> datagrams;
  const int32_t count = DatagramCount(packetBytes);
  if (count == 0) return datagrams;
  const uint32_t total = static_cast<uint32_t>(packetBytes + kHeaderSize);
  const uint8_t reliableFlag = reliable ? DatagramHeader::kReliable : 0;
  datagrams.reserve(static_cast<size_t>(count));
  if (count == 1) {
    DatagramHeader h;
    h.control = DatagramHeader::MakeControl(total, reliableFlag, 0);
    h.sequence = firstSequence;
    std::vector<uint8_t>& d = datagrams.emplace_back(total);
    h.Write(d.data());
    if (packetBytes) std::memcpy(d.data() + kHeaderSize, packet, static_cast<size_t>(packetBytes));
    return datagrams;
  }
  // The pieces cut the packet followed by 12 zero bytes (T bytes in all).
  for (int32_t i = 0; i < count; ++i) {
    const int32_t start = FragmentOffset(i);
    const int32_t piece = std::min(kMaxPayload, static_cast<int32_t>(total) - start);
    std::vector<uint8_t>& d = datagrams.emplace_back(static_cast<size_t>(kHeaderSize + piece), 0);
    DatagramHeader h;
    h.control = DatagramHeader::MakeControl(total, DatagramHeader::kFragment | reliableFlag,
                                            static_cast<uint8_t>(i));
    // A split packet uses up `count` consecutive sequence numbers, and the first also serves as
    // the group shared by its pieces.
    h.sequence = firstSequence + static_cast<uint32_t>(i);
    h.group = firstSequence;
    h.Write(d.data());
    // With 5 packet bytes left and a piece of 17, 5 are copied and the other 12 stay zero from the
    // buffer's construction; a piece starting at the packet's end copies nothing.
    const int32_t fromPacket = std::clamp(packetBytes - start, 0, piece);
    if (fromPacket)
      std::memcpy(d.data() + kHeaderSize, packet + start, static_cast<size_t>(fromPacket));
  }
  return datagrams;
}

std::array<uint8_t, kHeaderSize> Acknowledgement(uint32_t sequence) {
  std::array<uint8_t, kHeaderSize> bytes{};
  DatagramHeader h;
  h.control = DatagramHeader::MakeControl(0, DatagramHeader::kAcknowledgement, 0);
  h.sequence = sequence;
  h.Write(bytes.data());
  return bytes;
}

namespace {

Checked Dropped(Drop why, const DatagramHeader& h) {
  return {Kind::kDropped, why, h};
}

}  // namespace

Checked Check(const uint8_t* bytes, int32_t length) {
  // Must come before the header is read, which needs kHeaderSize bytes.
  if (length < kHeaderSize || length > kMaxDatagram) return Dropped(Drop::kLength, {});
  const DatagramHeader h = DatagramHeader::Read(bytes);
  const uint8_t flags = h.Flags();
  if (flags & DatagramHeader::kReservedFlags) return Dropped(Drop::kReservedFlags, h);
  if (flags & DatagramHeader::kAcknowledgement) {
    if (length != kHeaderSize || flags != DatagramHeader::kAcknowledgement)
      return Dropped(Drop::kAcknowledgementForm, h);
    return {Kind::kAcknowledgement, Drop::kNone, h};
  }
  const int32_t total = h.Total();
  const int32_t payload = length - kHeaderSize;
  if (!(flags & DatagramHeader::kFragment)) {
    if (h.Index() != 0 || h.group != 0) return Dropped(Drop::kIndexOrGroup, h);
    // Dropped before it is acknowledged, so that the sender's resend still
    // brings the whole datagram.
    if (length != total) return Dropped(Drop::kNotItsTotal, h);
    return {Kind::kPacket, Drop::kNone, h};
  }
  // Keeps packetBytes below from going negative.
  if (total < kHeaderSize) return Dropped(Drop::kTotal, h);
  const int32_t offset = FragmentOffset(h.Index());
  if (offset + payload > total) return Dropped(Drop::kPastTotal, h);
  const int32_t packetBytes = total - kHeaderSize;
  // A piece may omit trailing zeros but no packet bytes: with 5 left at its offset, a payload of 4
  // is dropped and 5 passes.
  if (payload < std::clamp(packetBytes - offset, 0, kMaxPayload)) return Dropped(Drop::kHole, h);
  return {Kind::kFragment, Drop::kNone, h};
}

}  // namespace datagram
