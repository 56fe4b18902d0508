#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "core/CLock.h"
#include "platform/video/VideoTypes.h"

// The two palettes the display palette is made from: the base palette (the
// brightness chosen, unlit) and the game palette (the base after daylight).
// Fades the display to black and blanks it; the last 6 entries, which the
// interface uses, keep their colours throughout. The daylight, the options,
// the screens and the fades read and change the palettes from their own
// threads: each is copied in and out under a lock of its own, a leaf.
class PaletteFader {
 public:
  using Palette = std::array<platform::PaletteEntry, platform::kPaletteSize>;
  static constexpr int kKeptEntries = 6;
  static constexpr uint32_t kStepMs = 62;

  PaletteFader() = default;
  virtual ~PaletteFader() = default;
  PaletteFader(const PaletteFader&) = delete;
  PaletteFader& operator=(const PaletteFader&) = delete;

  void SetBasePalette(const platform::PaletteEntry* palette);
  Palette GetBasePalette() const;
  // Non-null: copies into the game palette, the display is not touched.
  // Null: sets all 256 display entries from the game palette.
  virtual void SetGamePalette(const platform::PaletteEntry* palette);
  Palette GetGamePalette() const;

  // 12 steps of 62 ms from 100 % of the game palette down to 1 %.
  void FadeOut();
  // The display at 0 % at once.
  void SetBlack();
  uint8_t IsFading() const { return fading_.load(); }

  // Run at the start of every fade: the tile map clears its two light-state
  // bytes there (its light update must not undo a fade).
  void SetFadeStartHook(std::function<void()> hook);

 private:
  void Fade(const int* steps, int count, bool wait);

  CLock lock_;
  std::atomic<uint8_t> fading_{0};
  mutable std::mutex palettesMutex_;
  Palette base_{};
  Palette game_{};
  std::function<void()> fadeStart_;
};

extern PaletteFader ThePaletteFader;
