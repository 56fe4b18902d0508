#pragma once

#include "graphics/HelpScreen.h"

class VisualObjectList;

// The world's part of the help screen, each under the world lock: opening
// rebuilds the hit grids (empty while the help shows), closing rebuilds them
// and lights the view again.
HelpScreen::WorldHook HelpScreenWorldHook(VisualObjectList& list);

// Connects the world model to the help screen and the tile map; the start-up
// calls it once before the game threads run.
void AttachWorldHooks();
