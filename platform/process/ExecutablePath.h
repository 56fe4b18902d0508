#pragma once

#include <string>

namespace platform {

// The host path of the running program's own file; empty when the system
// does not say.
std::string ExecutablePath();

}  // namespace platform
