// The stand-in server's shops, trainers, channels and residents: one file as
// the input gives it, the others the demo's.
#include <cstddef>
#include <cstdint>

#include "fuzz/ServerFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ReadServerFiles(fuzzing::SocietyFiles(), data, size);
  return 0;
}
