#pragma once

// The one way to the drawing thread: the entry handler makes it suspended on
// the first entry into the world and resumes it on every entry; the return
// to the menu holds it again. This default makes none. The drawing thread
// installs its own.
class DrawingThreadControl {
 public:
  virtual ~DrawingThreadControl() = default;

  virtual bool IsCreated() { return false; }
  // Makes the thread, held before its first frame; once only.
  virtual void CreateSuspended() {}
  virtual void Resume() {}
  // Holds the thread before its next frame, returning once it stands there
  // (at once when there is no thread); the next Resume lets it go on.
  virtual void HoldAtEntry() {}
};

// The control in force; null installs the default again. The installed
// object must outlive its use.
DrawingThreadControl& TheDrawingThreadControl();
void SetDrawingThreadControl(DrawingThreadControl* control);
