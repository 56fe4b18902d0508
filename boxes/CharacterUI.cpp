/*
 * Draws the player's attributes and skills as widgets and lets the player plan how to spend
 * attribute points before sending them. UpdateStats copies the player's values under the player's
 * lock and then writes the labels, adding the pending points that Raise and Lower keep in this
 * object. Commit sends those points, books them on the local player and clears them. UpdateSkills
 * rebuilds the list with cells that carry copies of the skills, and a double click reads such a
 * cell to send the skill or to arm an aiming click. Where locks nest here, the UI lock comes first
 * and the player's or the list's lock second.
 */
#include "boxes/CharacterUI.h"

#include "boxes/ListCellText.h"
#include "boxes/TargetClick.h"
#include "core/CAutoLock.h"
#include "core/ScopedLock.h"
#include "graphics/text/FontManager.h"
#include "graphics/text/TextObject.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "ui/widgets/RootBoxUI.h"
#include "ui/widgets/RootedBoxSlot.h"
#include "world/Player.h"
#include "world/SkillRecord.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kPassiveGrey = 0xAFAFAF;
constexpr int kWrapWidth = 640;

struct Frame {
  int left, top, right, bottom;
};

// The rows' frames, top to bottom: the value label, "+" and "-".
struct RowFrames {
  Frame value, up, down;
};
// Indexed by row, not by attribute number: kRowAttribute translates, so the fourth entry (row 3)
// belongs to attribute 5.
constexpr std::array<RowFrames, CharacterUI::kRows> kRowFrames = {{
    {{122, 56, 164, 70}, {167, 49, 183, 64}, {167, 65, 183, 78}},
    {{122, 101, 164, 115}, {167, 94, 183, 109}, {167, 110, 183, 123}},
    {{122, 147, 164, 160}, {167, 140, 183, 155}, {167, 156, 183, 169}},
    {{122, 192, 164, 205}, {167, 185, 183, 200}, {167, 201, 183, 214}},
    {{122, 237, 164, 251}, {167, 230, 183, 245}, {167, 246, 183, 259}},
    {{122, 284, 164, 296}, {167, 276, 183, 291}, {167, 292, 183, 305}},
    {{122, 328, 164, 341}, {167, 321, 183, 336}, {167, 337, 183, 350}},
}};

RootedBoxSlot<CharacterUI>& InstanceSlot() {
  // The root is built first, so that it is destroyed after the box at exit.
  RootBoxUI::GetInstance();
  static RootedBoxSlot<CharacterUI> slot;
  return slot;
}

CLock& UILock() {
  return RootBoxUI::GetInstance()->GetUILock();
}

// Takes the widget and hands it back, so that building, framing and storing it fit in one
// expression.
template <class Widget>
std::unique_ptr<Widget> Framed(std::unique_ptr<Widget> widget, const Frame& f) {
  widget->SetFrame(f.left, f.top, f.right, f.bottom);
  return widget;
}

std::unique_ptr<StaticTextUI> MakeLabel(const Frame& f) {
  return Framed(std::make_unique<StaticTextUI>(), f);
}

// A button built without a picture that gets its sprite afterwards and
// starts hidden.
std::unique_ptr<ButtonUI> MakeButton(EventVisitor* action, const Frame& f, const char* sprite) {
  auto button = Framed(std::make_unique<ButtonUI>(action, ""), f);
  button->SetSpriteName(sprite);
  button->Hide();
  return button;
}

void SetWhite(StaticTextUI* label, const std::string& text) {
  label->SetText(text, kWhite, kWrapWidth, 0, 0);
}

// What the sheet shows of the player, copied under the player's lock.
struct Shown {
  // Attribute numbers start at 1 and these arrays at 0, so attribute a lies at index a - 1.
  std::array<int32_t, Player::kAttributeCount> base{};
  std::array<int32_t, Player::kAttributeCount> current{};
  int32_t hitPoints = 0, maxHitPoints = 0, mana = 0, maxMana = 0;
  int16_t points = 0, secondCounter = 0;
  int64_t experience = 0, nextLevel = 0;
};

// The points word, signed 16 bits as the statistics carry it.
int16_t PointsWord() {
  // The cast keeps the low 16 bits as a signed number: a wider value of 65535 would read as -1.
  return static_cast<int16_t>(ThePlayer.trainingPoints);
}

