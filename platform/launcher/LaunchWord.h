#pragma once

#include <string_view>

namespace platform {

// The word the launcher passes as the whole command line when it starts the
// client: a deployment setting shared with the launcher (the build's
// MRV_LAUNCH_WORD, "RunMorvane" unless set).
std::string_view LaunchWord();

}  // namespace platform
