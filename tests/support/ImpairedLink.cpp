/*
 * Carries datagrams between sockets of one process through a shared State, whose one mutex guards
 * the endpoints, the random generator, the held and delayed lists and the counts. A send rolls
 * loss, truncation and duplication in that order; then each copy is delayed, held back or put
 * straight into the receiver's queue. No thread moves delayed datagrams: they arrive when a later
 * send, receive or count of waiting datagrams looks at the clock. Sockets share ownership of the
 * State, so it lasts as long as any of them.
 */
#include "tests/support/ImpairedLink.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <vector>

#include "platform/time/Clock.h"

namespace testing_support {

using namespace platform;

namespace {

struct Packet {
  SocketAddress from;
  std::vector<uint8_t> bytes;
};

struct Endpoint {
  SocketAddress bound;  // address kAnyAddress: every address
  bool isBound = false;
  bool closed = false;
  std::deque<Packet> queue;
  // The last datagram received is counted as waiting until its reader asks
  // for the next: only then has it done with it.
  bool inHand = false;
  size_t Waiting() const { return queue.size() + (inHand ? 1 : 0); }
};

struct Held {
  SocketAddress to;
  Packet packet;
  int behind;  // datagrams of the same direction still to pass it
};

struct Delayed {
  SocketAddress to;
  Packet packet;
  uint32_t dueMs;
};

}  // namespace

// The methods here take no lock: the caller holds mutex for the whole call, and since it isn't
// recursive, locking again inside would deadlock.
struct ImpairedLink::State {
  mutable std::mutex mutex;
  std::condition_variable arrived;
  std::mt19937 random;
  Impairment all;
  std::map<SocketAddress, Impairment> toward;
  // Points into live LinkSocket objects; each adds itself when constructed and must remove itself
  // before its endpoint is gone.
  std::vector<Endpoint*> endpoints;
  std::vector<Held> held;
  std::vector<Delayed> delayed;
  uint16_t nextPort = 40000;
  Counts counts;
  Recorder recorder;

  explicit State(uint32_t seed) : random(seed) {}

  bool Roll(double probability) {
    // A probability of 0 draws no number, so an unused impairment leaves the random sequence of
    // the others as it was.
    if (probability <= 0) return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < probability;
  }

  bool PortTaken(uint16_t port) const {
    // Closed sockets count too, so a port becomes free only when its socket is destroyed.
    for (const Endpoint* e : endpoints)
      if (e->isBound && e->bound.port == port) return true;
    return false;
  }

  // Hands out ports upwards from 40000 and starts there again once the 16-bit counter wraps past
  // 65535 to 0. Returns 0 when each try met a taken port.
  uint16_t FreePort() {
    for (int tries = 0; tries < 65536; ++tries) {
      const uint16_t port = nextPort++;
      if (nextPort == 0) nextPort = 40000;
      if (port != 0 && !PortTaken(port)) return port;
    }
    return 0;
  }

  Endpoint* Find(const SocketAddress& to) {
    for (Endpoint* e : endpoints) {
      if (!e->isBound || e->closed || e->bound.port != to.port) continue;
      if (e->bound.address == kAnyAddress || e->bound.address == to.address) return e;
    }
    return nullptr;
  }

  void Arrive(const SocketAddress& to, Packet packet) {
    // Without an open socket bound there, the datagram is dropped and delivered stays as it is.
    if (Endpoint* e = Find(to)) {
      e->queue.push_back(std::move(packet));
      ++counts.delivered;
      // One condition variable serves all the sockets, so every waiter is woken and checks its own
      // queue.
      arrived.notify_all();
    }
  }

  // The delayed datagrams whose time has come arrive, in the order they were sent.
  void ArriveDue() {
    if (delayed.empty()) return;
    // The clock is read once so that the loop and the erase pick the same entries; a second
    // reading could erase a datagram that had not arrived.
    const uint32_t now = platform::NowMs();
    auto due = [&](const Delayed& d) { return platform::IsDue(now, d.dueMs); };
    for (Delayed& d : delayed)
      if (due(d)) Arrive(d.to, std::move(d.packet));
    std::erase_if(delayed, due);
  }

