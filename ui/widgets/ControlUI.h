#pragma once

#include "ui/widgets/GameUI.h"

// The base of the leaf widgets: a widget that shows itself when it is
// built. Only its subclasses are built.
class ControlUI : public GameUI {
 public:
  ControlUI();
  ~ControlUI() override = 0;
};
