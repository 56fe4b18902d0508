#include "net/PacketFields.h"

namespace packet_codec {
namespace {

struct Remap {
  uint16_t wire;
  uint16_t type;
};

// Object types the server sends under other numbers.
constexpr Remap kObjectTypeRemaps[] = {
    {10001, 20043}, {10002, 20039}, {10003, 20044}, {10004, 20042},
    {15001, 25043}, {15002, 25039}, {15003, 25044}, {15004, 25042},
};

// What an added object of type 0 becomes.
constexpr uint16_t kDefaultObjectType = 274;

}  // namespace

uint16_t RemapObjectType(uint16_t wireType, bool zeroIsDefaultObject) {
  if (wireType == 0 && zeroIsDefaultObject) return kDefaultObjectType;
  for (const Remap& r : kObjectTypeRemaps)
    if (r.wire == wireType) return r.type;
  return wireType;
}

}  // namespace packet_codec
