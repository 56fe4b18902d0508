/*
 * Picks a packet type's retries and interval with one switch; it keeps no state, so any thread may
 * call it.
 */
#include "net/ResendClass.h"

ResendClass ResendClass::ForType(uint16_t type) {
  switch (type) {
    case 11:
    case 12:
    case 20:
    case 23:
    case 32:
    case 42:
    case 57:
      return Fast();
    case 14:
    case 65:
    case 66:
      return Login();
    case 13:
    case 15:
    case 18:
    case 19:
    case 21:
    case 22:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 34:
    case 35:
    case 36:
    case 38:
    case 39:
    case 40:
    case 41:
    case 43:
    case 45:
    case 46:
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 67:
    case 68:
    case 69:
    case 89:
      return Medium();
    // An unlisted type is sent once with retries 0, so a new type that has to arrive needs a case
    // above.
    default:
      return Once();
  }
}
