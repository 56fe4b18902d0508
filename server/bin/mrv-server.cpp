// mrv-server [--address A.B.C.D] [--port N]: the stand-in game server. Runs
// until interrupted (SIGINT or SIGTERM) and logs what it receives.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/sockets/SocketAddress.h"
#include "server/GameServer.h"

namespace {

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--address A.B.C.D] [--port N]\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--address" || arg == "--port") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--address") {
        if (!platform::ParseDottedAddress(value)) return Usage(argv[0]);
        options.address = value;
      } else {
        char* end = nullptr;
        const long port = std::strtol(value.c_str(), &end, 10);
        if (!end || *end || port < 0 || port > 65535) return Usage(argv[0]);
        options.port = static_cast<uint16_t>(port);
      }
    } else {
      return Usage(argv[0]);
    }
  }

  // The transport's threads inherit the mask, so only sigwait sees the signals.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  GameServer server(options);
  std::mutex out;
  server.SetLogSink([&out](const std::string& line) {
    std::lock_guard<std::mutex> lock(out);
    std::printf("mrv-server: %s\n", line.c_str());
    std::fflush(stdout);
  });
  if (!server.Start()) {
    std::fprintf(stderr, "mrv-server: cannot bind %s:%u\n", options.address.c_str(), options.port);
    return 1;
  }
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
