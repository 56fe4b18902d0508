/*
 * Rebuilds packets from fragments arriving in any order, within the limits of one table and of a
 * budget that several tables may share. Join finds the entry by group, lets MakeRoom drop older
 * entries, stores the piece and, on the last one, writes out the packet and removes the entry.
 * Each piece's cost is added to the entry, the table and the budget; Release takes it back from
 * the last two, so it must run exactly once before an entry goes.
 */
#include "net/ReassemblyTable.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "net/DatagramFormat.h"
#include "platform/time/Clock.h"

ReassemblyTable::ReassemblyTable(size_t maxEntries, size_t maxBytes, ReassemblyBudget* shared)
    : maxEntries_(maxEntries), maxBytes_(maxBytes) {
  // Without a shared budget the table gets its own, so the other methods need no null check; its
  // maximum leaves maxBytes_ as the real bound.
  if (!shared) own_ = std::make_unique<ReassemblyBudget>(std::numeric_limits<size_t>::max());
  budget_ = shared ? shared : own_.get();
}

ReassemblyTable::~ReassemblyTable() {
  // Also removes this table's pointers from the shared budget, which outlives it.
  for (const Entry& e : entries_) Release(e);
}

void ReassemblyTable::Release(const Entry& e) {
  bytes_ -= e.bytes;
  budget_->bytes_ -= e.bytes;
  budget_->open_.erase(e.order);
}

// Another table's MakeRoom may call this through the shared budget, so the entry is named by its
// order, not by its position.
bool ReassemblyTable::DropForRoom(uint64_t order) {
  auto e = std::find_if(entries_.begin(), entries_.end(),
                        [&](const Entry& x) { return x.order == order; });
  if (e == entries_.end()) return false;
  ++budget_->droppedPackets_;
  budget_->droppedFragments_ += e->pieces.size();
  Release(*e);
  entries_.erase(e);
  ShrinkWhenEmpty();
  return true;
}

void ReassemblyTable::ShrinkWhenEmpty() {
  // Assigning a fresh vector gives the storage back, which clear() would not.
  if (entries_.empty()) entries_ = std::vector<Entry>();
}

// Tries the table's own limits first, since those drops lower the shared total too. The entry
// `keep` is never dropped. On false, entries already dropped stay dropped.
bool ReassemblyTable::MakeRoom(size_t cost, bool opensEntry, const Entry* keep) {
  const uint64_t kept = keep ? keep->order : std::numeric_limits<uint64_t>::max();
  auto oldestOfTable = [&]() -> const Entry* {
    // New entries go at the end and erasing keeps the order, so the first match is the oldest.
    for (const Entry& e : entries_)
      if (e.order != kept) return &e;
    return nullptr;
  };
  while (entries_.size() + (opensEntry ? 1 : 0) > maxEntries_ || bytes_ + cost > maxBytes_) {
    const Entry* victim = oldestOfTable();
    if (!victim) return false;
    DropForRoom(victim->order);
  }
  while (budget_->bytes_ + cost > budget_->maxBytes_) {
    // Looked up anew on each pass because the drop erases this element from open_.
    auto victim = budget_->open_.begin();
    if (victim != budget_->open_.end() && victim->first == kept) ++victim;
    if (victim == budget_->open_.end()) return false;
    victim->second->DropForRoom(victim->first);
  }
  return true;
}

ReassemblyTable::Joined ReassemblyTable::Join(const DatagramHeader& header, const uint8_t* payload,
                                              int32_t payloadBytes, uint32_t nowMs,
                                              std::vector<uint8_t>* packet) {
  const int32_t index = header.Index();
  const int32_t total = header.Total();
  const int32_t offset = datagram::FragmentOffset(index);
  // datagram::Check drops these already; the table never writes outside an entry.
  if (total < datagram::kHeaderSize || payloadBytes < 0 || offset + payloadBytes > total)
    return Joined::kDropped;
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return e.group == header.group; });
  const bool opens = entry == entries_.end();
  // A repeated fragment, or one that disagrees on the total, leaves the entry and its deadline
  // untouched.
  if (!opens && (entry->total != total || entry->arrived[static_cast<size_t>(index)]))
    return Joined::kDropped;
  // The fixed costs make even an empty fragment count against the limits.
  const size_t cost = (opens ? kEntryCost : 0) + kPieceCost + static_cast<size_t>(payloadBytes);
  {
    const uint64_t order = opens ? 0 : entry->order;
    if (!MakeRoom(cost, opens, opens ? nullptr : &*entry)) return Joined::kNoRoom;
    // Dropping older entries moved the one this fragment joins.
    if (!opens)
      entry = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.order == order; });
  }
  if (opens) {
    // The first fragment to arrive, whatever its index, opens the entry.
    Entry& e = entries_.emplace_back();
    e.group = header.group;
    e.total = static_cast<uint16_t>(total);
    e.opener = header;
    e.awaited = datagram::FragmentCount(total);
    if (header.Flags() & DatagramHeader::kReliable) e.timeout = kReliableTimeoutMs;
    // Numbers come from the budget, so they are unique and comparable across all tables sharing
    // it.
    e.order = budget_->nextOrder_++;
    budget_->open_.emplace(e.order, this);
    entry = entries_.end() - 1;
  }
  entry->pieces.push_back(
      {static_cast<uint8_t>(index), std::vector<uint8_t>(payload, payload + payloadBytes)});
  entry->arrived[static_cast<size_t>(index)] = true;
  entry->bytes += cost;
  bytes_ += cost;
  budget_->bytes_ += cost;
  budget_->peak_ = std::max(budget_->peak_, budget_->bytes_);
  // Reliable pieces may wait for a place in the sender's resend list: a packet
  // is given up only when no new piece came for the whole time.
  entry->deadline = nowMs + entry->timeout;
  if (--entry->awaited > 0) return Joined::kWaiting;

  // The opening fragment's header, then the packet without the zero bytes after it.
  packet->assign(static_cast<size_t>(entry->total), 0);
  entry->opener.Write(packet->data());
  for (const Piece& p : entry->pieces) {
    const size_t at = static_cast<size_t>(datagram::kHeaderSize) +
                      static_cast<size_t>(datagram::FragmentOffset(p.index));
    if (at >= packet->size()) continue;
    // The check above lets a fragment end at `total`, but its bytes land kHeaderSize further on,
    // so the excess is cut off here.
    const size_t n = std::min(p.bytes.size(), packet->size() - at);
    // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
    if (n) std::memcpy(packet->data() + at, p.bytes.data(), n);
  }
  Release(*entry);
  entries_.erase(entry);
  ShrinkWhenEmpty();
  return Joined::kComplete;
}

size_t ReassemblyTable::Expire(uint32_t nowMs) {
  const size_t before = entries_.size();
  // The predicate runs once per entry, so each expired one is released once. These are not counted
  // as dropped for room.
  std::erase_if(entries_, [&](const Entry& e) {
    if (!platform::IsDue(nowMs, e.deadline)) return false;
    Release(e);
    return true;
  });
  ShrinkWhenEmpty();
  return before - entries_.size();
}
