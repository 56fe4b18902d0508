/*
 * Converts the 32-byte sprite header between its stored bytes and typed fields; both directions
 * walk the one Layout list, so they agree on every offset.
 */
#include "graphics/SpriteHeader.h"

#include <algorithm>
#include <type_traits>

#include "core/LittleEndian.h"

SpriteHeader SpriteHeader::Parse(const uint8_t* data) {
  SpriteHeader h;
  std::copy(data, data + kSize, h.bytes.begin());
  Layout(h, [data](size_t at, auto& value) {
    using T = std::remove_reference_t<decltype(value)>;
    if constexpr (sizeof(T) == 1)
      value = static_cast<T>(data[at]);
    else if constexpr (sizeof(T) == 2)
      value = static_cast<T>(ReadLe16(data + at));
    else
      value = static_cast<T>(ReadLe32(data + at));
  });
  return h;
}

std::array<uint8_t, SpriteHeader::kSize> SpriteHeader::Bytes() const {
  std::array<uint8_t, kSize> out = bytes;
  Layout(*this, [&out](size_t at, const auto& value) {
    // Shifts the unsigned bit pattern, so a negative offset survives: -2 becomes 0xFFFE and is
    // stored as FE FF.
    const auto v = static_cast<std::make_unsigned_t<std::remove_cvref_t<decltype(value)>>>(value);
    for (size_t i = 0; i < sizeof v; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  });
  return out;
}
