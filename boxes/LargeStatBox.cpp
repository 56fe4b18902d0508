/*
 * Shows the player's values with the spending of attribute points on one side and the worn items
 * on the other. FillStats copies base attributes and points into the sheet, the plus and minus
 * buttons change only that copy through StepSelected, and Commit sends the differences. Worn items
 * are not copied: Draw and TakeOffAt work on the player's own equipment table under the player's
 * lock. The control callbacks are static and reach the sheet by casting the box they are handed.
 * Where the backpack list's lock is needed too, it is taken after the player's.
 */
#include "boxes/LargeStatBox.h"

#include "boxes/BackpackBox.h"
#include "boxes/HeldBox.h"
#include "core/LanguageText.h"
#include "core/ScopedLock.h"
#include "core/TextFormat.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/BoxPainter.h"
#include "ui/BoxSprites.h"
#include "ui/DragRecord.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

constexpr uint16_t kLabelWidth = 100;
constexpr uint16_t kValueWidth = 50;
constexpr uint16_t kValueColumn = 1;

// The worn items are drawn in this order.
constexpr std::array<uint8_t, 13> kDrawOrder = {0, 2, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15, 1};

// Attributes are numbered from 1 here, while base_ and chosen_ start at index 0, hence the k - 1
// in the callers.
int32_t BaseOf(size_t attribute) {
  return ThePlayer.BaseAttribute(static_cast<int>(attribute));
}

int32_t CurrentOf(size_t attribute) {
  return ThePlayer.CurrentAttribute(static_cast<int>(attribute));
}

std::string Pair(int32_t value, int32_t maximum) {
  return FormatText("%d/%d", "dd", {value, maximum});
}

// A row of the list: its text, the attribute it shows (0: none) and, for the
// others, their value.
struct StatRow {
  int text;
  // Becomes the item data of the row's first cell, from which StepSelected learns the attribute; a
  // row with 0 cannot be raised.
  uintptr_t attribute;
  std::string (*value)();
};
// FillStats walks this table once for each column, so labels and values line up by position alone.
const std::array<StatRow, 10> kRows = {{
    {31, 1, nullptr},
    {32, 2, nullptr},
    {33, 3, nullptr},
    {35, 5, nullptr},
    {36, 6, nullptr},
    {62, 0, [] { return Pair(ThePlayer.mana, ThePlayer.maxMana); }},
    // The word as the server sent it.
    {63, 0, [] { return FormatText("%d", "d", {static_cast<uint16_t>(ThePlayer.lastStatistic)}); }},
    {38, 0, [] { return Pair(ThePlayer.hitPoints, ThePlayer.maxHitPoints); }},
    {39, 0, [] { return FormatText("%d", "d", {static_cast<int>(ThePlayer.level)}); }},
    {64, 0,
     [] { return FormatText("%u", "u", {static_cast<unsigned long long>(ThePlayer.experience)}); }},
}};

// Base and current value, or one number when they are equal.
std::string ValueCell(const StatRow& row) {
  if (!row.value) {
    // Base 10 and current 12 give "10 (12)"; 10 and 10 give "10".
    const int32_t base = BaseOf(row.attribute), current = CurrentOf(row.attribute);
    if (base == current) return FormatText("%d", "d", {base});
    return FormatText("%d (%d)", "dd", {base, current});
  }
  return row.value();
}

// The edges do not count: in slot 0, whose left is 269, x = 269 misses and x = 270 hits.
bool InsideStrictly(const PixelRect& r, const BoxPoint& p) {
  return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

// Here the edges belong to the area: x = 268 is still inside, x = 267 is outside.
bool OutsideWornArea(const BoxPoint& p) {
  const PixelRect& a = LargeStatBox::kWornArea;
  return p.x < a.left || p.x > a.right || p.y < a.top || p.y > a.bottom;
}

const PixelRect* SlotRect(uint8_t slot) {
  for (const WornSlotRect& worn : WornSlotRects)
    if (worn.slot == slot) return &worn.rect;
  // Slots without a rectangle, such as 5, give null, and Draw skips them.
  return nullptr;
}

}  // namespace

