#pragma once

#include <string>

// The game threads' stages (1 the maintenance thread's start, 2 its loop, 3
// the login screens and what follows them, 4 a pass of the screens, 5 to 8
// the parts of a loop pass): a failure inside one leaves the player the
// message that names it, and goes on to the crash handler.

// "Unexpected Error: Please send an E-Mail to " the crash-report mailbox,
// the file to attach and "Client crashed in Handling part N.".
std::string StageCrashMessage(int stage);

// Stores the stage's message (kind 1) for the exception being handled,
// unless a stage inside this one stored its own for it.
void ReportStageFailure(int stage);

// Runs `body` as stage `stage`: what it throws is reported and thrown on.
template <class Body>
decltype(auto) RunStage(int stage, Body&& body) {
  try {
    return body();
  } catch (...) {
    ReportStageFailure(stage);
    throw;
  }
}
