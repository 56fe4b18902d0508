#include "client/loop/NetworkReceive.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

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

// The game packet being applied, which a change of the delivery mode waits
// for. The lock is a leaf: nothing else is taken while it is held, and the
// packet is applied without it.
std::mutex g_routeLock;
std::condition_variable g_applied;
std::thread::id g_applying;  // no thread while none is applied; under g_routeLock

// The quit routine does not know the wait: it looks at the flag this often.
constexpr auto kQuitCheck = std::chrono::milliseconds(20);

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

// Applies a packet in the game, unless the mode has changed to the login
// queue's: false then.
bool ApplyInGame(MVNPacket& packet) {
  {
    const std::lock_guard<std::mutex> route(g_routeLock);
    if (TheServerConnection.DeliveryMode() == ServerConnection::kDeliverToLogin) return false;
    g_applying = std::this_thread::get_id();
  }
  struct Applied {
    ~Applied() {
      {
        const std::lock_guard<std::mutex> route(g_routeLock);
        g_applying = std::thread::id();
      }
      g_applied.notify_all();
    }
  } applied;
  Dispatch(packet);
  return true;
}

}  // namespace

void SetPacketDispatcher(PacketDispatcher dispatcher) {
  g_dispatcher.store(dispatcher);
}

void SwitchDelivery(int32_t mode) {
  std::unique_lock<std::mutex> route(g_routeLock);
  TheServerConnection.SetDeliveryMode(mode);
  const std::thread::id self = std::this_thread::get_id();
  while (g_applying != std::thread::id() && g_applying != self && QuitFlag.load() == 0)
    g_applied.wait_for(route, kQuitCheck);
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
    // The mode may have changed since: the packet is the login queue's then.
    if (!ApplyInGame(*packet)) connection.PushPacket(std::move(packet));
    return;
  }
  connection.StampKeepAlive();
  if (packet->GetType() == game_packets::KeepAlive::kType) {
    SendToServer(client_packets::KeepAliveAnswer{}, connection);
  }
}
