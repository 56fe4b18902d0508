#pragma once

#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/ServerConnection.h"

// Sends one packet record to the game server.
template <class Record>
void SendToServer(const Record& record) {
  MVNPacket packet = BuildPacket(record);
  TheServerConnection.SendPacket(packet);
}
