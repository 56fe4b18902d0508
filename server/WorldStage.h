#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/PacketFields.h"
#include "platform/sockets/SocketAddress.h"
#include "server/WorldObjects.h"
#include "server/WorldPlayers.h"

struct CharacterRecord;
struct PeerState;

// What the world's parts (the rooms of the characters' entry, movement and
// belongings, the fights, speech, the characters the server plays, the
// objects and the items on the ground) ask of the world, beyond what its
// people ask: who stands where and what lies within reach, sending to one
// client or to those in range, the once-a-peer refusal, the characters in
// play and their records, the clock and the seeded draw.
//
// Every call comes under the world's lock. What a call hands out (a walker,
// a creature, a standing object) is the world's, good while the lock is held
// and the object stays in the world.
class WorldStage : public WorldPlayers {
 public:
  ~WorldStage() override;

  // Who stands where.
  // The walker a known, logged-in peer plays; null for none.
  virtual server_world::Walker* WalkerOf(const PeerState& peer) = 0;
  // A walker, a listed creature or a standing object by its id, in the
  // walker's world within `range` tiles of it.
  virtual std::optional<server_world::Located> Reach(const server_world::Walker& w, uint32_t id,
                                                     int range) = 0;
  // A walker, a living creature, a figure or a blocking object stands there.
  virtual bool Held(const server_world::Place& place) const = 0;
  virtual void EachWalker(const std::function<void(server_world::Walker&)>& visit) = 0;
  virtual std::span<server_world::Creature> Creatures() = 0;
  // Calls look(place, record) for every object but the walker `except`.
  using Look = std::function<void(const server_world::Place&, const ObjectRecord&)>;
  virtual void EachObject(uint32_t except, const Look& look) = 0;
  // The standing object with the id; null for none.
  virtual server_world::Standing* StandingOf(uint32_t id) = 0;
  // Stands an object with its id, told to no client.
  virtual void PutStanding(server_world::Standing standing) = 0;
  // Takes a standing object away, the clients that saw it told.
  virtual void RemoveStanding(uint32_t id) = 0;

  // What the clients see.
  // An object stands at `place` now: the other clients that asked for their
  // objects see it move, come into their range or leave it.
  virtual void Moved(const server_world::Place& place, const ObjectRecord& object) = 0;
  // Gone for the clients that saw it.
  virtual void Vanished(uint32_t id) = 0;
  // The packet is sealed for one client: build one for each.
  virtual void SendPacket(const platform::SocketAddress& to, MVNPacket& packet) = 0;

  template <class Record>
  void Send(const platform::SocketAddress& to, const Record& record) {
    MVNPacket packet = BuildPacket(record);
    SendPacket(to, packet);
  }
  // To every client that asked for its objects within kViewRange of `at`.
  template <class Record>
  void SendInRange(const server_world::Place& at, const Record& record) {
    EachWalker([&](server_world::Walker& w) {
      if (w.ready && server_world::InRange(at, w.place)) Send(w.peer, record);
    });
  }
  // To every client that was told of the object.
  template <class Record>
  void SendToViewersOf(uint32_t id, const Record& record) {
    EachWalker([&](server_world::Walker& w) {
      if (w.inView.count(id) != 0) Send(w.peer, record);
    });
  }

  // The characters in play.
  // The character's name a known, logged-in peer plays.
  virtual std::optional<std::string> Playing(const PeerState& peer) = 0;
  virtual std::optional<std::string> Playing(const platform::SocketAddress& peer) = 0;
  // Stands the peer's character in the world where its record says, seen by
  // the clients in range and known to the world's people.
  virtual void AddWalker(const platform::SocketAddress& peer, const CharacterRecord& c) = 0;
  // Takes a walker out of the world, the clients that saw it told.
  virtual void RemoveWalker(const platform::SocketAddress& peer) = 0;
  // A walker's hit points changed: 33 to its client, and its group told.
  virtual void TellHitPoints(const server_world::Walker& w, uint32_t hitPoints,
                             uint32_t maxHitPoints) = 0;
  // The character's death: 47 now, and the world's death time later the menu.
  virtual void Die(server_world::Walker& w) = 0;
  // Writes where the walker stands, and `more`, into its character's record.
  virtual void StoreWalker(const server_world::Walker& w,
                           const std::function<void(CharacterRecord&)>& more = {}) = 0;

  // The server's log, and the line for a peer's packet that names what is
  // not there for it: once a peer and packet type.
  virtual void Log(const std::string& line) = 0;
  virtual void RefuseOnce(const PeerState& peer, uint16_t type, const std::string& why) = 0;

  // The world's time of day; its milliseconds are GameMs.
  virtual GameTime Now() = 0;
  // low to high from the world's seeded generator.
  virtual uint32_t Draw(uint32_t low, uint32_t high) = 0;
};
