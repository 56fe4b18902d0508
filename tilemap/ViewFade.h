#pragma once

#include <atomic>
#include <cstdint>

// The fade-in of the view after a teleport.
//
// What holds:
// - FadeLevel is the fade's brightness percent, 0 to 100; at 100 (AtRest)
//   the frame shows the labels and status bars.
// - A teleport with a fade sets FadeLevel to 0 and FadeRequested (Request);
//   every swap after it makes Fading what FadeRequested is (Start); while
//   Fading, each frame raises FadeLevel by kStep until it reaches 100, which
//   ends Fading (Step). The palette fader's fade-out or blackout drops both
//   flags (Drop).
// - The flags are atomic: the game clock reads Fading and the fader drops
//   them outside the TileSet lock. FadeLevel is the TileSet lock's.
struct ViewFade {
  static constexpr uint8_t kStep = 9;

  uint8_t FadeLevel = 0;
  std::atomic<uint8_t> FadeRequested{0};
  std::atomic<uint8_t> Fading{0};

  void Request() {
    FadeLevel = 0;
    FadeRequested = 1;
  }
  void Start() { Fading = FadeRequested.load(); }
  // One frame of the fade; false, changing nothing, when none runs.
  bool Step() {
    if (Fading.load() == 0) return false;
    FadeLevel = static_cast<uint8_t>(FadeLevel + kStep);
    if (FadeLevel > 100) {
      FadeLevel = 100;
      Fading = 0;
    }
    return true;
  }
  void Drop() {
    Fading = 0;
    FadeRequested = 0;
  }
  bool AtRest() const { return FadeLevel >= 100; }
};
