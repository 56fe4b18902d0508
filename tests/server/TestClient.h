#pragma once

#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/ServerConnection.h"
#include "platform/sockets/SocketAddress.h"
#include "server/GameServer.h"

namespace testing_support {

// The server's log lines, kept as they come.
struct ServerLog {
  std::mutex mutex;
  std::vector<std::string> lines;

  void Attach(GameServer& server) {
    server.SetLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex);
      lines.push_back(line);
    });
  }
  bool LastHas(const std::string& part) {
    std::lock_guard<std::mutex> lock(mutex);
    return !lines.empty() && lines.back().find(part) != std::string::npos;
  }
  std::string All() {
    std::lock_guard<std::mutex> lock(mutex);
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
  }
};

// A client connection on loopback that keeps every packet it receives, opened.
struct TestClient {
  std::mutex mutex;
  std::vector<MVNPacket> received;
  ServerConnection connection;  // last: its threads end before what they fill goes

  bool Connect(uint16_t port) {
    connection.SetHost("127.0.0.1");
    connection.SetPort(port);
    return connection.Connect(
        [this](platform::SocketAddress, const uint8_t* bytes, int32_t length) {
          MVNPacket p;
          if (!p.SetBuffer(bytes, length)) return;
          (void)p.Unseal();  // the tests look at what came, sum or not
          std::lock_guard<std::mutex> lock(mutex);
          received.push_back(p);
        });
  }
  std::vector<MVNPacket> Of(uint16_t type) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<MVNPacket> out;
    for (const MVNPacket& p : received)
      if (p.GetType() == type) out.push_back(p);
    return out;
  }
  size_t Count(uint16_t type) { return Of(type).size(); }
  // A packet of the type alone.
  void Send(uint16_t type) {
    MVNPacket p;
    p.AddWord(type);
    connection.SendPacket(p);
  }
  template <class Record>
  requires(!std::is_integral_v<Record>) void Send(const Record& record) {
    MVNPacket p = BuildPacket(record);
    connection.SendPacket(p);
  }
  // Its address as the server sees it.
  platform::SocketAddress Address() {
    return platform::SocketAddress(platform::kLoopbackAddress,
                                   connection.Transport()->LocalAddress().port);
  }
};

}  // namespace testing_support
