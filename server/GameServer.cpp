/*
 * Runs the server's side of the packet transport: it keeps a state for each peer heard from, hands
 * datagrams to the handler set for their type, sends keep-alives and sums up faults in the log. It
 * runs either on threads of its own after Start or step by step through Pump after StartDriven.
 * transportMutex_ guards the transport, and mutex_ guards the peers, handlers, log sink, fault
 * counts and stop steps. Callbacks such as handlers and the log sink are copied out and run with
 * mutex_ released, so they can call back into the server.
 */
#include "server/GameServer.h"

#include <exception>

#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/SealAndSend.h"
#include "platform/time/Clock.h"

GameServer::GameServer(ServerOptions options) : options_(std::move(options)) {}

GameServer::~GameServer() {
  Stop();
}

bool GameServer::Start() {
  return Open(true);
}

bool GameServer::StartDriven() {
  return Open(false);
}

bool GameServer::Open(bool withThreads) {
  {
    std::lock_guard<std::mutex> guard(transportMutex_);
    // A server that is already open stays as it is, whichever way it was started.
    if (transport_) return true;
    auto transport = std::make_unique<CPacketTransport>();
    transport->AcceptAnyPeer();
    // A flood is summed up at most once a second, not logged datagram by datagram.
    transport->SetDropReport([this](const CPacketTransport::DropCounts& d) {
      Log("dropped " + std::to_string(d.noRoom + d.malformed + d.foreign) + " datagrams: " +
          std::to_string(d.noRoom) + " finding no room, " + std::to_string(d.malformed) +
          " malformed, " + std::to_string(d.foreign) + " from no peer");
    });
    // What the server keeps for a client goes when the transport forgets it.
    // Called under the transport's lock, which nothing holding mutex_ takes.
    transport->SetPeerForgotten([this](const platform::SocketAddress& peer) {
      std::lock_guard<std::mutex> lock(mutex_);
      peers_.erase(peer);
    });
    // Opened under the mutex: a packet that arrives at once is answered once Start is done.
    CPacketTransport::DeliveryCallback deliver = [this](platform::SocketAddress from,
                                                        const uint8_t* bytes, int32_t length) {
      OnDatagram(from, bytes, length);
    };
    const int opened =
        withThreads
            ? transport->Open(std::move(deliver), options_.port, options_.address.c_str())
            : transport->OpenSocket(std::move(deliver), options_.port, options_.address.c_str());
    // On failure the local transport is destroyed and transport_ stays null, so the server doesn't
    // count as running and can be started again.
    if (!opened) return false;
    transport_ = std::move(transport);
  }
  // Outside the block above, because Address takes transportMutex_ again and a std::mutex can't be
  // locked twice by one thread.
  Log("listening on " + Address().ToString());
  if (!withThreads) return true;
  // An earlier Stop leaves the event set, which would end the new thread's loop at its first wait.
  stopKeepAlives_.ResetEvent();
  keepAliveThread_.Start([this] { RunKeepAlives(); }, "Keep-alive Thread");
  return true;
}

void GameServer::Pump() {
  CPacketTransport* transport = nullptr;
  {
    // Stepped without the guard, which handlers take to answer; only the
    // caller, on this thread, may stop the server meanwhile.
    std::lock_guard<std::mutex> guard(transportMutex_);
    transport = transport_.get();
  }
  if (!transport) return;
  while (transport->ReceiveOne(0)) {
  }
  // Delivering a packet can make a handler send an answer, which is new work, so the rounds go on
  // until nothing is pending.
  while (transport->PendingWork() > 0) {
    transport->ProcessOutgoing();
    transport->ProcessReceived();
    while (transport->SendOne()) {
    }
    while (transport->DeliverOne()) {
    }
  }
  // Does here what the keep-alive thread does in a server started with threads.
  SendKeepAlives();
  ReportFaults();
}