  // One datagram of the direction `to` passed: held ones behind it may follow.
  void Passed(const SocketAddress& to) {
    // A datagram with behind = 2 stays at the first passing (1 left) and arrives at the second
    // (0). After an erase the index stands still, because the next entry has moved into that
    // place.
    for (size_t i = 0; i < held.size();) {
      if (held[i].to == to && --held[i].behind <= 0) {
        Held h = std::move(held[i]);
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
        Arrive(h.to, std::move(h.packet));
      } else {
        ++i;
      }
    }
  }

  void Send(const SocketAddress& from, const SocketAddress& to, const uint8_t* data, size_t size) {
    ++counts.sent;
    // Datagrams already due are queued first, ahead of the one being sent.
    ArriveDue();
    auto it = toward.find(to);
    const Impairment& imp = it != toward.end() ? it->second : all;
    if (Roll(imp.loss)) {
      ++counts.lost;
      if (recorder) recorder({from, to, data, size, 0, false});
      return;
    }
    Packet packet{from, std::vector<uint8_t>(data, data + size)};
    if (size > 0 && Roll(imp.truncate)) {
      // The new length is 0 to size - 1, so at least one byte goes; an empty datagram is kept out
      // above because size - 1 would wrap.
      packet.bytes.resize(std::uniform_int_distribution<size_t>(0, size - 1)(random));
      ++counts.truncated;
    }
    int copies = 1;
    if (Roll(imp.duplicate)) {
      copies = 2;
      ++counts.duplicated;
    }
    if (recorder) recorder({from, to, data, size, copies, packet.bytes.size() != size});
    for (int c = 0; c < copies; ++c) {
      // A delay replaces reordering, which isn't rolled then. Each copy draws its own delay: with
      // delayMs = 50, two copies may fall due after 40 and 10 ms, the second before the first.
      if (imp.delayMs > 0) {
        const uint32_t delay = std::uniform_int_distribution<uint32_t>(0, imp.delayMs)(random);
        delayed.push_back({to, packet, platform::NowMs() + delay});
      } else if (Roll(imp.reorder)) {
        ++counts.reordered;
        // If too few datagrams follow in this direction, it stays held until ReleaseHeld.
        held.push_back({to, packet, std::uniform_int_distribution<int>(1, 3)(random)});
      } else {
        Arrive(to, packet);
        // Comes after Arrive, so that a held datagram lands behind the one that overtook it. Only
        // direct arrivals count as passing.
        Passed(to);
      }
    }
  }
};

namespace {

class LinkSocket final : public DatagramSocket {
 public:
  explicit LinkSocket(std::shared_ptr<ImpairedLink::State> state) : state_(std::move(state)) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->endpoints.push_back(&endpoint_);
  }
  ~LinkSocket() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto& v = state_->endpoints;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (*it == &endpoint_) {
        v.erase(it);
        break;
      }
    }
  }

  int Bind(uint32_t address, uint16_t port) override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (endpoint_.closed) return socket_error::kNotSocket;
    if (endpoint_.isBound) return socket_error::kOther;
    if (port == 0) port = state_->FreePort();
    // Port 0 here means that FreePort found none.
    if (port == 0 || state_->PortTaken(port)) return socket_error::kAddressInUse;
    endpoint_.bound = SocketAddress(address, port);
    endpoint_.isBound = true;
    return socket_error::kOk;
  }

  SocketAddress LocalAddress() const override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return endpoint_.bound;
  }

  int SendTo(const SocketAddress& to, const void* data, size_t size) override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (endpoint_.closed) return socket_error::kNotSocket;
    if (!endpoint_.isBound) {
      endpoint_.bound = SocketAddress(kAnyAddress, state_->FreePort());
      endpoint_.isBound = true;
    }
    SocketAddress from = endpoint_.bound;
    // The receiver gets an address it can answer: loopback reaches a socket bound to every
    // address.
    if (from.address == kAnyAddress) from.address = kLoopbackAddress;
    state_->Send(from, to, static_cast<const uint8_t*>(data), size);
    return socket_error::kOk;
  }

  ReceiveResult ReceiveFrom(void* buffer, size_t capacity, SocketAddress* from,
                            uint32_t waitMs) override {
    ReceiveResult result;
    std::unique_lock<std::mutex> lock(state_->mutex);
    // Asking again ends the hold on the previous datagram, even when this call brings nothing.
    endpoint_.inHand = false;
    state_->ArriveDue();
    auto ready = [&] { return endpoint_.closed || !endpoint_.queue.empty(); };
    if (waitMs == kWaitForever)
      state_->arrived.wait(lock, ready);
    else if (waitMs > 0)
      state_->arrived.wait_for(lock, std::chrono::milliseconds(waitMs), ready);
    // Tested before the empty queue, since Close empties it as well and the reader must learn of
    // the closing.
    if (endpoint_.closed) {
      result.error = socket_error::kInterrupted;
      return result;
    }
    if (endpoint_.queue.empty()) {
      result.error = socket_error::kWouldBlock;
      return result;
    }
    Packet packet = std::move(endpoint_.queue.front());
    endpoint_.queue.pop_front();
    endpoint_.inHand = true;
    if (from) *from = packet.from;
    const size_t n = packet.bytes.size() < capacity ? packet.bytes.size() : capacity;
    if (n) std::memcpy(buffer, packet.bytes.data(), n);
    result.bytes = static_cast<int>(n);
    // What doesn't fit is gone, as the packet has left the queue: 1500 bytes into a buffer of 1024
    // give bytes = 1024 with truncated set and kMessageSize.
    if (packet.bytes.size() > capacity) {
      result.truncated = true;
      result.error = socket_error::kMessageSize;
    }
    return result;
  }

  void Close() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    endpoint_.closed = true;
    endpoint_.queue.clear();
    endpoint_.inHand = false;
    // Wakes a reader blocked in ReceiveFrom, which then returns kInterrupted.
    state_->arrived.notify_all();
  }

 private:
  std::shared_ptr<ImpairedLink::State> state_;
  Endpoint endpoint_;
};

}  // namespace

