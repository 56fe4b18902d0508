#pragma once

#include <string>

#include "ui/widgets/ControlUI.h"

class EventVisitor;

// A push button: its release runs its action, whatever the click state and
// wherever the press was; its look is its sprite.
class ButtonUI : public ControlUI {
 public:
  // The name is kept; nothing reads it. The action is not owned.
  ButtonUI(EventVisitor* action, std::string name);

  bool LeftMouseDown(int x, int y) override;
  bool LeftMouseUp(int x, int y) override;
  void Draw(DrawOptions* options) override;

  const std::string& GetName() const { return name_; }

 private:
  std::string name_;
  EventVisitor* action_;
};
