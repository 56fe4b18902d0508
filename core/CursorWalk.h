#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The walk shared by CursorList and LockedCursorList: a doubly linked list of
// element pointers with one built-in cursor. A walk may remove the node under
// the cursor; the next step in the walk's direction still lands on the node
// that followed it.
enum class WalkMode : int32_t { Idle = 0, Forward = 1, Backward = 2, Stopped = 3 };

// Why the last walk ended.
enum class ListStatus : uint8_t { Positioned = 8, PastTail = 7, PastHead = 6 };

template <class T>
class CursorWalk {
 public:
  struct Node {
    Node* next;
    Node* prev;
    T* element;
  };

  CursorWalk() = default;
  ~CursorWalk() { Clear(); }
  CursorWalk(const CursorWalk&) = delete;
  CursorWalk& operator=(const CursorWalk&) = delete;

  void First() { Place(head_); }
  void Last() { Place(tail_); }

  bool Prev() { return Step(false, true); }

  // The element under the cursor, or nullptr when no node is under it.
  T* Current() const { return current_ ? current_->element : nullptr; }
  // The node under the cursor, kept while a nested walk runs and put back
  // after it (the walk's mode is the caller's to set again).
  Node* CursorNode() const { return current_; }
  void SetCursorNode(Node* node) { current_ = node; }

  void AddTail(T* element) {
    Node* node = new Node{nullptr, tail_, element};
    if (tail_)
      tail_->next = node;
    else
      head_ = node;
    tail_ = node;
    ++Count;
    Place(node);
  }

  // Puts a new node holding the pointer at the head; the cursor stays where
  // it was.
  void AddHead(T* element) {
    Node* node = new Node{head_, nullptr, element};
    if (head_)
      head_->prev = node;
    else
      tail_ = node;
    head_ = node;
    ++Count;
  }

  // Unlinks the node under the cursor; the caller keeps the element. Without a
  // node under the cursor nothing happens and false is returned.
  bool RemoveCurrent() { return Unlink(false); }
  // As RemoveCurrent, and deletes the element too.
  bool DeleteCurrent() { return Unlink(true); }

  // Puts the list's nodes in the given order, which holds every node of the
  // list once: the first becomes the head and the cursor (walk idle), the
  // last the tail. An empty order leaves the list empty.
  void Relink(std::span<Node* const> order) {
    head_ = order.empty() ? nullptr : order.front();
    tail_ = order.empty() ? nullptr : order.back();
    for (size_t i = 0; i < order.size(); ++i) {
      order[i]->prev = i == 0 ? nullptr : order[i - 1];
      order[i]->next = i + 1 == order.size() ? nullptr : order[i + 1];
    }
    Count = static_cast<int32_t>(order.size());
    Place(head_);
  }

  void SetMode(WalkMode mode) { mode_ = mode; }
  WalkMode Mode() const { return mode_; }

  int32_t Count = 0;
  ListStatus Status() const { return status_; }

 protected:
  // One step towards the tail (forward) or the head. The first step of a walk
  // stays on the placed node; walking off an end leaves the walk idle.
  bool Step(bool forward, bool honourStopped) {
    if (honourStopped && mode_ == WalkMode::Stopped) return false;
    if (mode_ == WalkMode::Idle)
      mode_ = forward ? WalkMode::Forward : WalkMode::Backward;
    else if (current_)
      current_ = forward ? current_->next : current_->prev;
    if (current_) return true;
    status_ = forward ? ListStatus::PastTail : ListStatus::PastHead;
    mode_ = WalkMode::Idle;
    return false;
  }

 private:
  void Place(Node* node) {
    current_ = node;
    mode_ = WalkMode::Idle;
    status_ = ListStatus::Positioned;
  }

  bool Unlink(bool deleteElement) {
    if (!current_) return false;
    removed_ = current_;
    --Count;
    if (removed_ == head_ && removed_ == tail_) {
      head_ = tail_ = current_ = nullptr;
      mode_ = WalkMode::Idle;
    } else if (removed_ == head_) {
      head_ = removed_->next;
      head_->prev = nullptr;
      current_ = head_;
      if (mode_ == WalkMode::Forward) mode_ = WalkMode::Idle;
    } else if (removed_ == tail_) {
      tail_ = removed_->prev;
      tail_->next = nullptr;
      current_ = tail_;
      if (mode_ == WalkMode::Backward) mode_ = WalkMode::Idle;
    } else {
      removed_->prev->next = removed_->next;
      removed_->next->prev = removed_->prev;
      if (mode_ == WalkMode::Forward)
        current_ = removed_->prev;
      else if (mode_ == WalkMode::Backward)
        current_ = removed_->next;
      else
        current_ = nullptr;  // idle or stopped: the caller repositions first
    }
    if (deleteElement) delete removed_->element;
    delete removed_;
    removed_ = nullptr;
    return true;
  }

  void Clear() {
    while (head_) {
      Node* next = head_->next;
      delete head_;
      head_ = next;
    }
    tail_ = current_ = nullptr;
    Count = 0;
  }

  ListStatus status_ = ListStatus::Positioned;
  WalkMode mode_ = WalkMode::Idle;
  Node* current_ = nullptr;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  Node* removed_ = nullptr;
};
