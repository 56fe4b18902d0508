// Datagrams from any sender as the server's transport receives them.
#include "fuzz/DatagramReceiver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FeedDatagrams(data, size, true);
  return 0;
}
