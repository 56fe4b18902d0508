#pragma once

// The game view's share of the mouse, once per maintenance pass (its last
// stage). The game-view mouse handling installs itself here; while none is
// installed the pass leaves the mouse alone.
using GameMouseHandler = void (*)();
void SetGameMouseHandler(GameMouseHandler handler);
// Runs the installed handler, if any.
void RunGameMouse();
