#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "net/MVNPacket.h"
#include "net/PacketCodec.h"

struct PeerState;

// Where the game gives the server its handlers, one form for every packet:
// the record is read once, then the reaction runs under the world's lock. A
// record of a range of types (a step's eight directions) reacts to each.
class Reactions {
 public:
  template <class Record>
  void React(std::function<void(PeerState&, const Record&)> react) {
    auto handler = [react = std::move(react)](PeerState& peer, MVNPacket& packet) {
      react(peer, ReadPacket<Record>(packet));
    };
    if constexpr (requires { Record::kFirstType; }) {
      for (uint16_t type = Record::kFirstType; type <= Record::kLastType; ++type)
        SetHandler(type, handler);
    } else {
      SetHandler(Record::kType, std::move(handler));
    }
  }
  // The reaction of a part's receive function.
  template <class Record, class Part>
  void React(Part& part, void (Part::*receive)(PeerState&, const Record&)) {
    React<Record>(
        [&part, receive](PeerState& peer, const Record& record) { (part.*receive)(peer, record); });
  }

 protected:
  ~Reactions() = default;

 private:
  // Replaces the handler of the type with one that runs `handler` under the
  // world's lock.
  virtual void SetHandler(uint16_t type, std::function<void(PeerState&, MVNPacket&)> handler) = 0;
};
