#include "ui/BoxRandom.h"

#include "platform/WallClock.h"

Random BoxRandom(0, 0xFFFF, platform::WallClockSeconds());