void GameServer::Stop() {
  // Set before the join, since the thread's loop ends on this event alone.
  stopKeepAlives_.Set();
  keepAliveThread_.Join();
  std::unique_ptr<CPacketTransport> transport;
  {
    std::lock_guard<std::mutex> guard(transportMutex_);
    transport.swap(transport_);
  }
  // Its threads end outside the mutex: a handler sending meanwhile finds no transport.
  transport.reset();
  std::vector<std::function<void()>> steps;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied so that the steps run without the mutex and may use the server. The list isn't
    // cleared: a Stop followed by the destructor runs the steps twice, so a step must bear being
    // repeated.
    steps = stopSteps_;
  }
  for (const auto& step : steps) step();
}

void GameServer::AddStopStep(std::function<void()> step) {
  std::lock_guard<std::mutex> lock(mutex_);
  stopSteps_.push_back(std::move(step));
}

// The callback runs under transportMutex_, so it must not call SendTo, Address or anything else
// that takes it. It isn't called when the server is stopped.
void GameServer::InspectTransport(const std::function<void(const CPacketTransport&)>& look) const {
  std::lock_guard<std::mutex> guard(transportMutex_);
  if (transport_) look(*transport_);
}

// Once kFaultKinds kinds are held, new ones share a single entry, so the map grows to at most one
// more than that. Kinds already present keep their own count.
void GameServer::CountFault(const std::string& kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A summary names a bounded number of kinds, however many a flood makes up.
  const bool named = faults_.count(kind) > 0 || faults_.size() < kFaultKinds;
  ++faults_[named ? kind : std::string("of other kinds")];
}

void GameServer::ReportFaults() {
  std::string line;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t now = platform::NowMs();
    // The first fault is reported without a wait, later ones at least kFaultReportMs after the
    // last report. The unsigned difference stays right when the clock wraps.
    if (faults_.empty() || (faultsReported_ && now - lastFaultReportMs_ < kFaultReportMs)) return;
    line = "summed up:";
    const char* separator = " ";
    for (const auto& [kind, count] : faults_) {
      line += separator + std::to_string(count) + " " + kind;
      separator = ", ";
    }
    faults_.clear();
    lastFaultReportMs_ = now;
    faultsReported_ = true;
  }
  Log(line);
}

bool GameServer::Running() const {
  std::lock_guard<std::mutex> guard(transportMutex_);
  return transport_ != nullptr;
}

platform::SocketAddress GameServer::Address() const {
  std::lock_guard<std::mutex> guard(transportMutex_);
  return transport_ ? transport_->LocalAddress() : platform::SocketAddress();
}

void GameServer::SetHandler(uint16_t type, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[type] = std::move(handler);
}

void GameServer::SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_ = std::move(sink);
}

void GameServer::SetReceiveTap(ReceiveTap tap) {
  std::lock_guard<std::mutex> lock(mutex_);
  receiveTap_ = std::move(tap);
}

// The sink is called without the mutex, so it may use the server, and one replaced meanwhile can
// still get this line.
void GameServer::Log(const std::string& line) {
  LogSink sink;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sink = log_;
  }
  if (sink) sink(line);
}

// With no transport the packet is dropped and lastSentMs stays as it was. The two mutexes are
// taken one after the other, not nested, because the transport's own callback takes mutex_.
void GameServer::SendTo(const platform::SocketAddress& client, MVNPacket& packet) {
  {
    std::lock_guard<std::mutex> guard(transportMutex_);
    if (!transport_) return;
    SealAndSend(*transport_, client, packet);
  }
  UpdatePeer(client, [](PeerState& state) { state.lastSentMs = platform::NowMs(); });
}

// The change runs under mutex_, so it must not call Log, SendTo or other methods that take it. An
// unknown client is passed over, not added.
void GameServer::UpdatePeer(const platform::SocketAddress& client,
                            const std::function<void(PeerState&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = peers_.find(client);
  if (it != peers_.end()) change(it->second);
}

void GameServer::ForgetPeer(const platform::SocketAddress& client) {
  std::lock_guard<std::mutex> lock(mutex_);
  peers_.erase(client);
}

// Addresses are gathered first and sent to afterwards, because SendTo takes mutex_ too. Peers
// without an account get none. With a clock that wrapped from 4294967290 to 10, the unsigned
// difference is still 16.
void GameServer::SendKeepAlives() {
  std::vector<platform::SocketAddress> due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t now = platform::NowMs();
    for (const auto& [address, state] : peers_)
      if (!state.account.empty() &&
          static_cast<uint32_t>(now - state.lastSentMs) >= kKeepAliveSilenceMs)
        due.push_back(address);
  }
  for (const platform::SocketAddress& client : due) {
    MVNPacket keepAlive = BuildPacket(game_packets::KeepAlive{});
    SendTo(client, keepAlive);
  }
}

