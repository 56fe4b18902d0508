#include "platform/process/FreeMemory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  // glibc keeps freed pages of every thread's heap for reuse, even when
  // none of them holds a live block.
  malloc_trim(0);
#endif
}

}  // namespace platform
