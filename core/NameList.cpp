/*
 * Owns heap copies of names, and searches or frees them by moving the list's one cursor while
 * holding its lock.
 */
#include "core/NameList.h"

#include "core/ScopedLock.h"
#include "platform/AsciiCase.h"

NameList::~NameList() {
  Empty();
}

void NameList::Add(std::string_view name) {
  AddTail(new std::string(name));
}

bool NameList::Holds(std::string_view name) {
  ScopedLock<NameList> guard(*this);
  First();
  while (Next())
    if (platform::EqualsIgnoringAsciiCase(*Current(), name)) return true;
  return false;
}

void NameList::Empty() {
  ScopedLock<NameList> guard(*this);
  // An ended walk leaves no current node, so start again at the head.
  First();
  while (Current()) DeleteCurrent();
}
