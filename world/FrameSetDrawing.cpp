/*
 * Loads the frames of a one-shot effect from the packs, measures their common box and draws them
 * by index. LoadFrames has to succeed before Draw shows anything. Release, which the destructor
 * and a failed load also call, empties the array and lets LoadFrames run again. Loads, draws and
 * queries stamp the last use that IsExpired measures from.
 */
#include "world/FrameSetDrawing.h"

#include <algorithm>

#include "world/DrawingError.h"
#include "world/FrameBox.h"

FrameSetDrawing::FrameSetDrawing(DrawingSprites& sprites) : sprites_(sprites) {}

FrameSetDrawing::~FrameSetDrawing() {
  FrameSetDrawing::Release();
}

std::string FrameSetDrawing::FrameName(std::string_view set, int32_t index) {
  std::string frameName(set);
  if (index < 0 || index >= 78) return frameName;
  // Index 27 gives '0' + 1 + 1 = '2' and then 'a' + 1, so "2b".
  if (index >= 26) frameName += static_cast<char>('0' + 1 + index / 26);
  frameName += static_cast<char>('a' + index % 26);
  return frameName;
}

std::unique_ptr<FrameInfo> FrameSetDrawing::GetCurrentVSF(int32_t, int32_t, int32_t) {
  Stamp();
  return std::make_unique<FrameInfo>();
}

int32_t FrameSetDrawing::Touch() {
  Stamp();
  return -20;
}

void FrameSetDrawing::Draw(int32_t, int32_t frame, int32_t x, int32_t y, int32_t,
                           const DrawingCanvas& on, VisualObject*) {
  Stamp();
  SpriteHandle* sprite = frames_.Loaded(frame);
  if (!sprite) return;
  DrawOptions o;
  o.clip = on.clip;
  o.target = on.target;
  sprites_.Draw(*sprite, x, y, o);
}

void FrameSetDrawing::LoadFrames(int32_t frames, std::string_view name) {
  // Until Release, a second call does nothing, even with another name or count.
  if (loaded) return;
  loaded = 1;
  Stamp();
  // A count of 200 is -56 as a signed byte and becomes 0 frames, which still counts as loaded.
  walkFrames = static_cast<uint8_t>(std::max<int32_t>(0, static_cast<int8_t>(frames)));
  attackFrames = corpseFrames = stAttFrames = stMovFrames = 0;
  kind = 3;
  boxX = boxY = 0;
  frames_.Create(walkFrames);
  try {
    for (size_t i = 0; i < frames_.Size(); ++i)
      sprites_.Load(frames_[i], FrameName(name, static_cast<int32_t>(i)), 0);
    // With a start of 0, boxX and boxY never exceed 0: a single frame at offset 5 and 20 wide
    // gives left 0, right 25 and width 25.
    FrameBox box(0, 0);
    box.Add(frames_);
    if (SpriteHandle* first = frames_.Loaded(0)) {
      colorKeyed = first->IsColorKeyed();
      colorKey = first->GetColorKey();
    }
    boxX = box.left;
    boxY = box.top;
    boxWidth = box.right - boxX;
    boxHeight = box.bottom - boxY;
    if (boxWidth > kMaxBoxSize || boxHeight > kMaxBoxSize)
      throw DrawingError("effect " + std::string(name) + ": box " + std::to_string(boxWidth) +
                         " x " + std::to_string(boxHeight) + " is too large");
  } catch (...) {
    Release();
    throw;
  }
}

void FrameSetDrawing::Release() {
  loaded = 0;
  frames_.Free();
}

bool FrameSetDrawing::IsExpired(uint32_t ms) {
  return ExpireAfter(ms);
}
