// A received packet given to one reader of the packet catalogue, picked by the
// input's first byte: it refuses the rest or gives a record, and a record
// built again reads back the same.
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "fuzz/FuzzSupport.h"
#include "fuzz/PacketCatalogue.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"

namespace {

template <class Packet>
void ReadAndRebuild(MVNPacket& packet) {
  Packet record;
  try {
    record = ReadPacket<Packet>(packet);
  } catch (const MVNPacketException&) {
    return;
  }
  MVNPacket again = BuildPacket(record);
  try {
    if (!(ReadPacket<Packet>(again) == record)) fuzzing::Fail("a rebuilt record reads otherwise");
  } catch (const MVNPacketException&) {
    fuzzing::Fail("a rebuilt record does not read back");
  }
}

using Reader = void (*)(MVNPacket&);

template <class... Packets>
constexpr std::array<Reader, sizeof...(Packets)> ReadersOf(std::tuple<Packets...>*) {
  return {&ReadAndRebuild<Packets>...};
}

constexpr auto kReaders = ReadersOf(static_cast<fuzzing::CatalogueRecords*>(nullptr));

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The payload as received: the seal header is not the readers' business.
  MVNPacket packet;
  for (size_t i = 1; i < size; ++i) packet.AddByte(data[i]);
  kReaders[data[0] % kReaders.size()](packet);
  return 0;
}
