/*
 * Hands out the word the build compiles in; without it compilation stops.
 */
#include "platform/launcher/LaunchWord.h"

#ifndef MRV_LAUNCH_WORD
#error "MRV_LAUNCH_WORD is set by the build (platform/CMakeLists.txt)"
#endif

namespace platform {

std::string_view LaunchWord() {
  return MRV_LAUNCH_WORD;
}

}  // namespace platform
