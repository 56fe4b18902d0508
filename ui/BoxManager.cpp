#include "ui/BoxManager.h"

#include "audio/GameSoundTable.h"
#include "core/ScopedLock.h"
#include "graphics/SpriteHandle.h"
#include "net/ClientPackets.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "ui/BoxIds.h"
#include "ui/BoxLockOrder.h"
#include "ui/BoxPainter.h"
#include "ui/BoxSound.h"
#include "ui/GameBox.h"
#include "world/GameClock.h"
#include "world/Player.h"

CLock BoxManager::lock_;
CursorList<GameBox> BoxManager::boxes_;
std::atomic<GameBox*> BoxManager::active_{nullptr};
std::atomic<int32_t> BoxManager::closeRequest_{0};
std::atomic<int32_t> BoxManager::dragging_{0};
DragRecord BoxManager::drag_;
SpriteHandle* BoxManager::dragSprite_ = nullptr;
BoxPoint BoxManager::lastPoint_;
std::atomic<TextFont*> BoxManager::font_{nullptr};
std::atomic<BoxManager::OptionsOpener> BoxManager::optionsOpener_{nullptr};

// The manager lock, counted for the lock-order check.
class BoxManager::ManagerGuard {
 public:
  explicit ManagerGuard(const char* operation) {
    box_lock_order::BeforeManagerLock(operation);
    lock_.Lock();
    box_lock_order::ManagerLocked();
  }
  ~ManagerGuard() {
    box_lock_order::ManagerUnlocked();
    lock_.Unlock();
  }
  ManagerGuard(const ManagerGuard&) = delete;
  ManagerGuard& operator=(const ManagerGuard&) = delete;
};

namespace {

using BoxListLock = ScopedLock<CursorList<GameBox>>;

bool StrictlyInside(int32_t left, int32_t top, int32_t right, int32_t bottom, BoxPoint p) {
  return left < p.x && p.x < right && top < p.y && p.y < bottom;
}

// The rectangle that takes mouse events: the hit offsets when any is set.
bool HitRectangleHolds(const BoxLayout& l, BoxPoint p) {
  if (l.hitLeft == 0 && l.hitTop == 0 && l.hitRight == 0 && l.hitBottom == 0)
    return StrictlyInside(l.left, l.top, l.right, l.bottom, p);
  return StrictlyInside(l.left + l.hitLeft, l.top + l.hitTop, l.left + l.hitRight,
                        l.top + l.hitBottom, p);
}

int32_t IdOf(GameBox* box) {
  const BoxLayout* layout = box->GetLayout();
  return layout ? layout->id : 0;
}

}  // namespace

int32_t BoxManager::HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point) {
  ManagerGuard guard("HandleEvent");
  if (IsBoxPointEvent(type) || type == BoxEventPress) {
    if (!point) return 0;
    if (type == BoxEventDrop && dragging_.load()) {
      if (drag_.kind == DragKindWindow) return DropWindow(*point);
      return DropItem(type, a, b, *point);
    }
    return RoutePoint(type, a, b, *point, nullptr);
  }
  if (type == BoxEventKeyDown) return RouteKey(a);
  return Broadcast(type, a, b, point);
}

// The box under the point is brought to the front; any event but a press
// makes it active and reaches it box-relative. droppedItem: the drop of an
// item drag, which the map takes when no box does.
int32_t BoxManager::RoutePoint(uint32_t type, int32_t a, void* b, BoxPoint point,
                               const DragRecord* droppedItem) {
  lastPoint_ = point;
  if (dragging_.load()) return 1;
  BoxListLock list(boxes_);
  GameBox* hit = HitBox(point);
  if (!hit) {
    SetActive(nullptr);
    if (droppedItem) DropOnMap(point, droppedItem->itemId);
    closeRequest_.store(0);
    return 0;
  }
  Unlink(hit);
  if (type != BoxEventPress) {
    SetActive(hit);
    const BoxLayout* layout = hit->GetLayout();
    BoxPoint relative{point.x - layout->left, point.y - layout->top};
    const int32_t answer = hit->HandleEvent(type, a, b, &relative);
    if (answer == 0 && type == BoxEventDrag && hit->IsMovable()) StartWindowDrag(hit, point);
  }
  boxes_.AddHead(hit);
  if (closeRequest_.exchange(0) != 0 && !dragging_.load()) RemoveBox(hit, 1);
  return 1;
}

// The dragged box keeps its size; its top-left corner goes to the drop point
// less the grab offset, on the screen or not.
int32_t BoxManager::DropWindow(BoxPoint point) {
  GameBox* box = static_cast<GameBox*>(drag_.data);
  if (drag_.grabOffset) {
    point.x -= drag_.grabX;
    point.y -= drag_.grabY;
  }
  EndDrag();
  {
    ScopedLock<GameBox> hold(*box);
    BoxLayout* layout = box->GetLayout();
    const int32_t width = layout->right - layout->left;
    const int32_t height = layout->bottom - layout->top;
    layout->left = point.x;
    layout->top = point.y;
    layout->right = point.x + width;
    layout->bottom = point.y + height;
  }
  SetActive(box);
  box->Show();
  BoxListLock list(boxes_);
  Unlink(box);
  boxes_.AddHead(box);
  return 1;
}

