#pragma once

#include <cstdint>

#include "platform/video/VideoSurface.h"
#include "platform/video/VideoTypes.h"

// The argument record of every sprite draw.
struct DrawOptions {
  static constexpr uint32_t kMirror = 0x01;       // mirrored left to right, mirror offsets
  static constexpr uint32_t kPlaced = 0x02;       // the position already holds the offsets
  static constexpr uint32_t kOutline = 0x08;      // NCK pixel runs get the outline colour
  static constexpr uint32_t kTranslucent = 0x10;  // RAW: every other pixel, a checkerboard
  static constexpr uint32_t kStretch = 0x20;      // RAW: stretched over the whole target

  const platform::Rect* clip = nullptr;      // only pixels inside are drawn
  const platform::Rect* wrap = nullptr;      // wrap-around area: {0, 0, period width, height}
  platform::VideoSurface* target = nullptr;  // null: BackSurface
  uint32_t flags = 0;
  uint8_t outlineColor = 0;
  uint32_t reserved = 0;
};

// While set, the shadow runs of run-length sprites this thread draws are left
// out (the tile drawing switches them off around part of its work; other
// threads' sprites keep their shadows meanwhile).
extern thread_local bool NoShadowRuns;
