#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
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
  // The reaction of a part's receive function; what it answers is its own.
  template <class Record, class Part, class Receive>
  void React(Part& part, Receive receive) {
    React<Record>([&part, receive](PeerState& peer, const Record& record) {
      (void)(part.*receive)(peer, record);
    });
  }
  // Two parts in turn: the record goes on to `then` unless `first` answers
  // that it took it (true); a receive function that answers nothing keeps
  // it from no one.
  template <class Record, class First, class Receive, class Then, class ThenReceive>
  void React(First& first, Receive receive, Then& then, ThenReceive thenReceive) {
    React<Record>([&first, receive, &then, thenReceive](PeerState& peer, const Record& record) {
      if constexpr (std::is_void_v<decltype((first.*receive)(peer, record))>) {
        (first.*receive)(peer, record);
      } else if ((first.*receive)(peer, record)) {
        return;
      }
      (void)(then.*thenReceive)(peer, record);
    });
  }

 protected:
  ~Reactions() = default;

 private:
  // Replaces the handler of the type with one that runs `handler` under the
  // world's lock.
  virtual void SetHandler(uint16_t type, std::function<void(PeerState&, MVNPacket&)> handler) = 0;
};
