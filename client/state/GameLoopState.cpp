/*
 * Holds the game loop's one state and forwards the calls made through WalkingHooks to its walk.
 */
#include "client/state/GameLoopState.h"

#include <string_view>

#include "client/state/WalkingHooks.h"

GameLoopState TheGameLoopState;

namespace {

class GameWalkingHooks : public WalkingHooks {
 public:
  explicit GameWalkingHooks(Walk& walk) : walk_(walk) {}
  void CancelWalk(std::string_view trace) override { walk_.CancelWalk(trace); }
  bool IsWalkDone() override { return walk_.IsWalkDone(); }
  uint16_t GetWalkDirection() override { return walk_.GetWalkDirection(); }
  void ClearPendingActions() override { walk_.ClearPendingActions(); }

 private:
  Walk& walk_;
};

}  // namespace

void InstallGameWalking() {
  // Static, because SetWalkingHooks is given its address: the object must outlive this call.
  static GameWalkingHooks hooks(TheWalk());
  SetWalkingHooks(&hooks);
}
