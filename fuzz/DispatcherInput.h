#pragma once

// The input of the dispatcher's target: server packets, each a type word
// (high byte first, as on the wire), a 16-bit little-endian length and that
// many bytes; a last one cut short keeps what is there.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzing {

// Each packet's payload, its type word first.
inline std::vector<std::vector<uint8_t>> ReadDispatcherInput(const uint8_t* data, size_t size) {
  std::vector<std::vector<uint8_t>> packets;
  size_t at = 0;
  while (at + 4 <= size) {
    std::vector<uint8_t>& packet = packets.emplace_back(data + at, data + at + 2);
    size_t length = data[at + 2] | (data[at + 3] << 8);
    at += 4;
    if (length > size - at) length = size - at;
    packet.insert(packet.end(), data + at, data + at + length);
    at += length;
  }
  return packets;
}

// The opposite, for the seeds: a payload of at least its type word.
inline void AppendDispatcherPacket(std::vector<uint8_t>* input,
                                   const std::vector<uint8_t>& payload) {
  const size_t length = payload.size() - 2;
  input->insert(input->end(), payload.begin(), payload.begin() + 2);
  input->push_back(static_cast<uint8_t>(length));
  input->push_back(static_cast<uint8_t>(length >> 8));
  input->insert(input->end(), payload.begin() + 2, payload.end());
}

}  // namespace fuzzing
