/*
 * Runs the skill box in one of three modes: training with points and gold, learning one skill, or
 * using a skill the player has. A trainer's offer replaces an open skill box with a new one that
 * is filled before it opens, while the use box opens empty, asks the server for the list and is
 * filled by RefreshOpenBox. ReadList turns a packet into SkillRow objects in rows_, and the list
 * cells carry pointers to them, so a pick leads back to its row. The action button then sends a
 * packet or arms a click on a target.
 */
#include "boxes/SkillBox.h"

#include <memory>
#include <mutex>

#include "audio/GameSoundTable.h"
#include "boxes/HeldBox.h"
#include "boxes/PlacedControls.h"
#include "boxes/TargetClick.h"
#include "core/LanguageText.h"
#include "core/ScopedLock.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/BoxSound.h"
#include "ui/BoxSprites.h"
#include "world/GameViewState.h"
#include "world/Player.h"
#include "world/SkillRecord.h"

namespace {

using RowLock = ScopedLock<CursorList<SkillRow>>;

constexpr uint16_t kNameWidth = 100;
constexpr uint16_t kValueWidth = 35;
constexpr uint16_t kPlusWidth = 25;
constexpr uint16_t kMinusWidth = 1;  // a pick right of "+" counts as "-"

// One caller at a time replaces or opens a skill box, so two never show.
std::mutex Opener;

// Each open skill box is unlocked before the manager removes it: the
// manager's lock comes before a box's.
void RemoveOpenSkillBoxes() {
  // FindBox hands the box back locked, hence the Unlock before the removal. The loop searches
  // again after each removal until no skill box is left.
  while (GameBox* open = BoxManager::FindBox(BoxIdSkill)) {
    open->Unlock();
    BoxManager::RemoveBox(open, 1);
  }
}

template <class Offer>
void ReplaceWith(SkillBox::Mode mode, const Offer& offer) {
  // Held until the new box is open, so a second offer or OpenUseBox cannot slip in between the
  // removal and the opening.
  const std::lock_guard<std::mutex> opening(Opener);
  RemoveOpenSkillBoxes();
  auto box = std::make_unique<SkillBox>(mode);
  {
    // The box lock is held only for the filling and is released before OpenBox, which keeps to the
    // order of manager lock first, box lock second.
    ScopedLock<GameBox> hold(*box);
    box->ReadList(offer);
  }
  BoxManager::OpenBox(box.release());
}

// Addressed to the trainer, the selected target.
template <class Packet>
Packet ToTrainer(uint32_t Packet::*id) {
  // The target is copied once, so the position and the id in the packet belong to the same target.
  // The id field is passed as a member pointer because the two packets name it differently.
  const TargetRecord target = CurrentTarget.Get();
  Packet packet;
  packet.x = static_cast<uint16_t>(target.x);
  packet.y = static_cast<uint16_t>(target.y);
  packet.*id = static_cast<uint32_t>(target.id);
  return packet;
}

}  // namespace

