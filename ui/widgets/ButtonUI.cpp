/*
 * Claims both press and release, runs the action, if there is one, on the release, and leaves the
 * drawing to the base.
 */
#include "ui/widgets/ButtonUI.h"

#include "ui/widgets/EventVisitor.h"

ButtonUI::ButtonUI(EventVisitor* action, std::string name)
    : name_(std::move(name)), action_(action) {
  Show();
}

bool ButtonUI::LeftMouseDown(int, int) {
  return true;
}

bool ButtonUI::LeftMouseUp(int, int) {
  if (action_) action_->Execute();
  return true;
}

void ButtonUI::Draw(DrawOptions* options) {
  GameUI::Draw(options);
}
