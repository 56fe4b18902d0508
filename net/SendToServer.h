#pragma once

#include <concepts>

#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/ServerConnection.h"

// The one way a packet leaves the client: traced "* OUT = " and its type,
// then sent with the resend class of its type. The connection is the game's
// own unless a test gives another.
void SendToServer(MVNPacket& packet, ServerConnection& connection = TheServerConnection);

// A packet record, built into a new packet and sent as above.
template <class Record>
requires(!std::same_as<Record, MVNPacket>) void SendToServer(
    const Record& record, ServerConnection& connection = TheServerConnection) {
  MVNPacket packet = BuildPacket(record);
  SendToServer(packet, connection);
}
