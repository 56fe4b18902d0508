#pragma once

#include <cstdint>

#include "ui/BoxControl.h"

class ListControl;
class TextControl;
class TimedControl;

// The game boxes' controls, each attached to a fresh record at its place in
// the box (box-relative, right and bottom exclusive).
namespace placed_controls {

// Any control on a fresh record with the rectangle; the record, for its look.
ControlRecord* Control(BoxControl& control, BoxControlCallback callback, int32_t left, int32_t top,
                       int32_t right, int32_t bottom);
void Button(TimedControl& button, BoxControlCallback callback, int32_t left, int32_t top,
            int32_t right, int32_t bottom);
// A caption that starts at (x, y).
void Label(TextControl& label, int32_t x, int32_t y);
// A list whose text rows are the framework font's height; its record.
ControlRecord* List(ListControl& list, BoxControlCallback callback, int32_t left, int32_t top,
                    int32_t right, int32_t bottom);

}  // namespace placed_controls
