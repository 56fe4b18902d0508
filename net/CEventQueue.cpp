#include "net/CEventQueue.h"

#include "core/CAutoLock.h"

void CEventQueue::Push(DatagramPtr datagram) {
  CAutoLock lock(lock_);
  queue_.push_back(std::move(datagram));
  event_.Set();
}

DatagramPtr CEventQueue::Pop(std::atomic<int>* taken) {
  CAutoLock lock(lock_);
  if (queue_.empty()) return nullptr;
  DatagramPtr d = std::move(queue_.front());
  queue_.pop_front();
  if (taken) ++*taken;
  return d;
}

size_t CEventQueue::Size() {
  CAutoLock lock(lock_);
  return queue_.size();
}
