#pragma once

#include <cstdint>

#include "graphics/SpriteHandle.h"

// The three activity icons of the status record, empty until the start-up
// loads them. A user that finds its icon empty shows nothing.
extern SpriteHandle LoadingIndicator;     // "DiskAccess"
extern SpriteHandle NetworkIndicator;     // "NetworkAccess"
extern SpriteHandle MapLoadingIndicator;  // "MapLoading": an area is being loaded

// Where a loader shows its icon while it works.
constexpr int32_t kActivityIconX = 585;
constexpr int32_t kActivityIconY = 425;

// Shows `icon` at once, in the middle of a frame, while the game view is up
// (WorldReadyFlag) and the display exists: the primary surface copied onto
// the back surface, the icon drawn at (kActivityIconX, kActivityIconY)
// clipped to the screen, a flip unless the display is windowed, and the
// primary surface copied onto the back again, so that both buffers show it
// and the next frame starts from what is on screen. Holds DisplayFrameLock,
// so it never interleaves with the drawing thread's layers and flip.
void ShowActivityIcon(SpriteHandle& icon);
