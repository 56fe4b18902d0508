#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/CPacketTransport.h"
#include "net/ClientPackets.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"
#include "server/PeerState.h"

class MVNPacket;

struct ServerOptions {
  std::string address = "127.0.0.1";
  uint16_t port = 11677;  // 0: any free port
};

// The stand-in game server: the client's datagram protocol through the same
// transport, one peer state per client address, and a handler per packet
// type. Handlers run on the transport's delivery thread, one packet at a time.
// The server answers no keep-alive (a client answers the server's, so an
// answer would bounce between the two for ever); it sends its own to each
// logged-in client after a second in which it sent that client nothing. A
// client the transport forgets (silent for a minute with nothing in flight)
// takes its peer state with it. Each packet that arrives whole is logged,
// but the answers to its keep-alives, which only tell it the client hears;
// packets too short, with a checksum mismatch or not holding their layout
// are counted by kind instead and summed up in one line a second at most.
class GameServer {
 public:
  using Handler = std::function<void(GameServer& server, PeerState& peer, MVNPacket& packet)>;
  using LogSink = std::function<void(const std::string& line)>;
  // Sees each packet that arrived whole, once its handler (if any) ran: the
  // sender and the payload, type word first.
  using ReceiveTap =
      std::function<void(const platform::SocketAddress& from, const std::vector<uint8_t>& payload)>;

  static constexpr uint16_t kKeepAlive = client_packets::KeepAliveAnswer::kType;
  static constexpr uint32_t kKeepAliveSilenceMs = 1000;
  static constexpr uint32_t kKeepAliveRoundMs = 100;
  static constexpr uint32_t kFaultReportMs = 1000;
  // Kinds of fault kept apart in one report; the rest are summed as others.
  static constexpr size_t kFaultKinds = 16;

  explicit GameServer(ServerOptions options = {});
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Opens the socket and starts the transport; false when the address can't be bound.
  [[nodiscard]] bool Start();
  // Opens the socket without starting a thread: the caller drives the
  // transport and the keep-alive round with Pump (tests, fuzzing).
  [[nodiscard]] bool StartDriven();
  // Takes what reached the socket and runs the transport's steps until
  // nothing is left to do, then one keep-alive round.
  void Pump();
  void Stop();
  bool Running() const;
  platform::SocketAddress Address() const;

  // Replaces the handler of a packet type.
  void SetHandler(uint16_t type, Handler handler);
  void SetLogSink(LogSink sink);
  void SetReceiveTap(ReceiveTap tap);
  void Log(const std::string& line);
  // Counts a packet by what was wrong with it, for the next summary line.
  void CountFault(const std::string& kind);
  // Writes the summary of the faults counted since the last one, when there
  // are any and a second has passed since it; the keep-alive thread calls it
  // every round.
  void ReportFaults();
  // Runs when Stop has stopped the transport: for work that handlers hand to
  // threads of their own, which must end before the server does.
  void AddStopStep(std::function<void()> step);
  // Looks at the transport while it runs (its load, peers and drops).
  void InspectTransport(const std::function<void(const CPacketTransport&)>& look) const;

  // Seals the packet and sends it to a client with the resend class of its
  // type. The seal is written into `packet`, so a packet goes to one client:
  // build one for each.
  void SendTo(const platform::SocketAddress& client, MVNPacket& packet);

  size_t PeerCount();
  std::optional<PeerState> Peer(const platform::SocketAddress& client);
  // Changes a known peer's state (a handler's own copy is not kept).
  void UpdatePeer(const platform::SocketAddress& client,
                  const std::function<void(PeerState&)>& change);
  // Forgets a peer that left, with its state: nothing more goes to it, and
  // a datagram from it later makes a new peer.
  void ForgetPeer(const platform::SocketAddress& client);
  // Sends a keep-alive to each logged-in client that was sent nothing for a
  // second; the server's keep-alive thread calls it every round.
  void SendKeepAlives();

 private:
  [[nodiscard]] bool Open(bool withThreads);
  void OnDatagram(platform::SocketAddress from, const uint8_t* bytes, int32_t length);
  void RunKeepAlives();

  ServerOptions options_;
  // Read and replaced only under its mutex, so Stop can run while handlers
  // answer on the delivery thread; never destroyed while the mutex is held.
  mutable std::mutex transportMutex_;
  std::unique_ptr<CPacketTransport> transport_;
  std::mutex mutex_;  // handlers, peers, log sink, receive tap
  std::map<uint16_t, Handler> handlers_;
  std::map<platform::SocketAddress, PeerState> peers_;
  LogSink log_;
  ReceiveTap receiveTap_;
  std::map<std::string, uint64_t> faults_;  // since the last summary
  uint32_t lastFaultReportMs_ = 0;
  bool faultsReported_ = false;
  std::vector<std::function<void()>> stopSteps_;
  platform::Event stopKeepAlives_{platform::Event::Reset::Manual};
  platform::Thread keepAliveThread_;
};
