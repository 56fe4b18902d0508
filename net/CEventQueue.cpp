#include "net/CEventQueue.h"

#include "core/CAutoLock.h"

void CEventQueue::Push(Datagram* datagram) {
  CAutoLock lock(lock_);
  queue_.push_back(datagram);
  event_.Set();
}

Datagram* CEventQueue::Pop(std::atomic<int>* taken) {
  CAutoLock lock(lock_);
  if (queue_.empty()) return nullptr;
  Datagram* d = queue_.front();
  queue_.pop_front();
  if (taken) ++*taken;
  return d;
}

size_t CEventQueue::Size() {
  CAutoLock lock(lock_);
  return queue_.size();
}

std::deque<Datagram*> CEventQueue::TakeAll() {
  CAutoLock lock(lock_);
  std::deque<Datagram*> all;
  all.swap(queue_);
  return all;
}
