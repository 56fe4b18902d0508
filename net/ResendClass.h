#pragma once

#include <cstdint>

// How reliably a packet type is sent: resends and their interval. Retries 0
// means sent once, without an acknowledgement asked for.
struct ResendClass {
  int32_t retries;
  int32_t intervalMs;

  static constexpr ResendClass Fast() { return {14, 500}; }
  static constexpr ResendClass Medium() { return {7, 1000}; }
  static constexpr ResendClass Login() { return {10, 2000}; }
  static constexpr ResendClass Once() { return {0, 0}; }

  // How long after its first send a reliable datagram may still come again:
  // the login class's ten resends 2 s apart, each found due up to a resend
  // round (125 ms) late, and room for the way there.
  static constexpr uint32_t kResendWindowMs = 30000;

  // The class of a packet type, the same table as the server's.
  static ResendClass ForType(uint16_t type);

  friend bool operator==(const ResendClass& a, const ResendClass& b) {
    return a.retries == b.retries && a.intervalMs == b.intervalMs;
  }
};