SkillBox::SkillBox(Mode mode) : mode_(mode) {
  box_sprites::LoadOrLeaveEmpty(scroll_, "Scroll");
  box_sprites::LoadOrLeaveEmpty(outline_, "ScrollOutline");
  box_sprites::LoadOrLeaveEmpty(button_, "64x16 Button");
  box_sprites::LoadOrLeaveEmpty(plus_, "16x16 + button");
  box_sprites::LoadOrLeaveEmpty(minus_, "16x16 - button");
  // The captions at the bottom are placed from the picture's height: with a height of 240, the
  // points line would be at y 210 and the cost line at 195.
  const int32_t h = box_sprites::HeightOf(scroll_);
  BoxLayout* l = SetPlacedLayout(BoxIdSkill, kLeft, kTop, box_sprites::WidthOf(scroll_), h);
  l->style.sprite = scroll_.IsLoaded() ? &scroll_ : nullptr;
  l->style.frameSprite = outline_.IsLoaded() ? &outline_ : nullptr;

  // Points and cost exist only for a trainer's offer. In use mode these four controls get no
  // record, so ShowPointsAndCost must not be called there.
  if (mode_ != kUse) {
    placed_controls::Label(pointsCaption_, 15, h - 30);
    pointsCaption_.GetRecord()->style.text = TheLanguageText.GetText(kPointsText) + ": ";
    AddControl(&pointsCaption_);
    placed_controls::Label(pointsValue_, 125, h - 30);
    AddControl(&pointsValue_);
    placed_controls::Label(costCaption_, 15, h - 45);
    costCaption_.GetRecord()->style.text = TheLanguageText.GetText(kCostText) + ": ";
    AddControl(&costCaption_);
    placed_controls::Label(costValue_, 90, h - 45);
    costValue_.GetRecord()->style.text = std::to_string(totalCost_);
    AddControl(&costValue_);
  }

  static constexpr BoxControlCallback kActions[] = {&OnTrainCommit, &OnLearn, &OnUse};
  static constexpr int kActionTexts[] = {kTrainText, kLearnText, kUseText};
  // One index picks both the callback and its text, so the two arrays must keep the same order:
  // train, learn, use.
  const int m = mode_ == kTrain ? 0 : mode_ == kLearn ? 1 : 2;
  placed_controls::Button(action_, kActions[m], 300, 65, 364, 81);
  action_.GetRecord()->style.text = TheLanguageText.GetText(kActionTexts[m]);
  AddControl(&action_);
  placed_controls::Button(close_, &OnClose, 300, 107, 364, 123);
  close_.GetRecord()->style.text = TheLanguageText.GetText(kCloseText);
  AddControl(&close_);
  placed_controls::Button(lower_, &OnDismiss, 300, 180, 300 + box_sprites::WidthOf(button_),
                          180 + box_sprites::HeightOf(button_));
  lower_.GetRecord()->style.sprite = button_.IsLoaded() ? &button_ : nullptr;
  lower_.GetRecord()->style.text = TheLanguageText.GetText(kLowerText);
  AddControl(&lower_);

  placed_controls::List(list_, &OnListEvent, 65, 32, 290, 197);
  list_.SetColumnWidth(0, kNameWidth);
  list_.SetColumnWidth(1, kValueWidth);
  list_.SetColumnWidth(kPlusColumn, kPlusWidth);
  list_.SetColumnWidth(kMinusColumn, kMinusWidth);
  list_.ClearOptions(ListControl::kOptionScrollBar);
  AddControl(&list_);

  placed_controls::Button(up_, &OnScrollUp, 161, 8, 185, 32);
  AddControl(&up_);
  placed_controls::Button(down_, &OnScrollDown, 161, 205, 185, 229);
  AddControl(&down_);
}

SkillBox::~SkillBox() {
  ClearRows();
  scroll_.Release();
  outline_.Release();
  button_.Release();
  plus_.Release();
  minus_.Release();
}

void SkillBox::OpenOffer(const game_packets::TrainerSkills& offer) {
  ReplaceWith(kTrain, offer);
}

void SkillBox::OpenOffer(const game_packets::SkillsToLearn& offer) {
  ReplaceWith(kLearn, offer);
}

void SkillBox::RefreshOpenBox(const game_packets::SkillList& list) {
  // Holds the box while it is refilled and shown. Only a use box takes the list; a training or
  // learning box keeps its rows and is merely shown.
  const HeldBox found(BoxManager::FindBox(BoxIdSkill));
  auto* box = found.As<SkillBox>();
  if (!box) return;
  if (box->GetMode() == kUse) box->ReadList(list);
  box->Show();
}

void SkillBox::OpenUseBox() {
  {
    // The box is opened before the request goes out, because RefreshOpenBox fills only a box that
    // is already open. The opener lock is released before sending.
    const std::lock_guard<std::mutex> opening(Opener);
    if (!BoxManager::IsBoxOpen(BoxIdSkill)) BoxManager::OpenBox(new SkillBox(kUse));
  }
  SendToServer(client_packets::SkillListRequest{});
}

void SkillBox::ClearRows() {
  // The cells go before the rows, since they hold pointers to the rows that are about to be
  // deleted.
  list_.Clear();
  RowLock guard(rows_);
  rows_.First();
  while (rows_.Current()) rows_.DeleteCurrent();
}

void SkillBox::ReadList(const game_packets::TrainerSkills& offer) {
  ClearRows();
  // The rows are cleared before this check, so an offer that does not fit the mode leaves the box
  // empty.
  if (mode_ != kTrain) return;
  // The total cost is not reset here; offers come through ReplaceWith, which fills a newly built
  // box.
  points_ = offer.points;
  for (const game_packets::TrainerSkill& s : offer.skills)
    AddRow(s.name, s.skillId, s.value, s.maximum, s.cost, s.value, 0);
  ShowPointsAndCost();
  SelectionChanged(nullptr);
}

void SkillBox::ReadList(const game_packets::SkillsToLearn& offer) {
  ClearRows();
  if (mode_ != kLearn) return;
  points_ = offer.points;
  for (const game_packets::LearnableSkill& s : offer.skills)
    AddRow(s.name, s.skillId, 0, 0, s.cost, s.colorFlag, 0);
  ShowPointsAndCost();
  // Has to follow ShowPointsAndCost, which writes the total: if a row is selected, its own cost
  // then replaces that total.
  SelectionChanged(nullptr);
}

