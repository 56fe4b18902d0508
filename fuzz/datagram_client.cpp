// Datagrams from the server as the client's transport receives them.
#include "fuzz/DatagramReceiver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FeedDatagrams(data, size, false);
  return 0;
}
