#pragma once

#include <cstdio>
#include <cstdlib>
#include <thread>

// The machine's load when a benchmark starts, first on its output: a figure
// taken beside other work reads differently, and its floor runs in the same
// load.
inline void PrintLoadAverage(const char* program) {
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3)
    std::printf("%s: load average at the start %.2f %.2f %.2f on %u processors\n", program, load[0],
                load[1], load[2], std::thread::hardware_concurrency());
  else
    std::printf("%s: load average unknown\n", program);
  std::fflush(stdout);
}
