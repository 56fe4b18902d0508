#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/sockets/DatagramSocket.h"

namespace testing_support {

// What a link does to the datagrams of one direction; each is a probability
// from 0 to 1, rolled per datagram from the link's seeded generator.
struct Impairment {
  double loss = 0;       // the datagram vanishes
  double duplicate = 0;  // it arrives twice
  double reorder = 0;    // it is held back behind the next 1 to 3 datagrams of its direction
  double truncate = 0;   // it arrives cut to a shorter length
  uint32_t delayMs = 0;  // each copy arrives after a random 0 to delayMs of the clock in force
};

// An in-process network for tests: sockets bound on it reach each other by
// address and port (every address is the local host), through impairments set
// for all datagrams or for those sent towards one address. The same seed and
// the same order of sends give the same fate to every datagram.
class ImpairedLink final : public platform::Network {
 public:
  struct Counts {
    uint64_t sent = 0, lost = 0, duplicated = 0, reordered = 0, truncated = 0, delivered = 0;
  };

  // The fate of one datagram sent on the link, decided as it is sent.
  struct Fate {
    platform::SocketAddress from, to;
    const uint8_t* bytes;  // as sent
    size_t size;
    int copies;  // that arrive (or will, once their delay has passed): 0 when lost
    bool truncated;
  };
  // Called for every datagram sent, under the link's lock: it must not use the link.
  using Recorder = std::function<void(const Fate& fate)>;

  explicit ImpairedLink(uint32_t seed = 1);
  ~ImpairedLink() override;
  ImpairedLink(const ImpairedLink&) = delete;
  ImpairedLink& operator=(const ImpairedLink&) = delete;

  std::unique_ptr<platform::DatagramSocket> OpenDatagramSocket() override;

  // For every direction without its own setting.
  void SetImpairment(const Impairment& impairment);
  // For the datagrams sent to `toward` (address and port).
  void SetImpairment(const platform::SocketAddress& toward, const Impairment& impairment);

  // Datagrams waiting in sockets or held back for reordering.
  size_t InFlight() const;
  // Datagrams that arrived and wait in a socket to be received, or that its
  // reader still holds (the last one received, until it asks for the next).
  size_t Queued() const;
  // Of them, those waiting in the socket bound to `port`.
  size_t QueuedAt(uint16_t port) const;
  // Lets every held-back or delayed datagram arrive now.
  void ReleaseHeld();
  void SetRecorder(Recorder recorder);
  Counts GetCounts() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace testing_support
