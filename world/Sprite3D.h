#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Random.h"
#include "world/Drawing.h"
#include "world/DrawingSprites.h"
#include "world/FrameArray.h"

class FrameBox;

// The drawing of creatures, characters, missiles and each paper-doll part:
// up to five frame sets (walk, attack, combat stance "StAtt", standing pose
// "StMov", corpse) in five stored directions, "000-" (front) to "180-"
// (back); facings 3, 6 and 9 are drawn mirrored from 1, 4 and 7. A drawing
// loaded with only a front walk array (LoadSprite4) shows its front frames,
// unmirrored, for every facing.
//
// A load that fails gives back every frame it took and leaves the drawing
// not loaded, so a later load can fill it. A frame index outside its set, a
// set the drawing lacks or a facing outside the table selects nothing:
// nothing is drawn and the frame record is all zero.
class Sprite3D : public Drawing {
 public:
  static constexpr int kDirections = 5;
  static constexpr std::array<const char*, kDirections> kDirectionWords = {"000-", "045-", "090-",
                                                                           "135-", "180-"};
  // The lettered sets name their frames "a" to "z".
  static constexpr int32_t kMaxLetteredFrames = 26;

  explicit Sprite3D(DrawingSprites& sprites = DrawingSprites::Standard());
  ~Sprite3D() override;

  std::unique_ptr<FrameInfo> GetCurrentVSF(int32_t facing, int32_t frame,
                                           int32_t animState) override;
  void LoadSprite1(int32_t frames, std::string_view name) override;
  void LoadSprite3(int32_t walkFrames, int32_t stMovFrames, int32_t corpseFrames,
                   std::string_view name, int32_t kind, int32_t stMovFrame) override;
  void LoadSprite2(int32_t walkFrames, int32_t attackFrames, int32_t stAttFrames,
                   int32_t stMovFrames, int32_t corpseFrames, std::string_view name, int32_t kind,
                   int32_t stAttFrame, int32_t stMovFrame) override;
  void LoadSprite4(int32_t walkFrames, int32_t attackFrames, int32_t corpseFrames,
                   std::string_view name) override;
  // The height of the first front walk frame (0 without one).
  int32_t Touch() override;
  void Draw(int32_t facing, int32_t frame, int32_t x, int32_t y, int32_t animState,
            const DrawingCanvas& on, VisualObject* obj) override;
  void DrawAttack(int32_t facing, int32_t frame, int32_t x, int32_t y, const DrawingCanvas& on,
                  VisualObject* obj) override;
  // The same world cell always shows the corpse the same way round.
  void DrawCorpse(int32_t frame, int32_t x, int32_t y, const DrawingCanvas& on, int32_t worldX,
                  int32_t worldY, VisualObject* obj) override;
  void Release() override;
  bool IsExpired(uint32_t ms) override;

  // The outline's palette index for a health-like value: 0 to 100 in seven
  // bands, 150 for the pressed object; values outside fall in the nearest band.
  uint8_t OutlineColor(int32_t outlineValue) const;

  std::string name;  // set name of the last load, for the load line
  int32_t loaded = 0;
  std::array<int32_t, 7> outlineColors = {97, 208, 210, 223, 40, 41, 28};

 private:
  using DirectionalSet = std::array<FrameArray, kDirections>;
  struct Selection {
    SpriteHandle* frame = nullptr;
    bool mirrored = false;
    bool badFacing = false;  // the facing names no stored direction
  };

  bool Directional() { return walk_[1].Present(); }
  Selection Select(int32_t facing, int32_t frame, int32_t animState);
  static Selection FromSet(DirectionalSet& set, int32_t facing, int32_t frame);
  DrawOptions Options(const DrawingCanvas& on) const;

  // Starts load `number`: false when the drawing is loaded already. Refuses
  // counts outside a byte and lettered sets past "z".
  [[nodiscard]] bool BeginLoad(int number, std::string_view setName,
                               std::initializer_list<int32_t> letteredCounts,
                               std::initializer_list<int32_t> numberedCounts);
  // Runs the loading of the frames; a failure frees them all and throws on.
  template <class Load>
  void LoadAll(Load&& load);
  void LoadFrame(FrameArray& array, size_t index, const std::string& frameName);
  void LoadLettered(FrameArray& array, const std::string& prefix);
  void LoadDirectional(DirectionalSet& set, const std::string& prefix);
  // The box, the colour key and the alignment every load ends with.
  void FinishLoad(FrameBox& box, bool evenLeftOddTop);

  DrawingSprites& sprites_;
  DirectionalSet walk_;
  DirectionalSet attack_;
  DirectionalSet stAtt_;
  DirectionalSet stMov_;
  FrameArray corpse_;
};

// Chooses the side a corpse shows: reseeded from its world cell per draw.
// Minimum 0, maximum 1, first seeded with the wall-clock time.
extern Random CorpseRandom;
