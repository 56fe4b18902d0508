#pragma once

#include "core/CLock.h"

// Holds a CLock for the length of a scope, exceptions included. The lock must
// outlive the guard.
class CAutoLock {
 public:
  explicit CAutoLock(CLock* lock) : lock_(lock) { lock_->Lock(); }
  explicit CAutoLock(CLock& lock) : CAutoLock(&lock) {}
  ~CAutoLock() { lock_->Unlock(); }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

 private:
  CLock* lock_;
};
