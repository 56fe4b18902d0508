#pragma once

#include <cstdint>

#include "platform/sockets/SocketAddress.h"

class MVNPacket;

// The game's packet dispatcher (HandlePacket), which applies one server
// packet; it may throw on a packet that does not hold its layout.
using PacketDispatcher = void (*)(MVNPacket& packet);
// Installs the dispatcher; until one is installed, game packets are traced
// and dropped.
void SetPacketDispatcher(PacketDispatcher dispatcher);

// Sets the connection's delivery mode (ServerConnection::kDeliverToLogin or
// kDeliverToGame) once the packet the dispatcher applies now, if any, is
// done: from the return on, no packet is applied in the mode left. The wait
// ends on the quit too. On the packet thread itself nothing is waited for.
void SwitchDelivery(int32_t mode);

// The transport's callback for every whole packet, on its "Packet Thread".
// A block too short for a packet type is dropped. In login mode the packet
// joins the connection's login queue; in game mode, while the window is
// active, the dispatcher applies it (a packet it fails on is traced and
// dropped, and the next one goes on); while the window is inactive only
// keep-alives are answered and every other packet is dropped.
void OnNetworkReceive(platform::SocketAddress from, const uint8_t* data, int32_t length);
