#pragma once

#include "client/state/GameFlow.h"
#include "client/state/Walk.h"

// What the game loop's threads share about the game: its flow and its walk,
// each with the rule of which of its fields change together. The maintenance
// thread receives it and hands it on to the login screens; the packet
// handlers, the drawing thread and the window's keys reach the one state
// through TheGameFlow() and TheWalk().
class GameLoopState {
 public:
  GameFlow flow;
  Walk walk;

  // Tests: the flow and the walk as at start.
  void ResetForTest() {
    flow.ResetForTest();
    walk.ResetForTest();
  }
};
extern GameLoopState TheGameLoopState;

inline GameFlow& TheGameFlow() {
  return TheGameLoopState.flow;
}
inline Walk& TheWalk() {
  return TheGameLoopState.walk;
}

// Makes the walk of the game loop's state the packet handlers' walking.
void InstallGameWalking();
