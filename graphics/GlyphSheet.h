#pragma once

#include <array>
#include <cstdint>
#include <memory>

// A small record the player's state carries: two sizes of 100, seven
// counters and an owned array of glyph pointers. Nothing draws from it.
class GlyphSheet {
 public:
  static constexpr uint32_t kInitialSize = 100;
  static constexpr size_t kCounters = 7;

  GlyphSheet() = default;
  ~GlyphSheet() { Release(); }
  GlyphSheet(const GlyphSheet&) = delete;
  GlyphSheet& operator=(const GlyphSheet&) = delete;

  // Frees the glyph array; safe to call again.
  void Release() {
    glyphs_.reset();
    glyphCount_ = 0;
  }

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  const std::array<uint32_t, kCounters>& Counters() const { return counters_; }
  size_t GlyphCount() const { return glyphCount_; }

 private:
  uint32_t width_ = kInitialSize;
  uint32_t height_ = kInitialSize;
  std::array<uint32_t, kCounters> counters_{};
  std::unique_ptr<const uint8_t*[]> glyphs_;
  size_t glyphCount_ = 0;
};
