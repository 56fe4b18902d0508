#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Runs `words` (the program's path first) to its end; returns its exit
// code, -signal when a signal ended it, or a code below -999 when it could
// not be started or waited for.
int RunToEnd(const std::vector<std::string>& words);

}  // namespace testing_support
