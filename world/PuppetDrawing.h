#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ServerConnection.h"
#include "world/Drawing.h"
#include "world/DrawingSprites.h"
#include "world/Sprite3D.h"

// The paper doll: the one drawing of the player characters (types 10011
// male and 10012 female), composed of up to 17 body-part layers (hands,
// arms, feet, legs, body, head, weapon, shield, boots, helmet, capes, robes,
// hair), each one of 100 creature drawings of one frame layout. Dress turns
// an object's appearance bytes into its dress area (which part each layer
// shows, which layers show); the draws paint the shown layers back to front
// in an order that depends on the facing and the frame. Only the eight
// facings are drawn, frames below 13 (walk) and 9 (attack); parts have no
// corpse, so a paper doll draws no corpse. Never expires.
class PuppetDrawing : public Drawing {
 public:
  static constexpr int32_t kParts = 100;
  static constexpr int32_t kLayers = 17;
  static constexpr int32_t kWalkFrames = 13;
  static constexpr int32_t kAttackFrames = 9;
  // LoadParts sends a keep-alive after a group once this many ms have passed.
  static constexpr uint32_t kKeepAliveMs = 1500;

  explicit PuppetDrawing(DrawingSprites& sprites = DrawingSprites::Standard(),
                         ServerConnection& connection = TheServerConnection);
  ~PuppetDrawing() override;

  // The sprite set name of part n; empty for the parts never loaded (93 to 99).
  static std::string PartName(int32_t n);
  // The parts LoadParts loads, in its groups.
  static const std::vector<std::vector<int32_t>>& PartGroups();

  std::unique_ptr<FrameInfo> GetCurrentVSF(int32_t facing, int32_t frame,
                                           int32_t animState) override;
  int32_t Touch() override;
  void Draw(int32_t facing, int32_t frame, int32_t x, int32_t y, int32_t animState,
            const DrawingCanvas& on, VisualObject* obj) override;
  void DrawAttack(int32_t facing, int32_t frame, int32_t x, int32_t y, const DrawingCanvas& on,
                  VisualObject* obj) override;
  void DrawCorpse(int32_t frame, int32_t x, int32_t y, const DrawingCanvas& on, int32_t worldX,
                  int32_t worldY, VisualObject* obj) override;
  // Loads the 88 parts every character may wear, in groups, keeping the
  // connection alive meanwhile (it takes seconds).
  void LoadParts() override;
  void Release() override;
  bool IsExpired(uint32_t ms) override;
  // Chooses the object's parts from its appearance; the parts worn for the
  // first time load now.
  void Dress(VisualObject* obj) override;

  Sprite3D& Part(int32_t n) { return *parts_[size_t(n)]; }

 private:
  void LoadPart(int32_t n);
  void SendKeepAlive();
  void TracePartFailure(const VisualObject& obj, int32_t facing, int32_t position, int32_t frame,
                        int32_t layer);

  ServerConnection& connection_;
  std::vector<std::unique_ptr<Sprite3D>> parts_;
};

// 2 to the power i: the dress area's bit of layer i.
extern const std::array<int32_t, 32> LayerBit;
