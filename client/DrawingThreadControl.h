#pragma once

// The entry handler's one way to the drawing thread: it is made suspended on
// the first entry into the world and resumed on every entry. This default
// makes none. The drawing thread installs its own.
class DrawingThreadControl {
 public:
  virtual ~DrawingThreadControl() = default;

  virtual bool IsCreated() { return false; }
  // Makes the thread, held before its first frame; once only.
  virtual void CreateSuspended() {}
  virtual void Resume() {}
};

// The control in force; null installs the default again. The installed
// object must outlive its use.
DrawingThreadControl& TheDrawingThreadControl();
void SetDrawingThreadControl(DrawingThreadControl* control);
