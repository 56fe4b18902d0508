#pragma once

#include <cstdint>
#include <string_view>

// The packet handlers' one way to the walking state (the walk towards a
// target and the actions waiting for its end). This default walks nowhere:
// a cancel does nothing, every walk is done and its direction is 0. The
// walking installs its own.
class WalkingHooks {
 public:
  virtual ~WalkingHooks() = default;

  // Ends the walk; the text goes to the debugger output.
  virtual void CancelWalk(std::string_view /*trace*/) {}
  virtual bool IsWalkDone() { return true; }
  // 0 (none) or the keypad direction 1 to 8 of the next step.
  virtual uint16_t GetWalkDirection() { return 0; }
  // Clears the attack, use and action waiting for the walk's end, and the
  // walk towards an object.
  virtual void ClearPendingActions() {}
};

// The walking in force; null installs the default again. The installed
// object must outlive its use.
WalkingHooks& TheWalkingHooks();
void SetWalkingHooks(WalkingHooks* hooks);
