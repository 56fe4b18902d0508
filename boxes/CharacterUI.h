#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/BoxUI.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/EventVisitor.h"
#include "ui/widgets/GraphUI.h"
#include "ui/widgets/ListUI.h"
#include "ui/widgets/StaticTextUI.h"

struct SkillRecord;

// The character sheet of the widget tree: the seven attributes with their
// base and current values, hit points, mana, experience and the attribute
// points still to spend, which "+" and "-" spread over the attributes and the
// commit button sends (58), and the skill list, from which a double click
// uses a skill (42, at once or after an aiming click).
//
// It is built hidden by the first refresh and refreshed from the player by
// the packet handlers whether it shows or not; only Toggle shows it. Every
// change of its widgets happens under the UI lock; pending points live only
// here, survive hiding and a new statistics packet, and go with the commit.
class CharacterUI final : public BoxUI {
 public:
  static constexpr int kRows = 7;
  // The attribute each row shows, top to bottom.
  static constexpr std::array<int, kRows> kRowAttribute = {1, 2, 3, 5, 6, 4, 7};
  // What one row may hold pending: the commit carries a byte per attribute.
  static constexpr int32_t kMaxPending = 255;

  // A cell of the skill list. It keeps a copy of the skill it shows: the
  // next skill list from the server frees the player's records.
  class SkillUI final : public StaticTextUI {
   public:
    struct Skill {
      std::string name;
      uint16_t id = 0;
      uint32_t value = 0;
      uint8_t useKind = 0;
    };
    explicit SkillUI(const SkillRecord& record);
    const Skill& GetSkill() const { return skill_; }

   private:
    Skill skill_;
  };

  // The skill list's action: a double click uses the selected skill.
  class SkillEvent final : public EventVisitor {
   public:
    void OnDoubleClick() override;
  };
  // "+" and "-" of one row.
  class StatUpgEvent final : public EventVisitor {
   public:
    void Execute() override;
    int row = 0;
  };
  class StatDngEvent final : public EventVisitor {
   public:
    void Execute() override;
    int row = 0;
  };
  class StatCommitEvent final : public EventVisitor {
   public:
    void Execute() override;
  };

  // The one sheet, built hidden on the first call and destroyed at exit.
  static CharacterUI* GetInstance();
  // Destroys the sheet as the exit does; the next GetInstance builds a new
  // one (tests).
  static void DestroyInstance();

  ~CharacterUI() override;

  // Every label and the fifteen buttons from the player's values (read under
  // the player's lock) and the pending points, under the UI lock. The
  // buttons show while the player has points, whatever is pending.
  void UpdateStats();
  // The skill list from the player's, under the UI lock and then the list's.
  void UpdateSkills();
  // Under the UI lock: hides a shown sheet; asks for the statistics (43) and
  // the skills (39) and shows a hidden one.
  void Toggle();

  // The aiming clicks of skills used on a tile or a unit; the data is what
  // TargetClick::Arm hands them.
  static int UseSkillOnPoint(void* data);
  static int UseSkillOnUnit(void* data);

  // The colour of an attribute's value (0x00BBGGRR): green above its base,
  // red below, grey at it; each lighter while points are pending on it.
  static uint32_t StatColour(int32_t base, int32_t current, int32_t pending);
  // "a / b" in decimal.
  static std::string FormatPair(int64_t a, int64_t b);

  // A minimized sheet draws nothing.
  void DrawMinimized() override {}

  // What tests read, under the UI lock.
  int32_t Pending(int row) const { return pending_[size_t(row)]; }
  int32_t PendingTotal() const { return pendingTotal_; }
  StaticTextUI* ValueLabel(int row) const { return values_[size_t(row)].get(); }
  StaticTextUI* HitPointsLabel() const { return hitPoints_.get(); }
  StaticTextUI* ManaLabel() const { return mana_.get(); }
  StaticTextUI* PointsLabel() const { return points_.get(); }
  StaticTextUI* SecondCounterLabel() const { return secondCounter_.get(); }
  StaticTextUI* ExperienceLabel() const { return experience_.get(); }
  StaticTextUI* NextLevelLabel() const { return nextLevel_.get(); }
  ButtonUI* UpButton(int row) const { return up_[size_t(row)].get(); }
  ButtonUI* DownButton(int row) const { return down_[size_t(row)].get(); }
  ButtonUI* CommitButton() const { return commit_.get(); }
  ListUI* SkillList() const { return skills_.get(); }

 private:
  CharacterUI();

  void Raise(int row);
  void Lower(int row);
  void Commit();
  void UseSelectedSkill();

  SkillEvent skillEvent_;
  std::array<StatUpgEvent, kRows> upEvents_;
  std::array<StatDngEvent, kRows> downEvents_;
  StatCommitEvent commitEvent_;

  std::array<std::unique_ptr<StaticTextUI>, kRows> values_;
  std::unique_ptr<StaticTextUI> hitPoints_;
  std::unique_ptr<StaticTextUI> mana_;
  std::unique_ptr<StaticTextUI> points_;
  std::unique_ptr<StaticTextUI> secondCounter_;
  std::unique_ptr<StaticTextUI> experience_;
  std::unique_ptr<StaticTextUI> nextLevel_;
  std::unique_ptr<ListUI> skills_;
  std::unique_ptr<GraphUI> skillBar_;
  std::array<std::unique_ptr<ButtonUI>, kRows> up_;
  std::array<std::unique_ptr<ButtonUI>, kRows> down_;
  std::unique_ptr<ButtonUI> commit_;

  std::array<int32_t, kRows> pending_{};
  int32_t pendingTotal_ = 0;
};
