#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/PixelRect.h"
#include "graphics/SpriteHandle.h"
#include "ui/BoxControl.h"
#include "ui/GameBox.h"
#include "ui/ListControl.h"
#include "ui/TextControl.h"
#include "ui/TimedControl.h"

// Where the statistics sheet shows a worn item: the equipment slot and its
// box-relative rectangle. Slots 5, 10 and 13 are not shown.
struct WornSlotRect {
  uint8_t slot;
  PixelRect rect;
};
inline constexpr std::array<WornSlotRect, 13> WornSlotRects{{
    {0, {269, 76, 298, 106}},
    {2, {269, 124, 298, 154}},
    {3, {269, 28, 298, 58}},
    {4, {310, 220, 340, 250}},
    {6, {399, 172, 428, 202}},
    {7, {399, 28, 428, 58}},
    {8, {269, 172, 298, 202}},
    {9, {269, 220, 298, 250}},
    {1, {352, 220, 382, 250}},
    {11, {399, 220, 428, 233}},
    {12, {399, 236, 428, 250}},
    {14, {399, 124, 428, 154}},
    {15, {399, 76, 428, 106}},
}};

// The statistics sheet, centred on the screen over its picture
// "LargeStatBox". Left, the list of the player's attributes and other
// values; while there are attribute points to spend, "+" and "-" raise the
// selected attribute in the sheet and the commit sends the raises (58) and
// closes it. Right, the worn items in their slots: a double click takes one
// off (22) into the backpack list, an item dropped on the area is put on
// (21); dropped anywhere else on the sheet it shows in the backpack again.
// The player's values change only by the server's answer (43).
class LargeStatBox : public GameBox {
 public:
  static constexpr size_t kAttributeCount = 7;
  static constexpr int kCommitText = 60;
  static constexpr int kPointsText = 61;
  static constexpr uint32_t kCellColour = 0xB3DCB3;
  static constexpr uint32_t kSelectedColour = 0xFFFFFF;
  // One attribute is raised by at most what a byte of 58 carries.
  static constexpr uint32_t kMaxRaise = 255;
  static constexpr int32_t kWorldLockTag = 108;
  // Box-relative: the worn-item area, and the list.
  static constexpr PixelRect kWornArea{268, 12, 433, 253};
  static constexpr PixelRect kListRect{15, 15, 165, 215};

  LargeStatBox();
  ~LargeStatBox() override;

  // A drop outside the worn-item area shows the backpack list in the open
  // backpack again, then the controls take the event.
  int32_t HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point) override;
  // The box and its controls, then each worn item centred in its slot, read
  // under the player's lock. Takes no UI lock: the drawing thread holds the
  // manager's locks already, and the UI lock comes before them.
  void Draw() override;

  // Ctrl+S: the open sheet, or a new empty one in front; then the server is
  // asked for the statistics (43) and the equipment (19).
  static void OpenStatBox();
  static std::unique_ptr<GameBox> Build();

  // The sheet again from the player's values: what was chosen and not
  // committed is lost. The caller holds the box lock.
  void FillStats();
  // After the equipment changed: nothing to do, the slots are drawn from the
  // player's equipment each frame.
  void Update() {}

  // Attribute k (1 to 7) as the sheet holds it.
  uint32_t BaseValue(size_t k) const { return base_[k - 1]; }
  uint32_t ChosenValue(size_t k) const { return chosen_[k - 1]; }
  int32_t Points() const { return points_; }
  ListControl& List() { return list_; }
  TimedControl& MoreButton() { return more_; }
  TimedControl& LessButton() { return less_; }
  TimedControl& CommitButton() { return commit_; }
  std::string PointsCaption() { return pointsLabel_.GetRecord()->style.text; }

 private:
  static void OnMore(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                     BoxControl* control);
  static void OnLess(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                     BoxControl* control);
  static void OnCommit(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                       BoxControl* control);
  static void OnEquipmentSlot(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                              BoxControl* control);

  // One point more (+1) or less (-1) on the selected attribute row.
  void StepSelected(int32_t step);
  void ShowPoints();
  void Commit();
  // The worn item of the slot under the point goes to the backpack list's
  // tail; the server hears of it (22).
  void TakeOffAt(const BoxPoint& point);
  static void AttachButton(TimedControl& button, SpriteHandle& sprite, BoxControlCallback callback,
                           int32_t left, int32_t top);

  std::array<uint32_t, kAttributeCount> base_{};
  std::array<uint32_t, kAttributeCount> chosen_{};
  int32_t points_ = 0;
  TimedControl more_;
  TimedControl less_;
  TimedControl commit_;
  ListControl list_{2};
  BoxControl wornArea_;
  TextControl pointsLabel_;
  bool changed_ = false;
  SpriteHandle background_;
  SpriteHandle button_;
  SpriteHandle plus_;
  SpriteHandle minus_;
};
