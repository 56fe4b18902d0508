#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "world/Drawing.h"
#include "world/VisualObject.h"

namespace testing_support {

// A drawing without sprites that answers every frame query with one frame
// and remembers what it was asked and what it was to draw.
class FixedFrameDrawing : public Drawing {
 public:
  FixedFrameDrawing() {
    boxWidth = 40;
    boxHeight = 60;
    boxX = -20;
    boxY = -50;
  }
  std::unique_ptr<FrameInfo> GetCurrentVSF(int32_t facing, int32_t frame,
                                           int32_t animState) override {
    asked.push_back({facing, frame, animState});
    auto info = std::make_unique<FrameInfo>();
    info->width = 30;
    info->height = 50;
    info->offsetX = -15;
    info->offsetY = -45;
    return info;
  }
  // One draw: 'D' Draw, 'A' DrawAttack, 'C' DrawCorpse (its frame in `frame`).
  struct Drawn {
    char kind;
    int32_t id;  // of the object drawn
    int32_t facing, frame, x, y, animState;
    int32_t outline, outlineValue;
    bool clipped;
    bool operator==(const Drawn&) const = default;
  };
  void Draw(int32_t facing, int32_t frame, int32_t x, int32_t y, int32_t animState,
            const DrawingCanvas& on, VisualObject* obj) override {
    Record('D', facing, frame, x, y, animState, on, obj);
  }
  void DrawAttack(int32_t facing, int32_t frame, int32_t x, int32_t y, const DrawingCanvas& on,
                  VisualObject* obj) override {
    Record('A', facing, frame, x, y, 0, on, obj);
  }
  void DrawCorpse(int32_t frame, int32_t x, int32_t y, const DrawingCanvas& on, int32_t, int32_t,
                  VisualObject* obj) override {
    Record('C', 0, frame, x, y, 0, on, obj);
  }
  int32_t Touch() override { return 0; }
  void Release() override { ++releases; }
  bool IsExpired(uint32_t ms) override { return ExpireAfter(ms); }
  void Dress(VisualObject*) override { ++dresses; }

  std::vector<std::array<int32_t, 3>> asked;  // facing, frame, animState
  std::vector<Drawn> drawn;
  bool failDraws = false;  // every draw throws
  // When set, each draw adds its kind and object id ("D7") here.
  std::vector<std::string>* sequence = nullptr;
  int releases = 0;
  int dresses = 0;

 private:
  void Record(char kind, int32_t facing, int32_t frame, int32_t x, int32_t y, int32_t animState,
              const DrawingCanvas& on, const VisualObject* obj) {
    if (failDraws) throw std::runtime_error("draw fails");
    drawn.push_back({kind, obj ? obj->id : 0, facing, frame, x, y, animState, on.outline,
                     on.outlineValue, on.clip != nullptr});
    if (sequence) sequence->push_back(kind + std::to_string(obj ? obj->id : 0));
  }
};

}  // namespace testing_support
