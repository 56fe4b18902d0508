/*
 * Gives a control a new record and writes its rectangle there, with Button, Label and List as thin
 * layers over the one Control function.
 */
#include "boxes/PlacedControls.h"

#include <memory>

#include "ui/BoxPainter.h"
#include "ui/ListControl.h"
#include "ui/TextControl.h"
#include "ui/TimedControl.h"

namespace placed_controls {

ControlRecord* Control(BoxControl& control, BoxControlCallback callback, int32_t left, int32_t top,
                       int32_t right, int32_t bottom) {
  // The control takes ownership of the record, so its address has to be fetched back from the
  // control before the rectangle can be written.
  control.Attach(callback, std::make_unique<ControlRecord>(), 1);
  ControlRecord* r = control.GetRecord();
  r->left = left;
  r->top = top;
  r->right = right;
  r->bottom = bottom;
  return r;
}

void Button(TimedControl& button, BoxControlCallback callback, int32_t left, int32_t top,
            int32_t right, int32_t bottom) {
  Control(button, callback, left, top, right, bottom);
}

void Label(TextControl& label, int32_t x, int32_t y) {
  // The rectangle has no width or height, since a label needs only its starting point, and the
  // null callback means it reacts to nothing.
  Control(label, nullptr, x, y, x, y);
}

ControlRecord* List(ListControl& list, BoxControlCallback callback, int32_t left, int32_t top,
                    int32_t right, int32_t bottom) {
  ControlRecord* r = Control(list, callback, left, top, right, bottom);
  r->style.textHeight = static_cast<uint32_t>(box_painter::TextHeight());
  return r;
}

}  // namespace placed_controls
