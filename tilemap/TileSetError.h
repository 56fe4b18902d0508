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
