#pragma once

// The one way to the drawing thread: the entry handler makes it suspended on
// the first entry into the world and resumes it on every entry; the return
// to the menu holds it again. This default makes none. The drawing thread
// installs its own.
class DrawingThreadControl {
 public:
  virtual ~DrawingThreadControl() = default;

  virtual bool IsCreated() { return false; }
  // Whether the thread takes frames now: made, and not held before its
  // next one. A step left for it is taken then; while it is held none is,
  // and the next entry drops the step.
  virtual bool DrawsFrames() { return false; }
  // Makes the thread, held before its first frame; once only.
  virtual void CreateSuspended() {}
  virtual void Resume() {}
  // Holds the thread before its next frame, returning once it stands there
  // (at once when there is no thread); the next Resume lets it go on, and
  // ends the hold's wait should it come first.
  virtual void HoldAtEntry() {}
};

// The control in force; null installs the default again. The installed
// object must outlive its use.
DrawingThreadControl& TheDrawingThreadControl();
void SetDrawingThreadControl(DrawingThreadControl* control);
