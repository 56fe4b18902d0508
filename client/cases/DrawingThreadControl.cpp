/*
 * Keeps the one control of the drawing thread behind an InstalledSeam; both functions only forward
 * to it.
 */
#include "client/cases/DrawingThreadControl.h"

#include "client/state/InstalledSeam.h"

namespace {
InstalledSeam<DrawingThreadControl> g_installed;
}  // namespace

DrawingThreadControl& TheDrawingThreadControl() {
  return g_installed.Get();
}

void SetDrawingThreadControl(DrawingThreadControl* control) {
  g_installed.Set(control);
}