void GameServer::RunKeepAlives() {
  // The wait doubles as the pause between rounds and the signal to stop, so Stop needn't sit out a
  // whole round.
  while (!stopKeepAlives_.Wait(kKeepAliveRoundMs)) {
    SendKeepAlives();
    ReportFaults();
  }
}

size_t GameServer::PeerCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return peers_.size();
}

// Gives a copy, which can be read without the lock; changes to it don't reach the server, so use
// UpdatePeer for those.
std::optional<PeerState> GameServer::Peer(const platform::SocketAddress& client) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = peers_.find(client);
  if (it == peers_.end()) return std::nullopt;
  return it->second;
}

void GameServer::OnDatagram(platform::SocketAddress from, const uint8_t* bytes, int32_t length) {
  MVNPacket packet;
  if (!packet.SetBuffer(bytes, length)) {
    CountFault("too short");
    return;
  }
  const bool intact = packet.Unseal();
  const uint16_t type = packet.GetType();
  Handler handler;
  ReceiveTap tap;
  PeerState peer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Adds the peer on its first datagram and finds it afterwards, so firstHeardMs is set once
    // while lastHeardMs moves on.
    auto [it, added] = peers_.try_emplace(from);
    PeerState& state = it->second;
    const uint32_t now = platform::NowMs();
    if (added) {
      state.address = from;
      state.firstHeardMs = now;
    }
    state.lastHeardMs = now;
    ++state.packets;
    // The handler gets this snapshot, taken after the counts above; what it must keep has to go
    // through UpdatePeer.
    peer = state;
    auto h = handlers_.find(type);
    if (h != handlers_.end()) handler = h->second;
    if (intact) tap = receiveTap_;
  }
  // Seen once handled, whatever the handler made of it.
  struct Seen {
    ReceiveTap tap;
    platform::SocketAddress from;
    std::vector<uint8_t> payload;
    // A destructor makes the tap run on each way out below, including the early returns and failed
    // handlers.
    ~Seen() {
      if (tap) tap(from, payload);
    }
  } seen{std::move(tap), from, {}};
  // Copied before the handler reads the packet, and just when a tap is set.
  if (seen.tap)
    seen.payload.assign(packet.Data().begin() + MVNPacket::kHeaderSize, packet.Data().end());
  // An answer to the server's own keep-alive: hearing it was all it was for.
  if (intact && type == kKeepAlive) return;
  // Logged once handled, when nothing was wrong with it; counted otherwise.
  const std::string arrived = "from " + from.ToString() + ": type " + std::to_string(type) + ", " +
                              std::to_string(length) + " bytes";
  if (!intact) CountFault("with a checksum mismatch");
  if (!handler) {
    if (intact) Log(arrived + ", no handler");
    return;
  }
  packet.Seek(2, 0);  // past the type
  // A packet its handler fails on is dropped and counted; the peer goes on.
  try {
    handler(*this, peer, packet);
  } catch (const MVNPacketException&) {
    // Counted in the stored state, since peer is a copy; if the peer has been forgotten meanwhile,
    // the fault summary alone counts it.
    UpdatePeer(from, [type](PeerState& state) { ++state.malformedByType[type]; });
    CountFault("type " + std::to_string(type) + " malformed");
    return;
  } catch (const std::exception& e) {
    CountFault("type " + std::to_string(type) + " failed (" + e.what() + ")");
    return;
  } catch (...) {
    CountFault("type " + std::to_string(type) + " failed");
    return;
  }
  if (intact) Log(arrived);
}
