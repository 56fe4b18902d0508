#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "world/Drawing.h"

// The object list's shared drawings by number, with the sounds each load
// took from GameSoundTable.
//
// What holds: drawingLoaded[n] is 1 only while drawings[n] holds drawing n,
// loaded whole; a failed load leaves both empty. drawingSounds[n] lists the
// sound ids the last load of n took, a 0 ending the row; a free keeps the
// row until n loads again.
struct DrawingTable {
  static constexpr int32_t kSlots = 100;
  static constexpr int32_t kSoundSlots = 11;

  std::array<std::unique_ptr<Drawing>, kSlots> drawings;
  std::array<uint8_t, kSlots> drawingLoaded{};
  std::array<std::array<uint16_t, kSoundSlots>, kSlots> drawingSounds{};

  // Frees slot n: the drawing goes, and each of its sounds loses a user (all
  // of them when forced).
  void Free(int32_t n, bool forceSounds);
};