void SkillBox::ReadList(const game_packets::SkillList& list) {
  ClearRows();
  if (mode_ != kUse) return;
  // The one lock of the player's skill list, which the character sheet
  // reads under too.
  ScopedLock<CursorList<SkillRecord>> guard(ThePlayer.skills);
  // The player's old skills are dropped and rebuilt in the same loop that adds the rows, so both
  // follow the packet's order. This lock is still held when AddRow takes the lock of rows_, so the
  // two must not be taken the other way round elsewhere.
  ThePlayer.skills.First();
  while (ThePlayer.skills.Current()) ThePlayer.skills.DeleteCurrent();
  for (const game_packets::SkillEntry& s : list.skills) {
    auto record = std::make_unique<SkillRecord>();
    record->name = s.name;
    record->skillId = s.id;
    record->value = s.value;
    record->useKind = s.useKind;
    ThePlayer.skills.AddTail(record.release());
    AddRow(s.name, s.id, s.value, 0, 0, s.useKind, s.useKind);
  }
}

void SkillBox::AddRow(const std::string& name, uint16_t skillId, uint32_t value, uint16_t maximum,
                      uint32_t cost, int32_t colourFlag, uint8_t useKind) {
  // The value is stored twice: as the fixed starting value and as the chosen value that "+" and
  // "-" change. Their difference is what training sends.
  auto* row = new SkillRow{value, skillId, maximum, cost, value, useKind};
  {
    RowLock guard(rows_);
    rows_.AddTail(row);
  }
  const auto data = reinterpret_cast<uintptr_t>(row);
  // A flag of 0 gives the name colours. Training passes the skill's value as the flag, so a skill
  // at 0 gets them and one at 5 gets the plain colours.
  const bool flagged = colourFlag == 0;
  const uint32_t colour = flagged ? kNameColour : kPlainColour;
  const uint32_t selected = flagged ? kNameSelected : kPlainSelected;
  list_.AddItem(name.c_str(), nullptr, data, 0, colour, selected);
  if (mode_ == kUse) {
    list_.AddItem(std::to_string(value).c_str(), nullptr, data, 1, colour, selected);
  } else if (mode_ == kTrain && value > 0) {
    list_.AddItem(std::to_string(value).c_str(), nullptr, data, 1, kTrainColour, kTrainSelected);
    list_.AddItem(nullptr, plus_.IsLoaded() ? &plus_ : nullptr, data, kPlusColumn, kTrainColour,
                  kTrainSelected);
    list_.AddItem(nullptr, minus_.IsLoaded() ? &minus_ : nullptr, data, kMinusColumn, kTrainColour,
                  kTrainSelected);
  } else if (mode_ == kTrain) {
    // Cells all the same, so the later rows' "+" and "-" stay on their rows.
    list_.AddItem("", nullptr, data, 1, kFixedColour, kFixedSelected);
    list_.AddItem(nullptr, nullptr, data, kPlusColumn, kFixedColour, kFixedSelected);
    list_.AddItem(nullptr, nullptr, data, kMinusColumn, kFixedColour, kFixedSelected);
  }
}

SkillRow* SkillBox::SelectedRow() {
  // Row -1 means the selected one, and column 0 is read because a name cell is added in every
  // mode. Callers must check for null.
  return reinterpret_cast<SkillRow*>(list_.GetItemData(-1, 0));
}

void SkillBox::ShowPointsAndCost() {
  pointsValue_.GetRecord()->style.text = std::to_string(points_);
  costValue_.GetRecord()->style.text = std::to_string(totalCost_);
}

// The column is null when ReadList calls this, and then a training box changes nothing. In
// learning mode the cost shown is that of the selected row alone.
void SkillBox::SelectionChanged(const int32_t* column) {
  SkillRow* row = SelectedRow();
  if (!row) return;
  if (mode_ == kLearn) {
    costValue_.GetRecord()->style.text = std::to_string(row->cost);
    return;
  }
  // A skill at 0 has blank cells in the "+" and "-" columns, so picks there are ignored.
  if (mode_ != kTrain || !column || row->value == 0) return;
  if (*column == kPlusColumn)
    ChangePoints(*row, 1);
  else if (*column == kMinusColumn)
    ChangePoints(*row, -1);
}

