#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An IPv4 socket address, laid out as the 16 bytes of a sockaddr_in but with
// the port and address in host order (127.0.0.1 is 0x7F000001).
struct SocketAddress {
  uint16_t family = 2;  // AF_INET
  uint16_t port = 0;
  uint32_t address = 0;
  uint8_t zero[8] = {};

  SocketAddress() = default;
  SocketAddress(uint32_t ipv4, uint16_t portNumber) : port(portNumber), address(ipv4) {}

  friend bool operator==(const SocketAddress& a, const SocketAddress& b) {
    return a.address == b.address && a.port == b.port;
  }
  friend bool operator<(const SocketAddress& a, const SocketAddress& b) {
    return a.address != b.address ? a.address < b.address : a.port < b.port;
  }
  // "a.b.c.d:port".
  std::string ToString() const;
};
static_assert(sizeof(SocketAddress) == 16);

constexpr uint32_t kAnyAddress = 0;
constexpr uint32_t kLoopbackAddress = 0x7F000001u;

// A dotted IPv4 address of exactly four decimal parts 0-255 ("127.0.0.1"), or
// nullopt for anything else (no shortened forms, no 255.255.255.255 by mistake).
std::optional<uint32_t> ParseDottedAddress(std::string_view text);

// The first IPv4 address of a host name, or nullopt when it does not resolve.
std::optional<uint32_t> ResolveHostName(const std::string& name);

}  // namespace platform
