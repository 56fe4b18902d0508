#pragma once

#include <cstdint>
#include <string>

#include "audio/SoundObject.h"
#include "core/CursorList.h"
#include "graphics/SpriteHandle.h"
#include "net/BoxListPackets.h"
#include "net/GamePackets.h"
#include "ui/GameBox.h"
#include "ui/ListControl.h"
#include "ui/TextControl.h"
#include "ui/TimedControl.h"

// One row of the skill list, the data of each of its cells.
struct SkillRow {
  uint32_t value = 0;  // when the list came (0 in learn mode)
  uint16_t skillId = 0;
  uint16_t maximum = 0;  // training's limit
  uint32_t cost = 0;     // gold a point (train) or the price of learning (learn)
  uint32_t chosen = 0;   // value plus the points spent on the row
  uint8_t useKind = 0;   // SkillRecord::UseKind in use mode, else 0
};

// The skill window over the "Scroll", box 1, in one of three modes:
// - train: a trainer's offer of the player's skills with their values and
//   limits; "+" and "-" spend the offer's points on them against the gold,
//   and the action button sends the changes to the trainer;
// - learn: a trainer's offer of new skills; the action button learns the
//   selected one;
// - use: the player's own skills; the action button uses the selected one at
//   once or aims it at a tile or a creature, and hides the box until the
//   next skill list shows it again.
// Train and learn requests go to the selected target (the trainer). What
// the player chose lives in the box only: closing it sends nothing.
//
// Built and filled on the packet thread (the use box also on the main
// thread, by Ctrl+K), always before it is opened; its callbacks run under
// the box framework's locks. Its rows have a lock of their own; the use
// mode's fill takes the player's skill list's lock.
class SkillBox : public GameBox {
 public:
  enum Mode : int32_t { kTrain = 1, kLearn = 2, kUse = 3 };
  static constexpr int32_t kLeft = 160;
  static constexpr int32_t kTop = 120;
  // Row text colours (RGB), normal and selected.
  static constexpr uint32_t kNameColour = 0x000096;  // a colour flag of 0
  static constexpr uint32_t kNameSelected = 0x0000FF;
  static constexpr uint32_t kPlainColour = 0x000000;
  static constexpr uint32_t kPlainSelected = 0xFFFFFF;
  static constexpr uint32_t kTrainColour = 0xB3DCB3;  // value and "+" "-" of a trainable row
  static constexpr uint32_t kTrainSelected = 0xFFFFFF;
  static constexpr uint32_t kFixedColour = 0x549C73;  // a row of value 0
  static constexpr uint32_t kFixedSelected = 0x78C578;
  static constexpr uint16_t kPlusColumn = 2;
  static constexpr uint16_t kMinusColumn = 3;
  static constexpr int kLearnText = 65;
  static constexpr int kTrainText = 66;
  static constexpr int kPointsText = 67;
  static constexpr int kCostText = 68;
  static constexpr int kUseText = 69;
  static constexpr int kCloseText = 70;
  static constexpr int kLowerText = 71;

  explicit SkillBox(Mode mode);
  ~SkillBox() override;

  // A trainer's offer (40 train, 55 learn): an open skill box goes first,
  // then the offer's box is built, filled and opened. One caller at a time
  // opens skill boxes.
  static void OpenOffer(const game_packets::TrainerSkills& offer);
  static void OpenOffer(const game_packets::SkillsToLearn& offer);
  // The player's skill list (39): an open use box reads it, and an open box
  // of any mode shows again.
  static void RefreshOpenBox(const game_packets::SkillList& list);
  // Ctrl+K: a use box when no skill box is open, then the skill list is
  // asked for (39) in every case.
  static void OpenUseBox();

  // Empties the rows and fills them from the record of the box's mode; a
  // record of another mode leaves the box empty. The use mode refills the
  // player's skill list too, under that list's lock.
  void ReadList(const game_packets::TrainerSkills& offer);
  void ReadList(const game_packets::SkillsToLearn& offer);
  void ReadList(const game_packets::SkillList& list);
  // Appends a row and its cells as the mode shows them.
  void AddRow(const std::string& name, uint16_t skillId, uint32_t value, uint16_t maximum,
              uint32_t cost, int32_t colourFlag, uint8_t useKind);

  Mode GetMode() const { return mode_; }
  uint16_t Points() const { return points_; }
  uint32_t TotalCost() const { return totalCost_; }
  ListControl& List() { return list_; }
  // What the points and cost values show ("" without them).
  std::string PointsCaption() { return Caption(pointsValue_); }
  std::string CostCaption() { return Caption(costValue_); }

  // The aiming callbacks of use kinds 2 and 3: 42 with the tile under the
  // mouse, or with the creature or the player there.
  static int OnTargetTile(void* data);
  static int OnTargetUnit(void* data);

 private:
  static void OnListEvent(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                          BoxControl* control);
  static void OnTrainCommit(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                            BoxControl* control);
  static void OnLearn(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                      BoxControl* control);
  static void OnUse(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                    BoxControl* control);
  static void OnClose(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                      BoxControl* control);
  static void OnDismiss(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                        BoxControl* control);
  static void OnScrollUp(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                         BoxControl* control);
  static void OnScrollDown(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                           BoxControl* control);

  // The list's selection moved; column: the picked column, null for none.
  void SelectionChanged(const int32_t* column);
  // One point more (+1) or less (-1) on the selected row, where allowed.
  void ChangePoints(SkillRow& row, int32_t step);
  SkillRow* SelectedRow();
  void ClearRows();
  void ShowPointsAndCost();
  void PlayClick();
  void CommitTraining();
  void LearnSelected();
  void UseSelected();
  static std::string Caption(BoxControl& label) {
    return label.GetRecord() ? label.GetRecord()->style.text : std::string();
  }

  ListControl list_{4};
  TimedControl action_;
  TimedControl close_;
  TimedControl lower_;
  TextControl pointsCaption_;
  TextControl pointsValue_;
  TextControl costCaption_;
  TextControl costValue_;
  TimedControl up_;
  TimedControl down_;
  uint32_t totalCost_ = 0;
  const Mode mode_;
  uint16_t points_ = 0;
  CursorList<SkillRow> rows_;  // owns its records
  SpriteHandle scroll_;
  SpriteHandle outline_;
  SpriteHandle button_;
  SpriteHandle plus_;
  SpriteHandle minus_;
  SoundObject clickSound_;
};
