#pragma once

#include <string>
#include <vector>

#include "tools/SpritePackWriter.h"

namespace tools {

// The frames of the 78 drawings of the demo, creatures, missiles and effects
// into `creatures`, and of the paper doll's 93 body parts into `parts`: every
// name the drawings' loads ask for, as small run-length pictures drawn by
// code. A figure turns with its direction word ("000-" to "180-"), moves with
// its frame letter or number, and a body part fills the place of its layer
// (head, body, legs, hands, weapon, ...) in a colour of its own, so that a
// dressed character shows its layers. Names `others` already hold are left
// to them.
void AddDemoDrawingArt(SpritePackWriter& creatures, SpritePackWriter& parts,
                       const std::vector<SpritePackWriter>& others);

// Every frame name drawing n (0 to 77) loads, in its load order; the paper
// doll's are those of its parts 0 to 92.
std::vector<std::string> DrawingFrameNames(int n);

// The names of the sounds the drawings load.
std::vector<std::string> DrawingSoundNames();

}  // namespace tools
