#pragma once

#include "core/Random.h"

// The box framework's random numbers (0 to 0xFFFF), seeded with the calendar
// time when the program starts. The item area places items with it.
extern Random BoxRandom;
