// Compiled by the build checks, never linked. With MRV_DROP_RESULT it drops
// the result of a [[nodiscard]] function of the project, which the build's
// warnings as errors must refuse; without, it uses the result and compiles.
#include "net/MVNPacket.h"

bool Opened(MVNPacket& packet) {
#ifdef MRV_DROP_RESULT
  packet.Unseal();
  return true;
#else
  return packet.Unseal();
#endif
}
