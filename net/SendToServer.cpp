/*
 * Traces the packet's type, then hands it to the connection.
 */
#include "net/SendToServer.h"

#include "core/TraceLog.h"

void SendToServer(MVNPacket& packet, ServerConnection& connection) {
  TheTraceLog << "* OUT = " << packet.GetType() << "\r\n";
  connection.SendPacket(packet);
}
