/*
 * Turns a packet into sealed bytes and passes them to the transport with its type's interval and
 * retries.
 */
#include "net/SealAndSend.h"

#include "net/CPacketTransport.h"
#include "net/DatagramFormat.h"
#include "net/MVNPacket.h"
#include "net/ResendClass.h"

void SealAndSend(CPacketTransport& transport, const platform::SocketAddress& to,
                 MVNPacket& packet) {
  const ResendClass resend = ResendClass::ForType(packet.GetType());
  const int32_t size = static_cast<int32_t>(packet.Data().size());
  // Counted once from the size before the loop, because each AddByte makes the packet longer.
  for (int32_t fill = datagram::PaddedPacketSize(size) - size; fill > 0; --fill) packet.AddByte(0);
  packet.Seal();
  const uint8_t* bytes;
  int32_t sealed;
  packet.GetBuffer(&bytes, &sealed);
  transport.Send(to, bytes, sealed, resend.intervalMs, resend.retries);
}
