#pragma once

#include <cstdint>

#include "platform/threads/Event.h"
#include "platform/threads/SharedSlot.h"

// The frame timer: a 62 ms periodic timer whose callback pulses
// DrawScreenEvent, on which the drawing thread waits for each frame, at
// most once every 59 ms.

inline constexpr uint32_t kDrawTimerPeriodMs = 62;
inline constexpr uint32_t kDrawPulseSpacingMs = 59;

// "Draw Screen Event": manual reset, made not set by StartDrawTimer; null
// before and after. The quit routine sets it as it begins, so that the
// drawing thread's wait ends, and closes it.
extern platform::SharedSlot<platform::Event> DrawScreenEvent;

// The timer's callback: pulses DrawScreenEvent when at least 59 ms have
// passed since its last pulse (unsigned difference on the clock in force).
void DrawTimerProc();
// The clock's time of the last pulse (0 before the first).
uint32_t LastDrawPulseMs();

// Makes DrawScreenEvent and starts the timer; registers CloseDrawScreenEvent
// as the quit routine's step. False when the timer could not start.
[[nodiscard]] bool StartDrawTimer();
bool DrawTimerRunning();
// The quit routine's step: stops the timer first, so that it never pulses a
// closed event, then closes the event and forgets it.
void CloseDrawScreenEvent();
