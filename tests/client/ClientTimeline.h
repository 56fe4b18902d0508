#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "client/cases/PacketDispatcher.h"
#include "client/loop/NetworkReceive.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace testing_support {

// What a running client sends and receives, in the order it happens: each
// packet it gives the connection, and each server packet as the game's
// dispatcher takes it, with the player's tile once that packet is applied.
// Attached once the game has set up its dispatcher (after the screens).
class ClientTimeline {
 public:
  struct Entry {
    bool sent = false;
    std::vector<uint8_t> payload;  // type first
    uint16_t type = 0;
    int32_t ownX = 0;  // received: where the player stands once it is applied
    int32_t ownY = 0;
  };

  static ClientTimeline& Instance() {
    static ClientTimeline timeline;
    return timeline;
  }

  void Attach() {
    TheServerConnection.SetSendWatch([this](const MVNPacket& packet) { Add(true, packet); });
    SetPacketDispatcher(&Dispatch);
  }
  void Detach() {
    TheServerConnection.SetSendWatch(nullptr);
    SetPacketDispatcher(&HandlePacket);
  }
  size_t Size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
  }
  std::vector<Entry> Since(size_t from) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (from >= entries_.size()) return {};
    return {entries_.begin() + static_cast<std::ptrdiff_t>(from), entries_.end()};
  }

 private:
  size_t Add(bool sent, const MVNPacket& packet) {
    Entry e;
    e.sent = sent;
    const std::vector<uint8_t>& data = packet.Data();
    if (data.size() > MVNPacket::kHeaderSize)
      e.payload.assign(data.begin() + MVNPacket::kHeaderSize, data.end());
    e.type = packet.GetType();
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(std::move(e));
    return entries_.size() - 1;
  }
  // Entered as it arrives, so that what the client sends while the packet
  // is applied comes after it.
  static void Dispatch(MVNPacket& packet) {
    ClientTimeline& t = Instance();
    const size_t at = t.Add(false, packet);
    HandlePacket(packet);
    TheVisualObjectList.Lock(0);
    const int32_t x = ThePlayer.x, y = ThePlayer.y;
    TheVisualObjectList.Unlock(0);
    std::lock_guard<std::mutex> lock(t.mutex_);
    t.entries_[at].ownX = x;
    t.entries_[at].ownY = y;
  }

  std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace testing_support
