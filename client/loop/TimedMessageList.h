#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CursorList.h"
#include "graphics/text/TextLines.h"

// A notice over the bottom left of the game view: its text wrapped into lines
// (the "<>" marker is text here), when it expires and its colour (COLORREF).
struct TimedMessage {
  TextLines lines;
  uint32_t expiry = 0;  // the clock's milliseconds
  uint32_t colour = 0;
};

// The notices, oldest at the head, newest at the tail, under the list's own
// lock: every access, posting and drawing, is made inside it. The list owns
// its entries. TheTimedMessageList is the sink of ShowTimedMessage from the
// program's start.
class TimedMessageList {
 public:
  static constexpr int kWrapWidth = 600;
  // An entry stays until more than this has passed since its expiry.
  static constexpr uint32_t kLingerMs = 5000;

  TimedMessageList() = default;
  ~TimedMessageList();
  TimedMessageList(const TimedMessageList&) = delete;
  TimedMessageList& operator=(const TimedMessageList&) = delete;

  // Copies the text into a new entry at the tail, wrapped to kWrapWidth
  // pixels in GameTextFont (one line while there is no such font), expiring
  // at the clock's now plus the duration. The wrap runs inside the lock.
  void Post(const std::string& text, uint32_t colour, uint32_t durationMs);

  // Whether the entry is due to go at `nowMs`: more than kLingerMs after its
  // expiry, by the clock's wrapping difference.
  static bool IsExpired(const TimedMessage& message, uint32_t nowMs);
  // Unlinks and deletes every entry due to go at `nowMs`.
  void RemoveExpired(uint32_t nowMs);
  // Deletes every entry.
  void Clear();

  void Lock() { list_.Lock(); }
  void Unlock() { list_.Unlock(); }
  // The entries, for a caller inside the lock.
  CursorList<TimedMessage>& Entries() { return list_; }

 private:
  CursorList<TimedMessage> list_;
};

extern TimedMessageList TheTimedMessageList;
