// The machine's UDP sockets: POSIX sockets with an eventfd that wakes a
// blocked receive when the socket is closed from another thread.
#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/sockets/DatagramSocket.h"

namespace platform {

namespace {

int ErrorFromErrno(int e) {
  switch (e) {
    case EAFNOSUPPORT:
      return socket_error::kAddressFamily;
    case EADDRINUSE:
      return socket_error::kAddressInUse;
    case EADDRNOTAVAIL:
      return socket_error::kAddressNotAvailable;
    case ENETDOWN:
      return socket_error::kNetworkDown;
    case ENETUNREACH:
      return socket_error::kNetworkUnreachable;
    case ECONNABORTED:
      return socket_error::kConnectionAborted;
    case ECONNRESET:
    case ECONNREFUSED:
      return socket_error::kConnectionReset;
    case ETIMEDOUT:
      return socket_error::kTimedOut;
    case EHOSTUNREACH:
      return socket_error::kHostUnreachable;
    case EMSGSIZE:
      return socket_error::kMessageSize;
    case EBADF:
    case ENOTSOCK:
      return socket_error::kNotSocket;
    case EINTR:
      return socket_error::kInterrupted;
    // EWOULDBLOCK has the same value on Linux, so a case of its own would not compile.
    case EAGAIN:
      return socket_error::kWouldBlock;
    default:
      return socket_error::kOther;
  }
}

// Port and address go to network byte order here and come back in FromNative; the rest of the code
// sees host order.
sockaddr_in ToNative(const SocketAddress& address) {
  sockaddr_in native{};
  native.sin_family = AF_INET;
  native.sin_port = htons(address.port);
  native.sin_addr.s_addr = htonl(address.address);
  return native;
}

SocketAddress FromNative(const sockaddr_in& native) {
  return SocketAddress(ntohl(native.sin_addr.s_addr), ntohs(native.sin_port));
}

// Owns both descriptors and releases them in the destructor, not in Close. Otherwise the system
// could give the same number to another file while a receiver is still using it. Other threads
// must be out of their calls before the object is destroyed.
class PosixUdpSocket final : public DatagramSocket {
 public:
  PosixUdpSocket(int fd, int wake) : fd_(fd), wake_(wake) {}
  ~PosixUdpSocket() override {
    ::close(fd_);
    ::close(wake_);
  }

