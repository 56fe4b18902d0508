#include "net/ReassemblyTable.h"

#include <algorithm>
#include <cstring>

#include "net/DatagramFormat.h"
#include "platform/time/Clock.h"

ReassemblyTable::Joined ReassemblyTable::Join(const DatagramHeader& header, const uint8_t* payload,
                                              int32_t payloadBytes, uint32_t nowMs,
                                              std::vector<uint8_t>* packet) {
  const int32_t index = header.Index();
  const int32_t total = header.Total();
  const int32_t offset = datagram::FragmentOffset(index);
  // datagram::Check drops these already; the table never writes outside an entry.
  if (total < datagram::kHeaderSize || payloadBytes < 0 || offset + payloadBytes > total)
    return Joined::kDropped;
  const size_t at = static_cast<size_t>(datagram::kHeaderSize + offset);
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return e.group == header.group; });
  if (entry == entries_.end()) {
    // The first fragment to arrive, whatever its index, opens the entry.
    const size_t size = static_cast<size_t>(datagram::kHeaderSize + total);
    if (entries_.size() >= maxEntries_ || bytes_ + size > maxBytes_) return Joined::kNoRoom;
    Entry& e = entries_.emplace_back();
    e.group = header.group;
    e.total = static_cast<uint16_t>(total);
    e.bytes.assign(size, 0);
    bytes_ += size;
    if (header.Flags() & DatagramHeader::kReliable) e.timeout = kReliableTimeoutMs;
    header.Write(e.bytes.data());
    const int32_t count = datagram::FragmentCount(total);
    e.arrived.assign(static_cast<size_t>(count), false);
    e.awaited = count;
    entry = entries_.end() - 1;
  } else if (entry->total != total || entry->arrived[static_cast<size_t>(index)]) {
    return Joined::kDropped;
  }
  if (payloadBytes)
    std::memcpy(entry->bytes.data() + at, payload, static_cast<size_t>(payloadBytes));
  entry->arrived[static_cast<size_t>(index)] = true;
  // Reliable pieces may wait for a place in the sender's resend list: a packet
  // is given up only when no new piece came for the whole time.
  entry->deadline = nowMs + entry->timeout;
  if (--entry->awaited > 0) return Joined::kWaiting;
  bytes_ -= entry->bytes.size();
  entry->bytes.resize(entry->bytes.size() - datagram::kHeaderSize);  // the zero bytes after it
  *packet = std::move(entry->bytes);
  entries_.erase(entry);
  return Joined::kComplete;
}

size_t ReassemblyTable::Expire(uint32_t nowMs) {
  const size_t before = entries_.size();
  std::erase_if(entries_, [&](const Entry& e) {
    if (!platform::IsDue(nowMs, e.deadline)) return false;
    bytes_ -= e.bytes.size();
    return true;
  });
  return before - entries_.size();
}
