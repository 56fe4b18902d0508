#pragma once

#include <cstdint>

#include "ui/BoxControl.h"
#include "ui/RepeatTimer.h"

// A button that repeats while the mouse button is held: each drag event fires
// the callback at most once an interval.
class TimedControl : public BoxControl {
 public:
  static constexpr uint16_t kDefaultInterval = 100;

  int32_t Attach(BoxControlCallback callback, std::unique_ptr<ControlRecord> record,
                 int32_t assignId) override;
  // Its picture whatever the transparent flag; without one, its fill unless transparent.
  void Draw() override;
  int32_t HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box) override;
  virtual void SetInterval(uint16_t milliseconds) { interval_ = milliseconds; }

 private:
  RepeatTimer repeat_;
  uint16_t interval_ = kDefaultInterval;
};