Shown ReadPlayer() {
  // One hold of the lock covers all the reads, so that the values belong together; the caller
  // formats them after the lock is released.
  ScopedLock<Player> guard(ThePlayer);
  Shown s;
  for (int a = 1; a <= Player::kAttributeCount; ++a) {
    s.base[size_t(a - 1)] = ThePlayer.BaseAttribute(a);
    s.current[size_t(a - 1)] = ThePlayer.CurrentAttribute(a);
  }
  s.hitPoints = ThePlayer.hitPoints;
  s.maxHitPoints = ThePlayer.maxHitPoints;
  s.mana = ThePlayer.mana;
  s.maxMana = ThePlayer.maxMana;
  s.points = PointsWord();
  s.secondCounter = ThePlayer.secondPointCounter;
  s.experience = ThePlayer.experience;
  s.nextLevel = ThePlayer.nextLevelExperience;
  return s;
}

}  // namespace

CharacterUI::SkillUI::SkillUI(const SkillRecord& record)
    : skill_{record.name, record.skillId, record.value, record.useKind} {}

void CharacterUI::SkillEvent::OnDoubleClick() {
  // The owner is cast without a check. The constructor sets it for each event to the sheet that
  // holds the event.
  static_cast<CharacterUI*>(GetOwner())->UseSelectedSkill();
}

void CharacterUI::StatUpgEvent::Execute() {
  static_cast<CharacterUI*>(GetOwner())->Raise(row);
}

void CharacterUI::StatDngEvent::Execute() {
  static_cast<CharacterUI*>(GetOwner())->Lower(row);
}

void CharacterUI::StatCommitEvent::Execute() {
  static_cast<CharacterUI*>(GetOwner())->Commit();
}

CharacterUI* CharacterUI::GetInstance() {
  return InstanceSlot().Get([] { return new CharacterUI(); });
}

void CharacterUI::DestroyInstance() {
  InstanceSlot().Destroy();
}

CharacterUI::CharacterUI() {
  SetFrame(64, 0, 639, 367);
  SetSpriteName("StatsBox");
  skillEvent_.SetOwner(this);
  commitEvent_.SetOwner(this);
  for (int r = 0; r < kRows; ++r) {
    const RowFrames& f = kRowFrames[size_t(r)];
    upEvents_[size_t(r)].SetOwner(this);
    upEvents_[size_t(r)].row = r;
    downEvents_[size_t(r)].SetOwner(this);
    downEvents_[size_t(r)].row = r;
    values_[size_t(r)] = MakeLabel(f.value);
    // Created empty here because UpdateStats writes to the help text of every row without testing
    // for null.
    values_[size_t(r)]->lpHelpText = FontManager::GetInstance().CreateTextObject(nullptr);
    up_[size_t(r)] = MakeButton(&upEvents_[size_t(r)], f.up, "StatsArrowUp");
    down_[size_t(r)] = MakeButton(&downEvents_[size_t(r)], f.down, "StatsArrowDown");
  }
  hitPoints_ = MakeLabel({238, 147, 340, 160});
  mana_ = MakeLabel({238, 192, 340, 205});
  points_ = MakeLabel({298, 239, 340, 252});
  secondCounter_ = MakeLabel({298, 270, 340, 283});
  experience_ = MakeLabel({473, 214, 622, 228});
  nextLevel_ = MakeLabel({473, 245, 622, 258});
  commit_ = MakeButton(&commitEvent_, {76, 11, 220, 43}, "AcceptChangeButton");

  skills_ = Framed(std::make_unique<ListUI>(&skillEvent_), {380, 75, 627, 199});
  skills_->SetColumns(2, 14, {0, 0, 16, 7});
  skills_->SetColumnWidth(0, 154);
  skills_->SetColumnWidth(1, 43);
  skills_->CentreColumn(1);
  skills_->rcScrollUp = {606, 74, 622, 90};
  skills_->rcScrollDown = {606, 180, 622, 194};
  skills_->rcScrollBar = {606, 91, 622, 179};
  skills_->nFirstLine = 0;
  skillBar_ = Framed(std::make_unique<GraphUI>(), {0, 0, 153, 14});
  skillBar_->SetSpriteName("StatsSkillListingH");
  skillBar_->Show();
  // The list only borrows the bar: skillBar_ owns it, and it is not added as a child of the sheet.
  skills_->lpHighlight = skillBar_.get();

  // Each child goes in front of the ones before: the commit button ends on top.
  for (const auto& value : values_) AddChild(value.get());
  for (StaticTextUI* label : {hitPoints_.get(), mana_.get(), points_.get(), secondCounter_.get(),
                              experience_.get(), nextLevel_.get()})
    AddChild(label);
  AddChild(skills_.get());
  for (const auto& button : up_) AddChild(button.get());
  for (const auto& button : down_) AddChild(button.get());
  AddChild(commit_.get());
  // The sheet joins the root last, when its children are all in place.
  RootBoxUI::GetInstance()->AddChild(this);
}

