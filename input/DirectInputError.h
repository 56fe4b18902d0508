#pragma once

#include <cstdint>

#include "platform/input/InputTypes.h"

// What ReportDirectInputError raises. It carries nothing: a failed input step
// is fatal, and no handler of the client takes it, so it ends the process
// through the crash handler.
struct DirectInputException {};

// Writes the report of a failed DirectInput step (its result, the step's
// text) to the trace stream, then raises DirectInputException. `value` is
// the number the step was given (the version for the input object's
// creation); the report does not show it.
[[noreturn]] void ReportDirectInputError(platform::InputResult result, const char* step,
                                         uint32_t value);
