#include "tests/support/Flood.h"

#include <cstdio>
#include <string>

namespace testing_support {

Flooder::Flooder(uint32_t seed)
    : socket_(platform::SystemNetwork().OpenDatagramSocket()), random_(seed) {
  // A socket that does not bind sends nothing.
  if (socket_ && socket_->Bind(platform::kLoopbackAddress, 0) != platform::socket_error::kOk)
    socket_.reset();
}

void Flooder::Send(const platform::SocketAddress& target, int count) {
  if (!socket_) return;
  uint8_t bytes[1024];
  for (int i = 0; i < count; ++i, ++sent_) {
    const size_t size = 1 + random_() % 1024;
    for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(random_());
    if (sent_ % 2 && size >= 12) bytes[1] &= 0x07;
    (void)socket_->SendTo(target, bytes, size);  // a flood takes no note of what is lost
  }
}

size_t ResidentBytes(int pid) {
  const std::string path = pid ? "/proc/" + std::to_string(pid) + "/statm" : "/proc/self/statm";
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<size_t>(resident) * 4096;
}

std::unique_ptr<platform::DatagramSocket> FreshPorts::Open() {
  // The system picks a free port; one of ours it gives again is passed over.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    auto socket = network_.OpenDatagramSocket();
    if (!socket || socket->Bind(platform::kLoopbackAddress, 0) != 0) return nullptr;
    if (used_.insert(socket->LocalAddress().port).second) return socket;
  }
  return nullptr;
}

bool FreshPorts::SendOnce(const platform::SocketAddress& target, const uint8_t* bytes,
                          size_t size) {
  auto socket = Open();
  return socket && socket->SendTo(target, bytes, size) == 0;
}

}  // namespace testing_support
