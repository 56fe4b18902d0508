/*
 * Sorts the gathered entries in place with plain exchange passes, first by row and then inside
 * each run of equal rows, and returns their nodes in that order.
 */
#include "world/PaintersOrder.h"

#include <utility>

std::vector<PaintersOrder::Node*> PaintersOrder::Sorted() {
  std::vector<Entry>& entries = entries_;
  // The first pass sorts by row; the others exchange only within a row, so
  // each runs over its row alone.
  for (size_t l = 0; l < entries.size(); ++l)
    for (size_t m = l + 1; m < entries.size(); ++m)
      if (entries[m].row < entries[l].row) std::swap(entries[l], entries[m]);
  using Condition = bool (*)(const Entry& l, const Entry& m);
  static constexpr Condition kRowPasses[] = {
      [](const Entry& l, const Entry& m) { return m.level < l.level; },
      [](const Entry& l, const Entry& m) { return m.column < l.column; },
      [](const Entry& l, const Entry& m) { return m.owner < l.owner; },
  };
  for (size_t first = 0, end = 0; first < entries.size(); first = end) {
    while (end < entries.size() && entries[end].row == entries[first].row) ++end;
    // The last pass decides, so owner keys end up ascending within the row and the earlier passes
    // only shape the order of equal owners. An exchange can reverse equals: owners 2a, 2b, 1
    // become 1, 2b, 2a.
    for (Condition pass : kRowPasses)
      for (size_t l = first; l < end; ++l)
        for (size_t m = l + 1; m < end; ++m)
          if (pass(entries[l], entries[m])) std::swap(entries[l], entries[m]);
  }

  std::vector<Node*> order;
  order.reserve(entries.size());
  for (const Entry& e : entries) order.push_back(e.node);
  return order;
}