// The drag ends before the drop is routed, while its record stays readable
// for the box that takes the item. An item the server has taken back meanwhile
// goes nowhere.
int32_t BoxManager::DropItem(uint32_t type, int32_t a, void* b, BoxPoint point) {
  const DragRecord dropped = drag_;
  dragging_.store(0);
  dragSprite_ = nullptr;
  int32_t result = 1;
  if (ItemStillCarried(dropped)) result = RoutePoint(type, a, b, point, &dropped);
  drag_ = DragRecord();
  return result;
}

// The backpack list refill frees the items it drops while it holds the
// backpack box (when open) and the list; holding both here in that order, the
// check waits for a refill in progress.
bool BoxManager::ItemStillCarried(const DragRecord& record) {
  if (!record.data) return false;
  GameBox* backpack = nullptr;
  {
    BoxListLock list(boxes_);
    boxes_.First();
    while (boxes_.Next())
      if (IdOf(boxes_.Current()) == BoxIdBackpack) {
        backpack = boxes_.Current();
        break;
      }
    if (backpack) backpack->Lock();
  }
  bool carried = false;
  {
    ScopedLock<CursorList<BagItem>> items(ThePlayer.inventory);
    ThePlayer.inventory.First();
    while (!carried && ThePlayer.inventory.Next()) {
      const BagItem* item = ThePlayer.inventory.Current();
      carried = item == record.data && item->itemId == record.itemId;
    }
  }
  if (backpack) backpack->Unlock();
  return carried;
}

// The item left its box when the drag began; the server's answer places it.
void BoxManager::DropOnMap(BoxPoint point, uint32_t itemId) {
  int32_t tileX = 0, tileY = 0;
  ThePlayer.ScreenToTile(point.x, point.y, tileX, tileY);
  client_packets::DropItem drop;
  drop.x = static_cast<uint16_t>(tileX);
  drop.y = static_cast<uint16_t>(tileY);
  drop.id = itemId;
  SendToServer(drop);
}

void BoxManager::StartWindowDrag(GameBox* box, BoxPoint point) {
  const BoxLayout* layout = box->GetLayout();
  DragRecord record;
  record.kind = DragKindWindow;
  record.data = box;
  record.grabOffset = 1;
  record.grabX = point.x - layout->left;
  record.grabY = point.y - layout->top;
  record.originX = record.grabX;
  record.originY = record.grabY;
  drag_ = record;
  dragSprite_ = layout->style.sprite;
  dragging_.store(1);
  box->Hide();
}

void BoxManager::EndDrag() {
  dragging_.store(0);
  dragSprite_ = nullptr;
  drag_ = DragRecord();
}

int32_t BoxManager::RouteKey(int32_t key) {
  if (key == kEscapeKey) {
    Escape();
    return 0;
  }
  int32_t result = 0;
  GameBox* active = GetActive();
  if (active && !active->IsHidden() && !dragging_.load()) {
    result = active->HandleEvent(BoxEventKeyDown, key, nullptr, nullptr);
    if (closeRequest_.exchange(0) != 0) RemoveBox(active, 1);
  }
  std::vector<GameBox*> listeners;
  {
    BoxListLock list(boxes_);
    active = GetActive();
    boxes_.First();
    while (boxes_.Next())
      if (boxes_.Current()->IsKeyListener() && boxes_.Current() != active)
        listeners.push_back(boxes_.Current());
  }
  SendToEach(listeners, BoxEventKeyDown, key, nullptr, nullptr);
  return result;
}

// Closes the active box, or, with none visible or during a drag, opens the
// options box when it is not open yet.
void BoxManager::Escape() {
  GameBox* active = GetActive();
  if (!active || active->IsHidden()) {
    BoxListLock list(boxes_);
    active = FirstVisibleOrLast();
    SetActive(active);
  }
  if (active && !active->IsHidden() && !dragging_.load()) {
    RemoveBox(active, 1);
    return;
  }
  if (GameBox* options = FindBox(BoxIdOptions)) {
    options->Unlock();
    return;
  }
  if (OptionsOpener opener = optionsOpener_.load()) opener();
}

int32_t BoxManager::Broadcast(uint32_t type, int32_t a, void* b, BoxPoint* point) {
  SendToEach(OpenBoxes(), type, a, b, point);
  return 0;
}

