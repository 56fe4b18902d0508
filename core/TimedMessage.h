#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A message shown for a while over the game view (colour: COLORREF). The
// client's timed-message list installs itself as the sink; until it does,
// messages go nowhere. Any thread may show one.
using TimedMessageSink =
    std::function<void(const std::string& text, uint32_t color, uint32_t durationMs)>;

void SetTimedMessageSink(TimedMessageSink sink);
void ShowTimedMessage(const std::string& text, uint32_t color, uint32_t durationMs);
