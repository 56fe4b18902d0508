#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "world/Drawing.h"
#include "world/DrawingSprites.h"
#include "world/FrameArray.h"

// The drawing of a spell effect that looks the same from every side: one
// sequence of frames, played once, never mirrored or outlined. Frame i of
// the set "Name-" is "Name-" + "a".."z" for i 0 to 25, "2a".."2z" for 26 to
// 51, "3a".."3z" for 52 to 77, and the bare set name from 78 on.
class FrameSetDrawing : public Drawing {
 public:
  // A box wider or higher than this is refused.
  static constexpr int32_t kMaxBoxSize = 60000;

  explicit FrameSetDrawing(DrawingSprites& sprites = DrawingSprites::Standard());
  ~FrameSetDrawing() override;

  // The frame's sprite name within its set.
  static std::string FrameName(std::string_view set, int32_t index);

  // An all-zero record: effects take no part in the occlusion.
  std::unique_ptr<FrameInfo> GetCurrentVSF(int32_t facing, int32_t frame,
                                           int32_t animState) override;
  int32_t Touch() override;
  void Draw(int32_t facing, int32_t frame, int32_t x, int32_t y, int32_t animState,
            const DrawingCanvas& on, VisualObject* obj) override;
  // The count is taken as a signed byte. A missing frame or a box past the
  // limit gives back what was loaded and throws; the drawing stays not loaded.
  void LoadFrames(int32_t frames, std::string_view name) override;
  void Release() override;
  bool IsExpired(uint32_t ms) override;

  int32_t loaded = 0;

 private:
  DrawingSprites& sprites_;
  FrameArray frames_;
};