  int Bind(uint32_t address, uint16_t port) override {
    // The descriptor stays open after Close, so the system would still accept the call; the flag
    // is what refuses it.
    if (closed_) return socket_error::kNotSocket;
    const sockaddr_in native = ToNative(SocketAddress(address, port));
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&native), sizeof native) != 0)
      return ErrorFromErrno(errno);
    return socket_error::kOk;
  }

  SocketAddress LocalAddress() const override {
    sockaddr_in native{};
    socklen_t size = sizeof native;
    // After binding to port 0 this gives the port the system picked. A failure gives a default
    // address, with port 0.
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&native), &size) != 0) return {};
    return FromNative(native);
  }

  int SendTo(const SocketAddress& to, const void* data, size_t size) override {
    if (closed_) return socket_error::kNotSocket;
    const sockaddr_in native = ToNative(to);
    for (;;) {
      const ssize_t sent = ::sendto(fd_, data, size, MSG_NOSIGNAL,
                                    reinterpret_cast<const sockaddr*>(&native), sizeof native);
      // A datagram goes out whole or not at all, so the byte count needs no check.
      if (sent >= 0) return socket_error::kOk;
      if (errno != EINTR) return ErrorFromErrno(errno);
    }
  }

  ReceiveResult ReceiveFrom(void* buffer, size_t capacity, SocketAddress* from,
                            uint32_t waitMs) override {
    ReceiveResult result;
    // Without a time limit the receive blocks in the system, one call a
    // datagram (Close shuts the socket down to end it). With one, a datagram
    // already there is read at once, and the wait (with the close's wake-up
    // beside it) is for when none is.
    const int noWait = waitMs == kWaitForever ? 0 : MSG_DONTWAIT;
    for (bool waited = false;; waited = true) {
      if (closed_) {
        result.error = socket_error::kInterrupted;
        return result;
      }
      sockaddr_in native{};
      socklen_t size = sizeof native;
      // MSG_TRUNC reports the real length, so an oversized datagram is seen as such.
      const ssize_t got = ::recvfrom(fd_, buffer, capacity, MSG_TRUNC | noWait,
                                     reinterpret_cast<sockaddr*>(&native), &size);
      // An empty datagram is legal in UDP and also gives 0, so closed_ has to tell the two apart.
      if (got == 0 && closed_) {
        result.error = socket_error::kInterrupted;  // shut down: it reads as empty
        return result;
      }
      if (got >= 0) {
        if (from) *from = FromNative(native);
        // With a capacity of 512, a 600-byte datagram gives bytes = 512, truncated set and
        // kMessageSize; the other 88 bytes are lost.
        if (static_cast<size_t>(got) > capacity) {
          result.bytes = static_cast<int>(capacity);
          result.truncated = true;
          result.error = socket_error::kMessageSize;
        } else {
          result.bytes = static_cast<int>(got);
        }
        return result;
      }
      if (errno != EINTR && errno != EAGAIN) {
        result.error = ErrorFromErrno(errno);
        return result;
      }
      if (errno == EINTR) continue;
      // A wait of 0 never polls. With a time limit, poll can report data that is gone by the next
      // read, for instance a datagram dropped for a bad checksum; the call then ends instead of
      // waiting the full time again.
      if (waitMs == 0 || (waited && waitMs != kWaitForever)) {
        result.error = socket_error::kWouldBlock;
        return result;
      }
      pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
      const int timeout = waitMs == kWaitForever ? -1 : static_cast<int>(waitMs);
      const int ready = ::poll(fds, 2, timeout);
      if (ready < 0 && errno != EINTR) {
        result.error = ErrorFromErrno(errno);
        return result;
      }
      // wake_ is never read, so once written it stays readable and ends any later poll as well.
      if (closed_ || (fds[1].revents & POLLIN)) {
        result.error = socket_error::kInterrupted;
        return result;
      }
      if (ready == 0) {
        result.error = socket_error::kWouldBlock;
        return result;
      }
    }
  }

  void Close() override {
    // The exchange lets the first caller through and makes repeats harmless. The flag is set
    // before the wake-up, so a receiver that wakes finds it set.
    if (closed_.exchange(true)) return;
    // An eventfd takes writes of exactly 8 bytes. This write ends a poll; the shutdown below ends
    // a receive blocked in recvfrom.
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
    // Ends a blocked receive; on a socket without a peer it wakes the
    // receiver though it reports ENOTCONN.
    ::shutdown(fd_, SHUT_RD);
  }

 private:
  const int fd_;
  const int wake_;
  std::atomic<bool> closed_{false};
};

class PosixNetwork final : public Network {
 public:
  std::unique_ptr<DatagramSocket> OpenDatagramSocket() override {
    // Close-on-exec, here and on the eventfd, keeps the descriptors out of programs the process
    // starts.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // No object owns fd yet, so it has to be closed by hand.
    if (wake < 0) {
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<PosixUdpSocket>(fd, wake);
  }
};

}  // namespace

Network& SystemNetwork() {
  static PosixNetwork network;
  return network;
}

// Blocks while the name is looked up.
std::optional<uint32_t> ResolveHostName(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a socket type, getaddrinfo would list the same address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
  std::optional<uint32_t> result;
  for (addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr) {
      result = ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
      // Leaves the loop and not the function, so the list is still freed.
      break;
    }
  }
  ::freeaddrinfo(found);
  return result;
}

}  // namespace platform
