#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/CursorList.h"
#include "world/VisualObject.h"

// The object list's draw order: the objects kept, gathered in list order and
// put in painter's order, row by row (view row plus stand level) and within a
// row by stand level, then column, then owner key (0 a flat door, 1 an
// ownerless object, else the owner's id). Four exchange passes, kept as they
// are: they are not stable, and the order of equal objects shows on screen.
class PaintersOrder {
 public:
  using Node = CursorList<VisualObject>::Node;
  struct Entry {
    Node* node;
    int8_t row;
    int8_t level;
    int8_t column;
    uint32_t owner;
  };

  void Reserve(size_t count) { entries_.reserve(count); }
  void Add(const Entry& entry) { entries_.push_back(entry); }
  size_t Size() const { return entries_.size(); }
  // The nodes in painter's order.
  std::vector<Node*> Sorted();

 private:
  std::vector<Entry> entries_;
};
