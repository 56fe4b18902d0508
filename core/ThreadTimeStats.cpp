/*
 * Measures how long threads spend in numbered sections and formats the totals as a text report.
 * BeginSection notes the clock counter in the thread's slot, EndSection adds the elapsed seconds
 * to the section, and Report turns the sums into shares per thread and overall. One mutex guards
 * the slots and the log times. The enabled flag is atomic, so that section calls return without
 * locking while timing is off.
 */
#include "core/ThreadTimeStats.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/time/Clock.h"
#include "platform/time/LocalTime.h"

ThreadTimeStats TheThreadTimeStats;

namespace {

const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};

// `to` must hold kNameLength + 1 bytes. strncpy writes no terminator when the name fills the whole
// length, hence the explicit zero.
void CopyName(char* to, const char* from) {
  std::strncpy(to, from, ThreadTimeStats::kNameLength);
  to[ThreadTimeStats::kNameLength] = 0;
}

// snprintf returns the length the full text would have, even when it was cut. A line of 600
// characters therefore appends the 511 that fit in the buffer.
template <class... Args>
void AppendF(std::string& out, const char* format, Args... args) {
  char line[512];
  const int n = std::snprintf(line, sizeof(line), format, args...);
  if (n > 0) out.append(line, static_cast<size_t>(n) < sizeof(line) ? n : sizeof(line) - 1);
}

}  // namespace

ThreadTimeStats::ThreadTimeStats() {
  frequency_ = platform::TheClock().CounterFrequency();
}

ThreadTimeStats::Slot* ThreadTimeStats::FindSlot(uint32_t threadId) {
  for (Slot& slot : slots_) {
    // Id 0 marks a free slot, so it must not match as a thread.
    if (slot.threadId == threadId && threadId != 0) return &slot;
  }
  return nullptr;
}

const ThreadTimeStats::Slot* ThreadTimeStats::FindSlot(uint32_t threadId) const {
  return const_cast<ThreadTimeStats*>(this)->FindSlot(threadId);
}

// Takes the first free slot and resets it before use; null when none is left or the arguments are
// unusable. The caller must hold mutex_.
ThreadTimeStats::Slot* ThreadTimeStats::Register(uint32_t threadId, const char* name) {
  if (!name || threadId == 0) return nullptr;
  for (Slot& slot : slots_) {
    if (slot.threadId != 0) continue;
    slot = Slot();
    slot.threadId = threadId;
    CopyName(slot.name, name);
    return &slot;
  }
  return nullptr;
}

int ThreadTimeStats::RegisterThread(uint32_t threadId, const char* name) {
  std::lock_guard<std::mutex> guard(mutex_);
  return Register(threadId, name) ? 1 : 0;
}

// Names a section of a thread that already has a slot; returns 0 for an unknown thread, since no
// slot is made here.
int ThreadTimeStats::NameSection(uint32_t threadId, uint32_t n, const char* name) {
  if (n >= kSections || !name) return 0;
  std::lock_guard<std::mutex> guard(mutex_);
  Slot* slot = FindSlot(threadId);
  if (!slot) return 0;
  CopyName(slot->sections[n].name, name);
  return 1;
}

// Restarts the log time but keeps the section totals gathered so far; Clear empties those.
void ThreadTimeStats::Enable() {
  std::lock_guard<std::mutex> guard(mutex_);
  // The clock in force may have changed since construction (tests).
  frequency_ = platform::TheClock().CounterFrequency();
  startMs_ = platform::NowMs();
  enabled_.store(true);
}

void ThreadTimeStats::Disable() {
  std::lock_guard<std::mutex> guard(mutex_);
  stopMs_ = platform::NowMs();
  enabled_.store(false);
}

// Frees every slot, names included. A thread timed afterwards gets a new slot called "Undefined"
// unless it is registered again first.
void ThreadTimeStats::Clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  for (Slot& slot : slots_) slot = Slot();
}

// Returns 0 only for a section number out of range, and only while timing is on.
int ThreadTimeStats::BeginSection(uint32_t threadId, uint32_t n) {
  if (!enabled_.load()) return 1;
  if (n >= kSections) return 0;
  std::lock_guard<std::mutex> guard(mutex_);
  Slot* slot = FindSlot(threadId);
  if (!slot) slot = Register(threadId, "Undefined");
  if (!slot) return 1;  // no room: not timed
  Section& section = slot->sections[n];
  // A second begin without an end restarts the measurement and counts another hit.
  section.start = platform::TheClock().Counter();
  section.running = true;
  ++section.hits;
  return 1;
}

