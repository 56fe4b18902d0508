#include "client/loop/TimedMessageList.h"

#include <limits>
#include <memory>

#include "core/ScopedLock.h"
#include "core/TimedMessage.h"
#include "graphics/text/TextFont.h"
#include "platform/time/Clock.h"
#include "ui/GameArt.h"

TimedMessageList TheTimedMessageList;

namespace {

// Installs the list as ShowTimedMessage's sink from the start, and takes it
// away again before the list goes at exit.
struct SinkInstaller {
  SinkInstaller() {
    SetTimedMessageSink([](const std::string& text, uint32_t colour, uint32_t durationMs) {
      TheTimedMessageList.Post(text, colour, durationMs);
    });
  }
  ~SinkInstaller() { SetTimedMessageSink(nullptr); }
};
const SinkInstaller g_sinkInstaller;

}  // namespace

TimedMessageList::~TimedMessageList() {
  Clear();
}

void TimedMessageList::Post(const std::string& text, uint32_t colour, uint32_t durationMs) {
  const ScopedLock<TimedMessageList> hold(*this);
  auto message = std::make_unique<TimedMessage>();
  message->lines.SetBreakMarkerEnabled(0);
  message->lines.Append(text);
  TextFont* font = GameTextFont;
  if (font && font->IsCreated())
    message->lines.WrapToWidth(kWrapWidth, *font);
  else
    message->lines.WrapToChars(std::numeric_limits<int>::max());
  message->expiry = platform::NowMs() + durationMs;
  message->colour = colour;
  list_.AddTail(message.release());
}

bool TimedMessageList::IsExpired(const TimedMessage& message, uint32_t nowMs) {
  // Read signed, the difference is right across the clock's wrap; an expiry
  // still ahead gives a negative one.
  return static_cast<int32_t>(nowMs - message.expiry) > static_cast<int32_t>(kLingerMs);
}

void TimedMessageList::RemoveExpired(uint32_t nowMs) {
  const ScopedLock<TimedMessageList> hold(*this);
  list_.First();
  while (list_.Next())
    if (IsExpired(*list_.Current(), nowMs)) list_.DeleteCurrent();
}

void TimedMessageList::Clear() {
  const ScopedLock<TimedMessageList> hold(*this);
  list_.First();
  while (list_.Next()) list_.DeleteCurrent();
}