LargeStatBox::LargeStatBox() {
  box_sprites::LoadOrLeaveEmpty(background_, "LargeStatBox");
  box_sprites::LoadOrLeaveEmpty(button_, "64x16 Button");
  box_sprites::LoadOrLeaveEmpty(plus_, "16x16 + button");
  box_sprites::LoadOrLeaveEmpty(minus_, "16x16 - button");
  const int32_t width = box_sprites::WidthOf(background_);
  const int32_t height = box_sprites::HeightOf(background_);
  // A picture of 450 by 270 is placed at left (640 - 450) / 2 = 95 and top (480 - 270) / 2 = 105.
  BoxLayout* l =
      SetPlacedLayout(BoxIdLargeStat, (640 - width) / 2, (480 - height) / 2, width, height);
  l->style.sprite = background_.IsLoaded() ? &background_ : nullptr;

  wornArea_.Attach(&OnEquipmentSlot, std::make_unique<ControlRecord>(), 1);
  wornArea_.SetEnabled(1);
  ControlRecord* worn = wornArea_.GetRecord();
  worn->left = kWornArea.left;
  worn->top = kWornArea.top;
  worn->right = kWornArea.right;
  worn->bottom = kWornArea.bottom;
  AddControl(&wornArea_);

  // The button rows follow from the picture's height: with 16, the commit button's top is 31 and
  // that of plus and minus is 3 * (16 + 5) = 63.
  const int32_t b = box_sprites::HeightOf(button_);
  AttachButton(commit_, button_, &OnCommit, 200, b + 15);
  commit_.GetRecord()->style.text = TheLanguageText.GetText(kCommitText);
  AddControl(&commit_);

  list_.Attach(nullptr, std::make_unique<ControlRecord>(), 1);
  ControlRecord* r = list_.GetRecord();
  r->left = kListRect.left;
  r->top = kListRect.top;
  r->right = kListRect.right;
  r->bottom = kListRect.bottom;
  r->style.textHeight = static_cast<uint32_t>(box_painter::TextHeight());
  list_.SetColumnWidth(0, kLabelWidth);
  list_.SetColumnWidth(kValueColumn, kValueWidth);
  list_.ClearOptions(ListControl::kOptionScrollBar);
  AddControl(&list_);

  AttachButton(more_, plus_, &OnMore, 200, 3 * (b + 5));
  more_.SetHidden(1);
  AddControl(&more_);
  AttachButton(less_, minus_, &OnLess, 220, 3 * (b + 5));
  less_.SetHidden(1);
  AddControl(&less_);

  pointsLabel_.Attach(nullptr, std::make_unique<ControlRecord>(), 1);
  ControlRecord* label = pointsLabel_.GetRecord();
  label->left = label->right = 15;
  label->top = label->bottom = height - 35;
  AddControl(&pointsLabel_);
}

LargeStatBox::~LargeStatBox() {
  background_.Release();
  button_.Release();
  plus_.Release();
  minus_.Release();
}

// Placed at (left, top), as large as its picture.
void LargeStatBox::AttachButton(TimedControl& button, SpriteHandle& sprite,
                                BoxControlCallback callback, int32_t left, int32_t top) {
  button.Attach(callback, std::make_unique<ControlRecord>(), 1);
  ControlRecord* r = button.GetRecord();
  r->left = left;
  r->top = top;
  r->right = left + box_sprites::WidthOf(sprite);
  r->bottom = top + box_sprites::HeightOf(sprite);
  // The record keeps the handle's address, not a copy, so the handle passed in must stay in place
  // for as long as the button is drawn.
  r->style.sprite = sprite.IsLoaded() ? &sprite : nullptr;
}

std::unique_ptr<GameBox> LargeStatBox::Build() {
  return std::make_unique<LargeStatBox>();
}