int ThreadTimeStats::EndSection(uint32_t threadId, uint32_t n) {
  if (!enabled_.load()) return 1;
  if (n >= kSections) return 0;
  std::lock_guard<std::mutex> guard(mutex_);
  Slot* slot = FindSlot(threadId);
  if (!slot) return 0;
  Section& section = slot->sections[n];
  // An end without a begin adds nothing, for instance when timing was enabled in the middle of the
  // section.
  if (!section.running) return 1;
  const uint64_t elapsed = platform::TheClock().Counter() - section.start;
  // At a frequency of 1000000, 2500 ticks add 0.0025 seconds. A frequency of 0 is replaced by 1 to
  // avoid dividing by zero.
  section.seconds += static_cast<float>(static_cast<double>(elapsed) /
                                        static_cast<double>(frequency_ ? frequency_ : 1));
  section.running = false;
  section.start = 0;
  return 1;
}

std::string ThreadTimeStats::Report() {
  std::lock_guard<std::mutex> guard(mutex_);
  const platform::LocalTime now = platform::CurrentLocalTime();
  // While timing still runs the log time reaches up to now.
  const uint32_t stop = enabled_.load() ? platform::NowMs() : stopMs_;
  // The unsigned 32-bit difference stays right when the millisecond count wraps: from 4294967000
  // to 704 is 1000 ms, so 1 second.
  const double logSeconds = static_cast<uint32_t>(stop - startMs_) * 0.001;
  std::string out;
  const char* month = now.month >= 1 && now.month <= 12 ? kMonths[now.month - 1] : "";
  AppendF(out, "%s %d %d %d:%02d:%02d (Log Time %0.4f Seconds)  -  Thread Time Statistics\r\n",
          month, now.day, now.year, now.hour, now.minute, now.second, logSeconds);

  // Summed over all slots before any line is printed, as the second percentage needs it. With
  // threads of 3 and 1 seconds, a section of 1.5 seconds in the first shows 50.00% of its thread
  // and 37.50% of all.
  double allTotal = 0;
  for (const Slot& slot : slots_) {
    for (const Section& s : slot.sections) allTotal += s.seconds;
  }
  for (const Slot& slot : slots_) {
    if (slot.threadId == 0) continue;
    double total = 0;
    for (const Section& s : slot.sections) total += s.seconds;
    AppendF(out, "\r\n%-32.32s [ID:%lu]\tTotal: %0.4f seconds\r\n\r\n", slot.name,
            static_cast<unsigned long>(slot.threadId), total);
    for (uint32_t n = 0; n < kSections; ++n) {
      const Section& s = slot.sections[n];
      // Leaves out sections without time, which also keeps both totals above zero for the
      // divisions below.
      if (!(s.seconds > 0)) continue;
      const double seconds = s.seconds;
      AppendF(
          out, "\t%-32.32s [ID:%lu]\t%0.4f seconds [%2.2f%% <> %2.2f%%, %" PRIu64 " -> %0.10f]\r\n",
          s.name, static_cast<unsigned long>(n), seconds, seconds / total * 100.0,
          seconds / allTotal * 100.0, s.hits, s.hits ? seconds / static_cast<double>(s.hits) : 0.0);
    }
  }
  return out;
}

// Returns 0 when the report and its terminator fit, -1 when memory runs out, and otherwise the
// report's length plus 10 as a size to try. A report of 500 characters needs a size of 501; with
// 500 the result is 510 and the buffer stays untouched.
int ThreadTimeStats::WriteReport(char* buffer, uint16_t size) {
  std::string report;
  try {
    report = Report();
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (!buffer || report.size() >= size) return static_cast<int>(report.size()) + 10;
  std::memcpy(buffer, report.data(), report.size());
  buffer[report.size()] = 0;
  return 0;
}

// The returned string is built before the guard unlocks, so the name cannot change while it is
// copied. An unknown thread gives an empty string.
std::string ThreadTimeStats::ThreadName(uint32_t threadId) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const Slot* slot = FindSlot(threadId);
  return slot ? slot->name : "";
}

std::string ThreadTimeStats::SectionName(uint32_t threadId, uint32_t n) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const Slot* slot = FindSlot(threadId);
  return slot && n < kSections ? slot->sections[n].name : "";
}

double ThreadTimeStats::SectionSeconds(uint32_t threadId, uint32_t n) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const Slot* slot = FindSlot(threadId);
  // 0 stands both for an unknown thread or section and for one without measured time.
  return slot && n < kSections ? slot->sections[n].seconds : 0.0;
}

uint64_t ThreadTimeStats::SectionHits(uint32_t threadId, uint32_t n) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const Slot* slot = FindSlot(threadId);
  return slot && n < kSections ? slot->sections[n].hits : 0;
}
