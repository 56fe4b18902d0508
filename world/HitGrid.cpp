/*
 * Defines the view's hit grids and empties them together.
 */
#include "world/HitGrid.h"

HitGrid ClassGrid;
HitGrid IdGrid;
HitGrid DistanceGrid;
HitGrid OccupiedGrid;

void ClearHitGrids() {
  ClassGrid.Fill(0);
  IdGrid.Fill(0);
  // Read as unsigned, -1 is the largest distance, so a nearer claim replaces it.
  DistanceGrid.Fill(-1);
  OccupiedGrid.Fill(0);
}
