#include "net/CEventQueue.h"

#include "core/CAutoLock.h"

bool CEventQueue::Push(DatagramPtr datagram) {
  bool wasEmpty = false;
  {
    CAutoLock lock(lock_);
    auto lane = lanes_.find(datagram->address);
    if (size_ >= limit_ || (lane != lanes_.end() && lane->second.size() >= perAddressLimit_)) {
      ++dropped_;
      return false;
    }
    if (lane == lanes_.end()) lane = lanes_.try_emplace(datagram->address).first;
    if (lane->second.empty()) turn_.push_back(datagram->address);
    lane->second.push_back(std::move(datagram));
    wasEmpty = size_++ == 0;
  }
  // Set outside the lock, so the consumer it wakes does not wait for it. A
  // queue that was not empty has a consumer yet to come back for it.
  if (wasEmpty) event_.Set();
  return true;
}

DatagramPtr CEventQueue::Pop(std::atomic<int>* taken) {
  CAutoLock lock(lock_);
  if (turn_.empty()) return nullptr;
  const platform::SocketAddress address = turn_.front();
  turn_.pop_front();
  auto lane = lanes_.find(address);
  DatagramPtr d = std::move(lane->second.front());
  lane->second.pop_front();
  if (!lane->second.empty())
    turn_.push_back(address);
  else if (lanes_.size() > kKeptLanes)
    lanes_.erase(lane);
  --size_;
  if (taken) ++*taken;
  return d;
}

size_t CEventQueue::Size() {
  CAutoLock lock(lock_);
  return size_;
}

bool CEventQueue::Holds(const platform::SocketAddress& address) {
  CAutoLock lock(lock_);
  auto lane = lanes_.find(address);
  return lane != lanes_.end() && !lane->second.empty();
}
