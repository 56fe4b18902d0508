/*
 * Holds a pointer to the installed network and falls back to the system's while it is null.
 */
#include "platform/sockets/DatagramSocket.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<Network*> g_network{nullptr};
}  // namespace

Network& TheNetwork() {
  Network* network = g_network.load();
  return network ? *network : SystemNetwork();
}

void SetNetwork(Network* network) {
  g_network.store(network);
}

}  // namespace platform
