/*
 * Defines the generator the boxes share; its seed is read once, during static initialisation.
 */
#include "ui/BoxRandom.h"

#include "platform/time/WallClock.h"

Random BoxRandom(0, 0xFFFF, platform::WallClockSeconds());
