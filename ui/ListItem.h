#pragma once

#include <cstdint>
#include <string>

class SpriteHandle;

// One cell of a list: a text, a picture or both, in its colours, with a value
// for the box that filled it.
struct ListItem {
  std::string text;                // owned copy; empty: none
  SpriteHandle* sprite = nullptr;  // not owned; null: none
  uint32_t colour = 0;             // RGB text colour
  uint32_t selectedColour = 0;     // RGB text colour of the selected row
  uintptr_t userData = 0;
};
