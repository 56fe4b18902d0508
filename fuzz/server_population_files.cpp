// The stand-in server's creatures, characters and spells: one file as the
// input gives it, the others the demo's.
#include <cstddef>
#include <cstdint>

#include "fuzz/ServerFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ReadServerFiles(fuzzing::PopulationFiles(), data, size);
  return 0;
}
