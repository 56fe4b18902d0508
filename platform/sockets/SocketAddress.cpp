/*
 * Converts IPv4 addresses between host-order numbers and dotted text, high byte first.
 */
#include "platform/sockets/SocketAddress.h"

namespace platform {

std::string SocketAddress::ToString() const {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF) + ":" +
         std::to_string(port);
}

std::optional<uint32_t> ParseDottedAddress(std::string_view text) {
  uint32_t result = 0;
  int parts = 0;
  size_t i = 0;
  while (parts < 4) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    uint32_t part = 0;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      part = part * 10 + static_cast<uint32_t>(text[i] - '0');
      // Checked at each digit, so part can't overflow: "256" fails on its third digit, "0001" on
      // its fourth.
      if (++digits > 3 || part > 255) return std::nullopt;
      ++i;
    }
    result = (result << 8) | part;
    ++parts;
    if (parts < 4) {
      if (i >= text.size() || text[i] != '.') return std::nullopt;
      ++i;
    }
  }
  if (i != text.size()) return std::nullopt;
  return result;
}

}  // namespace platform
