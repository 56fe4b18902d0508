/*
 * Holds the one-key slot that the screens poll, and the switch that tells which modes feed it.
 */
#include "client/screens/ScreenKey.h"

std::atomic<uint8_t> LastKey{0};

bool IsTextEntryMode(int32_t mode) {
  switch (mode) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
    case 14:
    case 15:
    case 16:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
      return true;
    default:
      return false;
  }
}
