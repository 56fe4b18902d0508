#pragma once

#include "platform/threads/RecursiveLock.h"

// Held by whoever draws into the display's back buffer or flips it outside
// the tile view (the drawing thread's layers and flip, the area loading's
// sign), so that two threads never share the back buffer. A leaf: taken
// after the TileSet and world locks, and nothing is locked while it is held.
extern platform::RecursiveLock DisplayFrameLock;
