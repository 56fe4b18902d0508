// A received packet offered to every reader of the packet catalogue: each one
// refuses it or gives a record, and a record built again reads back the same.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "fuzz/FuzzSupport.h"
#include "net/BoxListPackets.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/LoginPackets.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"

namespace {

template <class Packet>
void ReadAndRebuild(MVNPacket& packet) {
  Packet record;
  try {
    record = ReadPacket<Packet>(packet);
  } catch (MVNPacketException* e) {
    delete e;
    return;
  }
  MVNPacket again = BuildPacket(record);
  try {
    if (!(ReadPacket<Packet>(again) == record)) fuzzing::Fail("a rebuilt record reads otherwise");
  } catch (MVNPacketException* e) {
    delete e;
    fuzzing::Fail("a rebuilt record does not read back");
  }
}

template <class... Packets>
void ReadWithEach(MVNPacket& packet, std::tuple<Packets...>*) {
  (ReadAndRebuild<Packets>(packet), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The payload as received: the seal header is not the readers' business.
  MVNPacket packet;
  for (size_t i = 0; i < size; ++i) packet.AddByte(data[i]);
  ReadWithEach(packet, static_cast<client_packets::All*>(nullptr));
  ReadWithEach(packet, static_cast<login_packets::All*>(nullptr));
  ReadWithEach(packet, static_cast<game_packets::All*>(nullptr));
  ReadWithEach(packet, static_cast<game_packets::BoxLists*>(nullptr));
  return 0;
}
