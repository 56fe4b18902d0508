#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// Time spent by named threads in numbered code sections, measured with the
// clock's high-resolution counter while timing is enabled, and a text report
// of the totals. With timing off (the client never turns it on) the section
// calls return at once and only thread registration has an effect.
class ThreadTimeStats {
 public:
  static constexpr int kThreads = 10;
  static constexpr uint32_t kSections = 200;
  static constexpr size_t kNameLength = 31;

  ThreadTimeStats();
  virtual ~ThreadTimeStats() = default;
  ThreadTimeStats(const ThreadTimeStats&) = delete;
  ThreadTimeStats& operator=(const ThreadTimeStats&) = delete;

  // 1 done, 0 refused. The first free slot is taken; the id is not checked
  // for being registered already. Refused for a null name, id 0 or no slot.
  int RegisterThread(uint32_t threadId, const char* name);
  // Names section n (below 200) of a registered thread.
  int NameSection(uint32_t threadId, uint32_t n, const char* name);
  void Enable();
  void Disable();
  // Forgets every thread and its sections: the table has room for new ones.
  void Clear();
  bool IsEnabled() const { return enabled_.load(); }
  int BeginSection(uint32_t threadId, uint32_t n);
  int EndSection(uint32_t threadId, uint32_t n);
  // 0 when the report fit and was copied (terminated); otherwise nothing is
  // copied and the result is the report's length + 10.
  int WriteReport(char* buffer, uint16_t size);
  std::string Report();

  // What a slot holds, for tests and tools; empty or 0 when unknown.
  std::string ThreadName(uint32_t threadId) const;
  std::string SectionName(uint32_t threadId, uint32_t n) const;
  double SectionSeconds(uint32_t threadId, uint32_t n) const;
  uint64_t SectionHits(uint32_t threadId, uint32_t n) const;

 private:
  struct Section {
    uint64_t start = 0;
    bool running = false;
    float seconds = 0;
    char name[kNameLength + 1] = {};
    uint64_t hits = 0;
  };
  struct Slot {
    uint32_t threadId = 0;
    char name[kNameLength + 1] = {};
    std::array<Section, kSections> sections;
  };
  // With mutex_ held.
  Slot* FindSlot(uint32_t threadId);
  const Slot* FindSlot(uint32_t threadId) const;
  Slot* Register(uint32_t threadId, const char* name);

  mutable std::mutex mutex_;
  std::atomic<bool> enabled_{false};
  uint32_t startMs_ = 0;
  uint32_t stopMs_ = 0;
  uint64_t frequency_ = 1;
  std::array<Slot, kThreads> slots_;
};

extern ThreadTimeStats TheThreadTimeStats;