ImpairedLink::ImpairedLink(uint32_t seed) : state_(std::make_shared<State>(seed)) {}

ImpairedLink::~ImpairedLink() = default;

std::unique_ptr<DatagramSocket> ImpairedLink::OpenDatagramSocket() {
  return std::make_unique<LinkSocket>(state_);
}

void ImpairedLink::SetImpairment(const Impairment& impairment) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->all = impairment;
}

void ImpairedLink::SetImpairment(const SocketAddress& toward, const Impairment& impairment) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->toward[toward] = impairment;
}

size_t ImpairedLink::InFlight() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->ArriveDue();
  size_t n = state_->held.size() + state_->delayed.size();
  // Counts the queue alone and not Waiting(), so a datagram in its reader's hand is no longer in
  // flight.
  for (const Endpoint* e : state_->endpoints) n += e->queue.size();
  return n;
}

size_t ImpairedLink::Queued() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->ArriveDue();
  size_t n = 0;
  for (const Endpoint* e : state_->endpoints) n += e->Waiting();
  return n;
}

size_t ImpairedLink::QueuedAt(uint16_t port) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->ArriveDue();
  size_t n = 0;
  for (const Endpoint* e : state_->endpoints)
    if (e->isBound && e->bound.port == port) n += e->Waiting();
  return n;
}

void ImpairedLink::ReleaseHeld() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::vector<Held> held = std::move(state_->held);
  state_->held.clear();
  // Held datagrams arrive before delayed ones, each list in its own order, whatever their
  // remaining count or due time.
  for (Held& h : held) state_->Arrive(h.to, std::move(h.packet));
  std::vector<Delayed> delayed = std::move(state_->delayed);
  state_->delayed.clear();
  for (Delayed& d : delayed) state_->Arrive(d.to, std::move(d.packet));
}

void ImpairedLink::SetRecorder(Recorder recorder) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->recorder = std::move(recorder);
}

ImpairedLink::Counts ImpairedLink::GetCounts() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->counts;
}

}  // namespace testing_support
