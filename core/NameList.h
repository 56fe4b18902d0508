#pragma once

#include <string>
#include <string_view>

#include "core/CursorList.h"

// A list of names that owns them (the ignore list). Readers on other threads
// take the list's lock around their walk, as Empty does, since the quit
// routine may empty it while they read.
class NameList : public CursorList<std::string> {
 public:
  NameList() = default;
  virtual ~NameList();

  void Add(std::string_view name);
  // Whether a name of the list is `name`, without regard to ASCII case;
  // under the list's lock.
  bool Holds(std::string_view name);
  // Frees every name, under the list's lock.
  void Empty();
};
