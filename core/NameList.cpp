#include "core/NameList.h"

#include "core/ScopedLock.h"

NameList::~NameList() {
  Empty();
}

void NameList::Add(std::string_view name) {
  AddTail(new std::string(name));
}

void NameList::Empty() {
  ScopedLock<NameList> guard(*this);
  First();
  while (Current()) DeleteCurrent();
}