void LargeStatBox::OpenStatBox() {
  (void)HeldBox::FindOrOpen(BoxIdLargeStat, &Build);  // found or new, let go at once
  // Both requests go out even when the sheet was open already, so opening it again also asks for
  // fresh values.
  SendToServer(client_packets::StatisticsRequest{});
  SendToServer(client_packets::EquipmentRequest{});
}

void LargeStatBox::FillStats() {
  list_.Clear();
  // The cast restores the sign of a 16-bit word: 0xFFFF becomes -1.
  points_ = static_cast<int16_t>(ThePlayer.trainingPoints);
  // Base and chosen start equal, so every raise is 0 until StepSelected changes one.
  for (size_t k = 1; k <= kAttributeCount; ++k)
    base_[k - 1] = chosen_[k - 1] = static_cast<uint32_t>(BaseOf(k));
  changed_ = false;
  for (const StatRow& row : kRows)
    list_.AddItem(TheLanguageText.GetText(row.text).c_str(), nullptr, row.attribute, 0, kCellColour,
                  kSelectedColour);
  for (const StatRow& row : kRows)
    list_.AddItem(ValueCell(row).c_str(), nullptr, 0, kValueColumn, kCellColour, kSelectedColour);
  const bool spending = points_ != 0;
  if (spending) {
    list_.SetOptions(ListControl::kOptionHighlight);
    ShowPoints();
  } else {
    list_.ClearOptions(ListControl::kOptionHighlight | ListControl::kOptionScrollBar);
    pointsLabel_.GetRecord()->style.text.clear();
  }
  more_.SetHidden(spending ? 0 : 1);
  less_.SetHidden(spending ? 0 : 1);
}

void LargeStatBox::ShowPoints() {
  pointsLabel_.GetRecord()->style.text =
      TheLanguageText.GetText(kPointsText) + ": " + std::to_string(points_);
}

// Points below 0 (the server's word read as signed) are none to spend.
void LargeStatBox::StepSelected(int32_t step) {
  // Row -1 stands for the selected row. Its first cell holds the attribute number, and the check
  // below turns away rows that carry 0 before the number is used as an index.
  const uintptr_t k = list_.GetItemData(-1, 0);
  if (k < 1 || k > kAttributeCount) return;
  uint32_t& chosen = chosen_[k - 1];
  const uint32_t base = base_[k - 1];
  if (step > 0) {
    // The unsigned difference cannot wrap, because the other branch never lets chosen fall below
    // base. With base 10, the raise to 265 is the last one: 265 - 10 = 255 stops the next click.
    if (points_ <= 0 || chosen - base >= kMaxRaise) return;
    ++chosen;
    --points_;
  } else {
    if (chosen <= base) return;
    --chosen;
    ++points_;
  }
  // The cell now shows the chosen value alone; a current value in parentheses returns with the
  // next FillStats.
  list_.SetItem(std::to_string(chosen).c_str(), nullptr, 0, 0, kValueColumn, -1);
  ShowPoints();
  // Records that a step was made, not that a raise remains: one point up and down again still
  // makes Commit send, with zeros.
  changed_ = true;
}

// Each click spends one point; the held button's repeat does nothing.
void LargeStatBox::OnMore(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type == BoxEventLeftClick || type == BoxEventCharacter)
    static_cast<LargeStatBox*>(box)->StepSelected(1);
}

void LargeStatBox::OnLess(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type == BoxEventLeftClick || type == BoxEventCharacter)
    static_cast<LargeStatBox*>(box)->StepSelected(-1);
}

// All seven raises, the two without a row always 0.
void LargeStatBox::Commit() {
  if (!changed_) return;
  client_packets::CommitAttributes commit;
  // The narrowing loses nothing, as StepSelected keeps each difference within 0 to 255: base 10
  // and chosen 13 send 3.
  for (size_t k = 0; k < kAttributeCount; ++k)
    commit.points[k] = static_cast<uint8_t>(chosen_[k] - base_[k]);
  SendToServer(commit);
}