CharacterUI::~CharacterUI() {
  RootBoxUI* root = RootBoxUI::GetInstance();
  // The sheet leaves the root under the UI lock while its widgets still exist; the members are
  // destroyed only after this body ends.
  CAutoLock guard(root->GetUILock());
  root->RemoveChild(this);
  // A modal pointer left on this box would dangle after the destruction.
  if (ModalBox == this) ModalBox = nullptr;
  skills_->Clear();
}

// The comparison leaves the pending points out; they only pick the lighter shade. Base 10 and
// current 12 give 0x00FF00 with nothing pending and 0x32FF32 with one point pending.
uint32_t CharacterUI::StatColour(int32_t base, int32_t current, int32_t pending) {
  const bool raised = pending != 0;
  if (current > base) return raised ? 0x32FF32 : 0x00FF00;
  if (current < base) return raised ? 0x3232FF : 0x0000FF;
  return raised ? 0xFFFFFF : 0xBEBEBE;
}

std::string CharacterUI::FormatPair(int64_t a, int64_t b) {
  return std::to_string(a) + " / " + std::to_string(b);
}

void CharacterUI::UpdateStats() {
  CAutoLock guard(UILock());
  const Shown s = ReadPlayer();
  for (int r = 0; r < kRows; ++r) {
    // Row 3 shows attribute 5, so it reads index 4 of the copied values.
    const size_t a = size_t(kRowAttribute[size_t(r)] - 1);
    const int32_t p = pending_[size_t(r)];
    StaticTextUI* value = values_[size_t(r)].get();
    // The sum is made in 64 bits so that it cannot overflow. With base 48, current 50 and 3
    // pending, the label reads 53 while the help text stays at "50 / 48".
    value->SetText(std::to_string(int64_t(s.current[a]) + p),
                   StatColour(s.base[a], s.current[a], p), kWrapWidth, 0, 0);
    value->lpHelpText->SetText(FormatPair(s.current[a], s.base[a]).c_str(), kWhite, kWrapWidth, 0,
                               1);
  }
  SetWhite(hitPoints_.get(), FormatPair(s.hitPoints, s.maxHitPoints));
  SetWhite(mana_.get(), FormatPair(s.mana, s.maxMana));
  // What is left to spend: 5 points with 2 pending show as 3.
  SetWhite(points_.get(), std::to_string(int32_t(s.points) - pendingTotal_));
  SetWhite(secondCounter_.get(), std::to_string(s.secondCounter));
  SetWhite(experience_.get(), std::to_string(s.experience));
  SetWhite(nextLevel_.get(), std::to_string(s.nextLevel));
  // The test uses the player's points and not the rest after pending ones. With all 5 of 5 points
  // pending, "-" and the commit button must still be there to take them back or send them.
  const bool offer = s.points != 0;
  for (int r = 0; r < kRows; ++r) {
    for (ButtonUI* button : {up_[size_t(r)].get(), down_[size_t(r)].get()}) {
      if (offer)
        button->Show();
      else
        button->Hide();
    }
  }
  if (offer)
    commit_->Show();
  else
    commit_->Hide();
}

void CharacterUI::UpdateSkills() {
  CAutoLock guard(UILock());
  skills_->Clear();
  CursorList<SkillRecord>& list = ThePlayer.skills;
  // The walk moves a cursor kept in the list itself, so the lock has to last for the whole loop.
  ScopedLock<CursorList<SkillRecord>> listGuard(list);
  list.First();
  while (list.Next()) {
    const SkillRecord* record = list.Current();
    const uint32_t colour = record->useKind != SkillRecord::kPassive ? kWhite : kPassiveGrey;
    skills_->AddRow(false);
    // Both cells of a row get their own copy of the skill, so either one is enough to tell which
    // skill was meant.
    auto* name = new SkillUI(*record);
    SetListCellText(name, " " + record->name, colour);
    skills_->SetCell(0, name);
    auto* value = new SkillUI(*record);
    SetListCellText(value, std::to_string(record->value), colour);
    skills_->SetCell(1, value);
  }
}

