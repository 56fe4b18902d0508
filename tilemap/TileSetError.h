#pragma once

#include <stdexcept>
#include <string>

#include "core/TraceLog.h"

// A failure of the tile map: a size, file or id it refuses, a sprite it
// cannot find or draw. The message says which.
class TileSetError : public std::runtime_error {
 public:
  explicit TileSetError(const std::string& what) : std::runtime_error(what) {}
};

// Runs one stage of a tile-map operation; a failure writes the stage's line
// (when there is one) to the trace and is thrown on.
template <class Stage>
void TraceFailure(const char* line, Stage&& stage) {
  try {
    stage();
  } catch (...) {
    if (line) TheTraceLog << line;
    throw;
  }
}
