#pragma once

#include <cstddef>
#include <cstdint>

// The stack walk of a fault report: every frame with its addresses and the
// name of the function it runs in. Safe to call inside a fault handler once
// PrepareStackWalk has run.
namespace platform {

struct StackFrame {
  uint64_t pc = 0;
  uint64_t returnAddress = 0;
  uint64_t frame = 0;  // frame pointer register of the frame
  uint64_t stack = 0;  // stack pointer of the frame
  bool hasSymbol = false;
  uint64_t symbolOffset = 0;  // pc minus the function's start
  char symbol[1024] = {};     // raw (linker) name, cut to fit
};

// Whether frames can be walked and named on this machine.
bool StackWalkAvailable();

// Maps the symbol tables of the images loaded now and sets up the unwinder,
// so that WalkStack inside a fault handler allocates nothing. Call it where
// the fault handler is installed; images loaded later go unnamed.
void PrepareStackWalk();

// Walks the stack from a fault's machine context (`signalFrame` when it came
// from a signal) into `frames`; returns the number of frames filled.
int WalkStack(const void* context, bool signalFrame, StackFrame* frames, int maxFrames);

}  // namespace platform
