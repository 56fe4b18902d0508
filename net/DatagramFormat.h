#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "net/DatagramHeader.h"

// The datagram format the game server speaks, as plain functions over bytes:
// no lock, clock or thread. A datagram is a 12-byte header and at most 1012
// payload bytes.
//
// A sealed packet of P bytes whose total T = P + 12 is at most 1024 goes out
// whole. A larger one is followed by 12 zero bytes and cut into T / 1012 + 1
// fragments at offsets of 1012 bytes, each with its own sequence number and
// the first one's as group; the last is (T mod 1012) + 12 bytes long. The
// receiver completes a packet when all T / 1012 + 1 fragments are in.
namespace datagram {

constexpr int32_t kHeaderSize = DatagramHeader::kSize;
constexpr int32_t kMaxDatagram = 1024;
constexpr int32_t kMaxPayload = kMaxDatagram - kHeaderSize;
// The total length field has 16 bits.
constexpr int32_t kMaxPacket = 0xFFFF - kHeaderSize;

// The size a sender fills a packet to with zero bytes before sealing it. A
// fragmented packet that leaves 1000 to 1011 bytes past a multiple of 1012
// would push its 12 zero bytes into a fragment of their own, which a peer may
// cut otherwise; it is filled to a whole number of fragments instead, the
// fill sealed with it. Every other size stays.
int32_t PaddedPacketSize(int32_t packetBytes);

// Datagrams that carry a packet of `packetBytes`; 0 when it is too large.
int32_t DatagramCount(int32_t packetBytes);

// The datagrams of one packet, header and payload each, numbered from
// `firstSequence` on; empty when the packet is too large.
std::vector<std::vector<uint8_t>> Split(const uint8_t* packet, int32_t packetBytes, bool reliable,
                                        uint32_t firstSequence);

// The acknowledgement of `sequence`: control 0x00000100, the sequence, group 0.
std::array<uint8_t, kHeaderSize> Acknowledgement(uint32_t sequence);

// Where fragment `index` lies in its packet, and how many fragments a packet
// of total `total` has.
constexpr int32_t FragmentOffset(int32_t index) {
  return index * kMaxPayload;
}
constexpr int32_t FragmentCount(int32_t total) {
  return total / kMaxPayload + 1;
}

enum class Kind { kDropped, kAcknowledgement, kPacket, kFragment };

// Why a received datagram is dropped before anything acts on it.
enum class Drop {
  kNone,
  kLength,               // under 12 or over 1024 bytes
  kReservedFlags,        // any of the flags 0x08 to 0x80
  kAcknowledgementForm,  // an acknowledgement that is not 12 bytes with flags exactly 0x01
  kIndexOrGroup,         // a whole packet with a fragment index or a group
  kNotItsTotal,          // a whole packet whose length differs from its total (cut on the way)
  kTotal,                // a fragment whose total cannot hold even its header
  kPastTotal,            // a fragment whose offset plus length passes its total
  kHole,                 // a fragment short of the packet bytes of its place
};

struct Checked {
  Kind kind = Kind::kDropped;
  Drop drop = Drop::kNone;
  DatagramHeader header;
};

// The receiver's rules for one datagram of `length` bytes. A fragment is
// taken in any layout that keeps it within its total and leaves no packet
// byte of its place out: the zero bytes after the packet may be sent or not.
Checked Check(const uint8_t* bytes, int32_t length);

}  // namespace datagram
