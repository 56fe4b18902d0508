/*
 * Empties a slot of the table: the loaded flag goes first, then the drawing, then one use of each
 * sound in its row.
 */
#include "world/DrawingTable.h"

#include "audio/GameSoundTable.h"

void DrawingTable::Free(int32_t n, bool forceSounds) {
  drawingLoaded[size_t(n)] = 0;
  if (std::unique_ptr<Drawing>& drawing = drawings[size_t(n)]) {
    drawing->Release();
    drawing.reset();
  }
  for (uint16_t id : drawingSounds[size_t(n)]) {
    if (id == 0) break;
    // An id past the sound table is skipped; it does not end the row.
    if (id < kGameSoundCount) GameSoundTable[id].Release(forceSounds);
  }
}
