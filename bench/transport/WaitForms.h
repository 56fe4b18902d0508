#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace transport_bench {

// The CPU the calling thread spends per call of `wait`, over `calls` calls.
double ThreadCpuPerCallUs(int calls, const std::function<void()>& wait);

struct WaitFormCost {
  std::string form;
  double cpuUs = 0;   // of the waiting thread, per wake-up
  double lateUs = 0;  // past the time asked for, on average
};

// One timed wake-up of `pauseMs` through each way of waiting the system offers,
// ENet's service wait among them, and the same wait while a thread of this
// process keeps the CPU awake: what a wake-up costs, and what it is spent on.
std::vector<WaitFormCost> MeasureTimedWaitForms(uint32_t pauseMs, int wakes);

}  // namespace transport_bench
