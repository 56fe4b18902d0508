#pragma once

#include "platform/sockets/SocketAddress.h"

class CPacketTransport;
class MVNPacket;

// Hands a packet to the transport as the client and the server send every
// packet: with the resend class of its type, sealed, and first filled with
// zero bytes when its size would leave its last fragment incomplete
// (datagram::PaddedPacketSize), so the fill is sealed with it.
void SealAndSend(CPacketTransport& transport, const platform::SocketAddress& to, MVNPacket& packet);