void BoxManager::SendToEach(const std::vector<GameBox*>& boxes, uint32_t type, int32_t a, void* b,
                            BoxPoint* point) {
  BoxListLock list(boxes_);
  for (GameBox* box : boxes) {
    if (!Contains(box)) continue;  // an earlier one's callback closed it
    box->HandleEvent(type, a, b, point);
    if (closeRequest_.exchange(0) != 0) RemoveBox(box, 1);
  }
}

void BoxManager::OpenBox(GameBox* box) {
  if (!box) return;
  box_sound::Play(box->GetOpenSound(), OpenBoxSound);
  {
    ManagerGuard guard("OpenBox");
    BoxListLock list(boxes_);
    // A box opened twice stays in the list once.
    Unlink(box);
    boxes_.AddHead(box);
    SetActive(box);
  }
  RefreshLight();
}

void BoxManager::RemoveBox(GameBox* box, int32_t deleteBox) {
  if (box) {
    ManagerGuard guard("RemoveBox");
    BoxListLock list(boxes_);
    // Out of the list before its closing event, so nothing it calls finds it.
    const bool wasOpen = Unlink(box);
    if (wasOpen) box->HandleEvent(BoxEventClosing, 0, nullptr, nullptr);
    if (dragging_.load() && drag_.kind == DragKindWindow && drag_.data == box) EndDrag();
    if (drag_.source == box) drag_.source = nullptr;
    SetActive(nullptr);
    SetActive(FirstVisibleOrLast());
    if (wasOpen && deleteBox) delete box;
  }
  RefreshLight();
}

GameBox* BoxManager::FindBox(int32_t id) {
  GameBox* found = nullptr;
  {
    ManagerGuard guard("FindBox");
    BoxListLock list(boxes_);
    boxes_.First();
    while (!found && boxes_.Next())
      if (IdOf(boxes_.Current()) == id) found = boxes_.Current();
    if (found) found->Lock();
  }
  if (found) box_lock_order::BoxKept();
  return found;
}

int32_t BoxManager::IsBoxOpen(int32_t id) {
  ManagerGuard guard("IsBoxOpen");
  BoxListLock list(boxes_);
  boxes_.First();
  while (boxes_.Next())
    if (IdOf(boxes_.Current()) == id) return 1;
  return 0;
}

void BoxManager::BeginDrag(SpriteHandle* sprite, const DragRecord& record) {
  ManagerGuard guard("BeginDrag");
  drag_ = record;
  dragSprite_ = sprite;
  dragging_.store(1);
}

void BoxManager::GetDragState(DragRecord& out) {
  ManagerGuard guard("GetDragState");
  out = drag_;
}

std::vector<GameBox*> BoxManager::OpenBoxes() {
  ManagerGuard guard("OpenBoxes");
  BoxListLock list(boxes_);
  std::vector<GameBox*> out;
  boxes_.First();
  while (boxes_.Next()) out.push_back(boxes_.Current());
  return out;
}

void BoxManager::DrawAll() {
  ManagerGuard guard("DrawAll");
  {
    BoxListLock list(boxes_);
    BoxDrawingWord.store(0);
    GameBox* active = GetActive();
    boxes_.Last();
    while (boxes_.Prev()) {
      GameBox* box = boxes_.Current();
      if (box != active && !box->IsHidden()) box->Draw();
    }
    if (active && !active->IsHidden()) {
      BoxDrawingWord.store(1);
      active->Draw();
    }
  }
  if (dragging_.load() && dragSprite_) {
    BoxPoint at = lastPoint_;
    if (drag_.grabOffset) {
      at.x -= drag_.grabX;
      at.y -= drag_.grabY;
    }
    box_painter::DrawSprite(*dragSprite_, at.x, at.y);
  }
}

void BoxManager::SetFont(TextFont* font) {
  ManagerGuard guard("SetFont");
  dragging_.store(0);
  font_.store(font);
}

GameBox* BoxManager::HitBox(BoxPoint point) {
  boxes_.First();
  while (boxes_.Next()) {
    GameBox* box = boxes_.Current();
    if (!box->IsHidden() && box->GetLayout() && HitRectangleHolds(*box->GetLayout(), point))
      return box;
  }
  return nullptr;
}

bool BoxManager::Unlink(GameBox* box) {
  boxes_.First();
  while (boxes_.Next())
    if (boxes_.Current() == box) return boxes_.RemoveCurrent();
  return false;
}

bool BoxManager::Contains(GameBox* box) {
  boxes_.First();
  while (boxes_.Next())
    if (boxes_.Current() == box) return true;
  return false;
}

GameBox* BoxManager::FirstVisibleOrLast() {
  GameBox* last = nullptr;
  boxes_.First();
  while (boxes_.Next()) {
    last = boxes_.Current();
    if (!last->IsHidden()) return last;
  }
  return last;
}

// The daylight tint is re-applied whenever the open boxes change.
void BoxManager::RefreshLight() {
  TheGameClock.UpdateLight(1, 0, 0, "Box Manager", 100);
}
