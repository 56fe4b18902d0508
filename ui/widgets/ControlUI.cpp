/*
 * Shows a leaf widget as soon as its base part is built.
 */
#include "ui/widgets/ControlUI.h"

ControlUI::ControlUI() {
  Show();
}

ControlUI::~ControlUI() = default;