void CharacterUI::Toggle() {
  CAutoLock guard(UILock());
  if (IsVisible()) {
    Hide();
    return;
  }
  // The answers arrive later; until then the sheet shows the values of the last refresh.
  SendToServer(client_packets::StatisticsRequest{});
  SendToServer(client_packets::SkillListRequest{});
  Show();
}

void CharacterUI::Raise(int row) {
  // The player's lock is held for this one read and released before UpdateStats takes the UI lock,
  // which keeps the two from being taken in the opposite order.
  int16_t points;
  {
    ScopedLock<Player> guard(ThePlayer);
    points = PointsWord();
  }
  // Two limits apply: the total may not pass the player's points, and a row may not pass what a
  // byte carries. With 3 points and 3 pending, another "+" changes nothing.
  if (pendingTotal_ >= points || pending_[size_t(row)] >= kMaxPending) return;
  ++pending_[size_t(row)];
  ++pendingTotal_;
  UpdateStats();
}

void CharacterUI::Lower(int row) {
  // Only points still pending can be taken back, so a row never falls below the player's current
  // value.
  if (pending_[size_t(row)] <= 0) return;
  --pending_[size_t(row)];
  --pendingTotal_;
  UpdateStats();
}

void CharacterUI::Commit() {
  if (pendingTotal_ == 0) return;
  client_packets::CommitAttributes commit;
  // The packet is ordered by attribute and not by row: row 3 fills points[4]. The cast to a byte
  // loses nothing because Raise stops at kMaxPending.
  for (int r = 0; r < kRows; ++r)
    commit.points[size_t(kRowAttribute[size_t(r)] - 1)] = static_cast<uint8_t>(pending_[size_t(r)]);
  SendToServer(commit);
  {
    // The statistics handler writes these too.
    ScopedLock<Player> guard(ThePlayer);
    // The points are booked locally without waiting for the server, so the labels keep their
    // numbers: current 50 with 3 pending showed 53, and current 53 with none pending shows 53
    // again.
    for (int r = 0; r < kRows; ++r) {
      const int a = kRowAttribute[size_t(r)];
      ThePlayer.BaseAttribute(a) += pending_[size_t(r)];
      ThePlayer.CurrentAttribute(a) += pending_[size_t(r)];
    }
    ThePlayer.trainingPoints = static_cast<int16_t>(PointsWord() - pendingTotal_);
  }
  // Cleared only after the booking above has used them, and before the refresh, which would
  // otherwise add them a second time.
  pending_.fill(0);
  pendingTotal_ = 0;
  UpdateStats();
}

void CharacterUI::UseSelectedSkill() {
  // Null when nothing is selected or the selected cell is not a skill cell; then nothing is sent.
  const auto* cell = dynamic_cast<const SkillUI*>(skills_->GetSelectedRow());
  if (!cell) return;
  const SkillUI::Skill& skill = cell->GetSkill();
  switch (skill.useKind) {
    case SkillRecord::kAtOnce: {
      client_packets::UseSkill use;
      use.action = skill.id;
      SendToServer(use);
      break;
    }
    case SkillRecord::kOnTile:
      // Nothing is sent yet: the skill's id travels in the armed context, and the packet is left
      // to the callback that the aiming click runs.
      TargetClick::Arm({skill.id, 0}, &CharacterUI::UseSkillOnPoint);
      Hide();
      break;
    case SkillRecord::kOnUnit:
      TargetClick::Arm({skill.id, 0}, &CharacterUI::UseSkillOnUnit);
      Hide();
      break;
    default:
      break;
  }
}

int CharacterUI::UseSkillOnPoint(void* data) {
  TargetClick::UseSkillOnTile(TargetClick::Context(data));
  return 0;
}

int CharacterUI::UseSkillOnUnit(void* data) {
  TargetClick::UseSkillOnUnit(TargetClick::Context(data));
  return 0;
}
