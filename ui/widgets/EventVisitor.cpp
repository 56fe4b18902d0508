/*
 * Supplies the shared do-nothing action, built on first use.
 */
#include "ui/widgets/EventVisitor.h"

EventVisitor::~EventVisitor() = default;

EmptyEvent* EmptyEvent::GetInstance() {
  static EmptyEvent instance;
  return &instance;
}
