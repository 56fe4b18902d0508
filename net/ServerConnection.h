#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/CLock.h"
#include "net/CPacketTransport.h"
#include "platform/sockets/SocketAddress.h"
#include "platform/threads/Event.h"

class MVNPacket;

// The client's one link to the game server: owns the transport, knows the
// server's address, sends every packet with the resend class of its type,
// keeps the time the server was last heard from, and holds the queue where
// received packets wait for the login code.
class ServerConnection {
 public:
  static constexpr int32_t kDeliverToLogin = 1;
  static constexpr int32_t kDeliverToGame = 2;
  static constexpr uint32_t kAliveLimitMs = 120000;
  static constexpr uint32_t kRecentLimitMs = 1500;

  using Resolver = std::optional<uint32_t> (*)(const std::string& name);
  // Takes each packet SendPacket is given, before its seal (tests).
  using SendTap = std::function<void(const MVNPacket& packet)>;

  ServerConnection();
  virtual ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  void SetHost(const std::string& host);
  void SetPort(int32_t port);
  const std::string& Host() const { return host_; }
  int32_t Port() const { return port_; }

  // Opens a transport to the server that hands every packet to `callback` on
  // its "Packet Thread". False when the socket can't be opened or bound, when
  // a host that starts with a digit is not a dotted address, or when a name
  // does not resolve; nothing stays open then.
  [[nodiscard]] bool Connect(CPacketTransport::DeliveryCallback callback);
  // Ends the transport; safe on any thread, the transport's own included.
  void Close();
  bool IsConnected();
  // The transport while connected (its threads are sampled by the main window);
  // valid until Close.
  CPacketTransport* Transport();
  platform::SocketAddress ServerAddress() const { return serverAddress_; }

  // Seals the packet and sends it with the resend class of its type; does
  // nothing when not connected. With a send tap the tap takes it instead.
  void SendPacket(MVNPacket& packet);
  void SetSendTap(SendTap tap);
  // Sees each packet SendPacket is given, before the tap or the seal, and
  // lets it go on (tests that watch a running client).
  void SetSendWatch(SendTap watch);

  // The login queue, safe from any thread (each call takes the queue's lock):
  // it owns what is pushed until it is popped. An empty queue pops false and
  // leaves `packet` as it was.
  void PushPacket(std::unique_ptr<MVNPacket> packet);
  [[nodiscard]] bool PopPacket(std::unique_ptr<MVNPacket>& packet);
  // Waits (without the lock) until a packet is pushed, a wake comes or the
  // clock in force reads `deadlineMs`; true unless the deadline ended it.
  // Callers look at the queue before they wait: a push between that look
  // and the wait still ends the wait.
  bool WaitForPacket(uint32_t deadlineMs);
  void WakePacketWaiter();

  void StampKeepAlive();
  void ResetKeepAlive();
  bool CheckAlive() const;
  bool CheckRecent() const;

  void SetDeliveryMode(int32_t mode) { deliveryMode_ = mode; }
  int32_t DeliveryMode() const { return deliveryMode_; }

  // Name lookup for hosts that don't start with a digit (tests replace it).
  void SetResolver(Resolver resolver) { resolver_ = resolver; }

 private:
  // The stamp's distance to now; negative while it lies (just) ahead of the clock.
  std::optional<int64_t> SinceLastHeard() const;

  std::atomic<int32_t> deliveryMode_{0};
  std::mutex transportMutex_;  // guards the pointer only; never held while it is destroyed
  std::unique_ptr<CPacketTransport> transport_;
  platform::SocketAddress serverAddress_;
  std::string host_;
  int32_t port_ = 0;
  std::deque<std::unique_ptr<MVNPacket>> loginQueue_;  // guarded by lock_
  platform::Event packetPushed_{platform::Event::Reset::Auto};
  SendTap sendTap_;    // guarded by transportMutex_
  SendTap sendWatch_;  // guarded by transportMutex_
  static constexpr uint64_t kNever = ~uint64_t{0};
  std::atomic<uint64_t> lastHeard_{kNever};
  CLock lock_;
  Resolver resolver_;
};

extern ServerConnection TheServerConnection;