void SkillBox::ChangePoints(SkillRow& row, int32_t step) {
  if (step > 0) {
    // Wide, so a large cost or total never wraps past the gold.
    const uint64_t money = static_cast<uint32_t>(ThePlayer.money);
    // The new total must stay below the player's gold, not just reach it: with 100 gold and a cost
    // of 10, a step from 80 to 90 passes, but one from 90 to 100 is refused.
    if (uint64_t{row.cost} + totalCost_ >= money) return;
    if (row.chosen >= row.maximum || points_ == 0) return;
    ++row.chosen;
    --points_;
    totalCost_ += row.cost;
  } else {
    // Only steps added in this box can be taken back, so the chosen value never falls below the
    // starting value and the difference sent is never negative.
    if (row.chosen <= row.value) return;
    --row.chosen;
    ++points_;
    totalCost_ -= row.cost;
  }
  ShowPointsAndCost();
  // Rewrites column 1 of the selected row; the pointer that SelectedRow reads is in column 0.
  list_.SetItem(std::to_string(row.chosen).c_str(), nullptr, 0, 0, 1, -1);
}

void SkillBox::PlayClick() {
  box_sound::Play(clickSound_, EquipSound);
}

void SkillBox::CommitTraining() {
  auto train = ToTrainer(&client_packets::TrainSkills::targetId);
  {
    RowLock guard(rows_);
    rows_.First();
    while (rows_.Next()) {
      const SkillRow& row = *rows_.Current();
      // An entry carries the increase, not the new value: a skill raised from 12 to 15 is sent as
      // 3. Unchanged rows are left out, and with no entries nothing is sent.
      if (row.chosen != row.value)
        train.entries.push_back({row.skillId, static_cast<uint16_t>(row.chosen - row.value)});
    }
  }
  if (!train.entries.empty()) SendToServer(train);
}

void SkillBox::LearnSelected() {
  const SkillRow* row = SelectedRow();
  if (!row) return;
  auto learn = ToTrainer(&client_packets::LearnSkill::trainerId);
  learn.skill = row->skillId;
  SendToServer(learn);
}

void SkillBox::UseSelected() {
  const SkillRow* row = SelectedRow();
  if (!row) return;
  // The arm copies the skill id: the row goes with the next refill.
  const TargetContext context{row->skillId, 0};
  // A skill used at once is sent here. The other two kinds only arm a click, and their packet
  // waits until the player picks a tile or a unit; an unknown kind does nothing.
  switch (row->useKind) {
    case SkillRecord::kAtOnce: {
      client_packets::UseSkill use;
      use.action = row->skillId;
      SendToServer(use);
      break;
    }
    case SkillRecord::kOnTile:
      TargetClick::Arm(context, &OnTargetTile);
      break;
    case SkillRecord::kOnUnit:
      TargetClick::Arm(context, &OnTargetUnit);
      break;
    default:
      break;
  }
}

int SkillBox::OnTargetTile(void* data) {
  // Works from the armed context alone, without the box or its rows, which may have been refilled
  // by the time of the click.
  TargetClick::UseSkillOnTile(TargetClick::Context(data));
  return 0;
}

int SkillBox::OnTargetUnit(void* data) {
  TargetClick::UseSkillOnUnit(TargetClick::Context(data));
  return 0;
}

void SkillBox::OnListEvent(uint32_t type, int32_t, void* b, BoxPoint*, GameBox* box, BoxControl*) {
  // For this event b points to the picked column, which tells a "+" from a "-".
  if (type == BoxEventSelectionChanged)
    static_cast<SkillBox*>(box)->SelectionChanged(static_cast<const int32_t*>(b));
}

// The action buttons, close and lower ignore the box's closing.
void SkillBox::OnTrainCommit(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type == BoxEventClosing) return;
  auto* self = static_cast<SkillBox*>(box);
  self->PlayClick();
  self->CommitTraining();
  // Asked for only after the rows have been read, because closing the box deletes them.
  BoxManager::RequestClose();
}

void SkillBox::OnLearn(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type == BoxEventClosing) return;
  auto* self = static_cast<SkillBox*>(box);
  self->PlayClick();
  self->LearnSelected();
  BoxManager::RequestClose();
}

// The box stays open, hidden, until the next skill list shows it.
void SkillBox::OnUse(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type == BoxEventClosing) return;
  auto* self = static_cast<SkillBox*>(box);
  self->PlayClick();
  self->UseSelected();
  self->Hide();
}

void SkillBox::OnClose(uint32_t type, int32_t, void*, BoxPoint*, GameBox*, BoxControl*) {
  if (type != BoxEventClosing) BoxManager::RequestClose();
}

void SkillBox::OnDismiss(uint32_t type, int32_t, void*, BoxPoint*, GameBox*, BoxControl*) {
  if (type != BoxEventClosing) BoxManager::RequestClose();
}

void SkillBox::OnScrollUp(uint32_t, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  // Moves the selection rather than just the view, so in learning mode the cost shown can follow
  // it.
  static_cast<SkillBox*>(box)->list_.SelectPrevious(box);
}

void SkillBox::OnScrollDown(uint32_t, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  static_cast<SkillBox*>(box)->list_.SelectNext(box);
}
