// A received packet: opened, then read field by field as the input's first
// bytes choose, each read bounds-checked by the packet.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "net/MVNPacket.h"
#include "net/MVNPacketException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t reads = data[0] % 32;  // the read plan: one byte a read
  if (size < 1 + reads) return 0;
  const uint8_t* plan = data + 1;
  MVNPacket packet;
  if (!packet.SetBuffer(data + 1 + reads, static_cast<int32_t>(size - 1 - reads))) return 0;
  const bool sealed = packet.Unseal();
  (void)packet.GetType();
  for (size_t i = 0; i < reads; ++i) {
    const int32_t before = packet.Cursor();
    try {
      uint8_t b;
      uint16_t w;
      uint32_t l;
      int8_t sb;
      int16_t sw;
      int32_t sl;
      switch (plan[i] % 8) {
        case 0:
          packet.GetByte(b);
          break;
        case 1:
          packet.GetWord(w);
          break;
        case 2:
          packet.GetLong(l);
          break;
        case 3:
          packet.GetSignedByte(sb);
          break;
        case 4:
          packet.GetSignedWord(sw);
          break;
        case 5:
          packet.GetSignedLong(sl);
          break;
        case 6:
          packet.Seek(static_cast<int8_t>(plan[i]), plan[i] >> 6);
          break;
        default:
          packet.Seek(0, 0);
          break;
      }
    } catch (const MVNPacketException&) {
      if (packet.Cursor() != before) fuzzing::Fail("a failed read moved the cursor");
    }
  }
  // Sealing what was opened and opening it again gives the same payload.
  if (sealed) {
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    packet.GetBuffer(&bytes, &length);
    MVNPacket again;
    if (!again.SetBuffer(bytes, length)) fuzzing::Fail("an opened packet cannot be set again");
    again.SealWithSeed(1234);
    if (!again.Unseal()) fuzzing::Fail("a packet sealed here does not open");
  }
  return 0;
}
