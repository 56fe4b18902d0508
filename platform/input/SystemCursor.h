#pragma once

namespace platform {

// ShowCursor: the system pointer's display count, shown while it is 0 or
// more (it starts at 0). Each call moves the count by one and returns it.
// The game draws its own cursor and hides the system pointer; on the SDL
// backend the pointer over the game's window follows the count.
int ShowCursor(bool show);

}  // namespace platform