// A drop has refilled the backpack already (HandleEvent).
void LargeStatBox::OnCommit(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type == BoxEventDrop || type == BoxEventClosing) return;
  // Commit comes before the close request because the raises exist only in this box. The box
  // closes even if nothing was changed.
  static_cast<LargeStatBox*>(box)->Commit();
  BoxManager::RequestClose();
}

// The item on the cursor may be gone by now (a backpack refresh frees it):
// only its id, taken when the drag began, is read.
void LargeStatBox::OnEquipmentSlot(uint32_t type, int32_t, void*, BoxPoint* point, GameBox* box,
                                   BoxControl*) {
  if (type == BoxEventDrop) {
    DragRecord drag;
    BoxManager::GetDragState(drag);
    if (drag.kind == DragKindItem && drag.data) {
      // Only the request is sent; unlike TakeOffAt, this path leaves the equipment table and the
      // backpack list as they are.
      client_packets::Equip equip;
      equip.id = drag.itemId;
      SendToServer(equip);
    }
  } else if (type == BoxEventDoubleClick && point) {
    static_cast<LargeStatBox*>(box)->TakeOffAt(*point);
  }
}

void LargeStatBox::TakeOffAt(const BoxPoint& point) {
  const WornSlotRect* hit = nullptr;
  for (const WornSlotRect& worn : WornSlotRects)
    if (InsideStrictly(worn.rect, point)) {
      hit = &worn;
      break;
    }
  if (!hit) return;
  // Carries the result out of the block, so that the packet is sent after both locks are released
  // and an empty slot sends nothing.
  bool takenOff = false;
  {
    ScopedLock<Player> player(ThePlayer);
    std::unique_ptr<BagItem>& slot = ThePlayer.equipment[hit->slot];
    if (slot) {
      // The backpack list owns it now, as the server's next lists will say.
      ScopedLock<ItemList> items(ThePlayer.inventory);
      // The slot gives up ownership in the same step that hands the item to the list, so the item
      // is never owned twice and the slot is empty for the next Draw.
      ThePlayer.inventory.AddTail(slot.release());
      takenOff = true;
    }
  }
  if (!takenOff) return;
  client_packets::TakeOff takeOff;
  takeOff.value = hit->slot;
  SendToServer(takeOff);
}

int32_t LargeStatBox::HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point) {
  // The refill runs before the controls get the event, which OnCommit relies on when it ignores a
  // drop. A drop without a point is not treated as outside.
  if (type == BoxEventDrop && point && OutsideWornArea(*point)) BackpackBox::Refill();
  return GameBox::HandleEvent(type, a, b, point);
}

void LargeStatBox::Draw() {
  ScopedLock<GameBox> box(*this);
  // The box's picture and controls come first, so the worn items lie on top of them.
  GameBox::Draw();
  const BoxLayout* layout = GetLayout();
  if (!layout) return;
  ScopedLock<Player> player(ThePlayer);
  for (uint8_t slot : kDrawOrder) {
    const BagItem* item = ThePlayer.equipment[slot].get();
    const PixelRect* r = SlotRect(slot);
    if (!item || !r || !item->lpSprite || !item->lpSprite->IsLoaded()) continue;
    SpriteHandle& sprite = *item->lpSprite;
    // Slot and sprite are halved separately, each rounding down: for slot 0 and a sprite 20 wide,
    // 269 + 29 / 2 - 20 / 2 = 273, plus the box's left.
    const int32_t x = layout->left + r->left + (r->right - r->left) / 2 - sprite.GetWidth() / 2;
    const int32_t y = layout->top + r->top + (r->bottom - r->top) / 2 - sprite.GetHeight() / 2;
    // Taken anew for each sprite and released after it, so the world is not held during the whole
    // loop.
    WorldLockGuard world(TheVisualObjectList.worldLock, kWorldLockTag);
    box_painter::DrawSprite(sprite, x, y);
  }
}
