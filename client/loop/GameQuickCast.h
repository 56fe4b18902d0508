#pragma once

// Makes the spellbook's cast at the cursor the game view's quick cast: with
// Ctrl held over the view, the quick-cast spell goes at what the mouse
// points at when the book is open (hidden), else the book opens hidden and
// the next click aims it.
void InstallGameQuickCast();
