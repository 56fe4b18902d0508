/*
 * Measures per-thread processor time between two presses. Sample gathers thread ids in a fixed
 * slot order and reads a time for each; Press keeps one result in before_ and traces its
 * difference from the next, slot by slot.
 */
#include "client/loop/LagSample.h"

#include <string>

#include "audio/CDAudio.h"
#include "client/loop/ThreadCpuTime.h"
#include "client/loop/WindowFlags.h"
#include "core/TraceLog.h"
#include "input/MouseThread.h"
#include "net/CPacketTransport.h"
#include "net/ServerConnection.h"

namespace {

uint32_t IdOf(const std::atomic<platform::Thread*>& handle) {
  const platform::Thread* thread = handle.load();
  return thread ? thread->Id() : 0;
}

}  // namespace

std::array<uint32_t, LagSample::kThreads> LagSample::Sample() {
  // Zero marks a slot without a thread: with no transport, slots 1 to 5 stay 0 and their times
  // read 0.
  std::array<uint32_t, kThreads> ids{};
  ids[0] = CDAudio::ThreadId();
  if (CPacketTransport* transport = TheServerConnection.Transport()) {
    const std::array<uint32_t, 5> net = transport->ThreadIds();
    for (size_t n = 0; n < net.size(); ++n) ids[1 + n] = net[n];
  }
  ids[6] = IdOf(MaintenanceThreadHandle);
  ids[7] = MouseThread::Handle().Id();
  ids[8] = IdOf(DrawingThreadHandle);
  std::array<uint32_t, kThreads> times{};
  for (size_t n = 0; n < kThreads; ++n) times[n] = ids[n] != 0 ? GetThreadCpuTime(ids[n]) : 0;
  return times;
}

void LagSample::Press() {
  const std::array<uint32_t, kThreads> now = Sample();
  if (!sampled_) {
    before_ = now;
    sampled_ = true;
    return;
  }
  sampled_ = false;
  std::string line = "LAG = ";
  // Unsigned subtraction survives one counter wrap: 0xFFFFFFF0 before and 0x10 now give 32.
  for (size_t n = 0; n < kThreads; ++n)
    line += (n ? ", " : "") + std::to_string(static_cast<uint32_t>(now[n] - before_[n]));
  TheTraceLog << line << "\r\n";
}
