#pragma once

#include <cstdint>

// The events of the box framework. Every event is four values: the type, a
// (signed), b (a pointer: the box for an attach, an item, a list column) and a
// point, null for events that have none. Boxes and their controls see the
// point relative to the box's left and top edges.
enum BoxEventType : uint32_t {
  BoxEventLeftClick = 1,           // left button released as a click
  BoxEventDoubleClick = 2,         // left double click
  BoxEventCharacter = 4,           // a = character; routed like a key
  BoxEventDrag = 5,                // left button held after a drag began, once a mouse pass
  BoxEventDrop = 6,                // left button released after a drag
  BoxEventAttached = 7,            // b = the box the control was added to
  BoxEventClosing = 9,             // the box is being removed
  BoxEventKeyDown = 10,            // a = virtual-key code
  BoxEventPress = 11,              // left button went down; for the manager only
  BoxEventRightClick = 12,         // right button click
  BoxEventSelectionChanged = 100,  // a list's own callback: a = row, b = column
};
// Any other number is a broadcast.

// Virtual-key code of the Tab key, which moves the focus.
inline constexpr int32_t kBoxKeyTab = 9;

struct BoxPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// The types that carry a mouse position and go to the controls under it.
constexpr bool IsBoxPointEvent(uint32_t type) {
  return type == BoxEventLeftClick || type == BoxEventDoubleClick || type == BoxEventDrag ||
         type == BoxEventDrop || type == BoxEventRightClick;
}
