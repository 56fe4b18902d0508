#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "world/DrawingCanvas.h"
#include "world/FrameInfo.h"

class VisualObject;

// The graphics of one creature appearance, one effect or the paper-doll
// characters, shared by every object whose drawing number selects it. Each
// operation here fails by default ("* ERR = x2, N" and a throw), so that each
// kind overrides only what it has; calling one a kind lacks is a programming
// error. Calls come under the world lock.
class Drawing {
 public:
  virtual ~Drawing();
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  // The frame Draw would show for these arguments; the caller owns the record.
  virtual std::unique_ptr<FrameInfo> GetCurrentVSF(int32_t facing, int32_t frame,
                                                   int32_t animState);
  virtual void LoadSprite1(int32_t frames, std::string_view name);
  virtual void LoadSprite3(int32_t walkFrames, int32_t stMovFrames, int32_t corpseFrames,
                           std::string_view name, int32_t kind, int32_t stMovFrame);
  virtual void LoadSprite2(int32_t walkFrames, int32_t attackFrames, int32_t stAttFrames,
                           int32_t stMovFrames, int32_t corpseFrames, std::string_view name,
                           int32_t kind, int32_t stAttFrame, int32_t stMovFrame);
  virtual void LoadSprite4(int32_t walkFrames, int32_t attackFrames, int32_t corpseFrames,
                           std::string_view name);
  // Stamps the last use.
  virtual int32_t Touch();
  // (x, y) is the screen position of the object's tile anchor; each frame is
  // placed by its own offsets.
  virtual void Draw(int32_t facing, int32_t frame, int32_t x, int32_t y, int32_t animState,
                    const DrawingCanvas& on, VisualObject* obj);
  virtual void DrawAttack(int32_t facing, int32_t frame, int32_t x, int32_t y,
                          const DrawingCanvas& on, VisualObject* obj);
  virtual void DrawCorpse(int32_t frame, int32_t x, int32_t y, const DrawingCanvas& on,
                          int32_t worldX, int32_t worldY, VisualObject* obj);
  virtual void LoadParts();
  virtual void LoadFrames(int32_t frames, std::string_view name);
  // Frees every frame; the drawing is no longer loaded.
  virtual void Release();
  // True when more than `ms` have passed since the last use; the last use
  // then becomes 0xFFFFFFFF.
  virtual bool IsExpired(uint32_t ms);
  virtual void Dress(VisualObject* obj);

  // The header the loads fill and the world model reads.
  int32_t boxWidth = 0;
  int32_t boxHeight = 0;
  int32_t boxX = 0;  // box edges relative to the draw point
  int32_t boxY = 0;
  uint32_t colorKeyed = 0;  // of the first frame of the first set
  uint32_t colorKey = 0;
  int8_t stAttFrame = -1;  // attack frame for the combat stance; -1: own StAtt set
  int8_t stMovFrame = -1;  // walk frame for the standing pose; -1: own StMov set
  uint8_t kind = 0;        // 0 loop while moving, 1 back and forth, 2 loop always, 3 once
  uint8_t walkFrames = 0;
  uint8_t attackFrames = 0;
  uint8_t corpseFrames = 0;
  uint8_t stAttFrames = 0;
  uint8_t stMovFrames = 0;

  // Time in ms of the last load, draw or frame query.
  uint32_t lastUse = 0;

 protected:
  Drawing();
  // The stamp shared by every kind's IsExpired.
  bool ExpireAfter(uint32_t ms);
  void Stamp();

 private:
  [[noreturn]] static void Unsupported(int32_t code);
};
