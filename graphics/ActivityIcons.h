#pragma once

#include "graphics/SpriteHandle.h"

// The three activity icons of the status record, empty until the start-up
// loads them. A user that finds its icon empty shows nothing.
extern SpriteHandle LoadingIndicator;     // "DiskAccess"
extern SpriteHandle NetworkIndicator;     // "NetworkAccess"
extern SpriteHandle MapLoadingIndicator;  // "MapLoading": an area is being loaded
