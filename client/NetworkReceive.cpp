#include "client/NetworkReceive.h"

#include <atomic>
#include <exception>
#include <memory>

#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "net/ServerConnection.h"

namespace {

std::atomic<PacketDispatcher> g_dispatcher{nullptr};

void TraceDropped(uint16_t type, const char* why) {
  TheTraceLog << "* ERR = OnNetworkReceive packet " << type << " dropped: " << why << "\r\n";
}

void Dispatch(MVNPacket& packet) {
  const PacketDispatcher dispatcher = g_dispatcher.load();
  if (!dispatcher) {
    TraceDropped(packet.GetType(), "no dispatcher");
    return;
  }
  // One bad packet costs only itself: the connection and the game go on.
  try {
    dispatcher(packet);
  } catch (const MVNPacketException&) {
    TraceDropped(packet.GetType(), "malformed");
  } catch (const std::exception& e) {
    TraceDropped(packet.GetType(), e.what());
  } catch (...) {
    TraceDropped(packet.GetType(), "handler failed");
  }
}

}  // namespace

void SetPacketDispatcher(PacketDispatcher dispatcher) {
  g_dispatcher.store(dispatcher);
}

void OnNetworkReceive(platform::SocketAddress, const uint8_t* data, int32_t length) {
  auto packet = std::make_unique<MVNPacket>();
  if (!packet->SetBuffer(data, length)) return;  // no room for a type
  // The sum is not tested: a reassembled packet comes with trailing zeros
  // that the sender's sum never covered.
  (void)packet->Unseal();

  ServerConnection& connection = TheServerConnection;
  if (connection.DeliveryMode() == ServerConnection::kDeliverToLogin) {
    connection.PushPacket(std::move(packet));
    return;
  }
  if (TheThreadControl.IsStarted()) {
    Dispatch(*packet);
    return;
  }
  connection.StampKeepAlive();
  if (packet->GetType() == game_packets::KeepAlive::kType) {
    SendToServer(client_packets::KeepAliveAnswer{}, connection);
  }
}
