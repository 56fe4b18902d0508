/*
 * Keeps pointers to loose items in one list and turns mouse events into picking up, dropping and
 * naming them. Points arrive box-relative and lose the area's corner before they are compared with
 * item positions. A pick-up unlinks the item and leaves it in the manager's drag state, from which
 * a later drop, here or in another such area, links it again. List order is stacking order: hits
 * are searched from the front, drawing runs from the back. The list carries its own cursor, so
 * each walk runs under the list's lock.
 */
#include "ui/ItemBoxControl.h"

#include <algorithm>

#include "core/BoundedText.h"
#include "core/ScopedLock.h"
#include "graphics/SpriteHandle.h"
#include "net/ClientPackets.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "platform/time/Clock.h"
#include "ui/BoxManager.h"
#include "ui/BoxPainter.h"
#include "ui/BoxRandom.h"
#include "ui/DragRecord.h"
#include "ui/GameBox.h"
#include "world/VisualObjectList.h"

namespace {

using ItemLock = ScopedLock<ItemList>;

// Without a loaded sprite an item measures 0, so placing and clamping still work on it as a point.
int32_t WidthOf(const BagItem& item) {
  return item.lpSprite && item.lpSprite->IsLoaded() ? item.lpSprite->GetWidth() : 0;
}

int32_t HeightOf(const BagItem& item) {
  return item.lpSprite && item.lpSprite->IsLoaded() ? item.lpSprite->GetHeight() : 0;
}

bool HasPicture(const BagItem& item) {
  return item.lpSprite && item.lpSprite->IsLoaded();
}

// The server names these types afresh each time.
bool AlwaysAsksTheName(uint16_t appearance) {
  return appearance == 160 || appearance == 161 || appearance == 162;
}

// A random place on one axis: from 1 to room - size; one as large as the
// room or larger takes 0 and leaves the rest to the clamp.
int32_t RandomPlace(int32_t room, int32_t size) {
  // A size equal to the room would otherwise ask for the range 1 to 0.
  if (size >= room) return 0;
  return static_cast<int32_t>(BoxRandom.SetRange(1, room - size));
}

}  // namespace

ItemBoxControl::ItemBoxControl() = default;

ItemBoxControl::~ItemBoxControl() {
  ItemLock guard(items_);
  // Only the links go; the items belong to the player's lists and must not be deleted here.
  items_.First();
  while (items_.Current()) items_.RemoveCurrent();
}

int32_t ItemBoxControl::Attach(BoxControlCallback callback, std::unique_ptr<ControlRecord> record,
                               int32_t assignId) {
  BoxControl::Attach(callback, std::move(record), assignId);
  if (GetRecord()) GetRecord()->state = eventBit_;
  return 1;
}

PixelRect ItemBoxControl::Area() {
  const ControlRecord* r = GetRecord();
  if (!r) return {};
  const auto& e = r->extra;
  // One non-zero word is enough to make the four count, so an area in the box's corner, such as 0,
  // 0, 200, 150, is still taken from them.
  if (e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 0)
    return {r->left, r->top, r->right, r->bottom};
  return {e[0], e[1], e[2], e[3]};
}

std::vector<BagItem*> ItemBoxControl::Items() {
  ItemLock guard(items_);
  std::vector<BagItem*> out;
  items_.First();
  while (items_.Next()) out.push_back(items_.Current());
  return out;
}

void ItemBoxControl::ClampRect(PixelRect& rect) {
  const PixelRect area = Area();
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  const int32_t areaWidth = area.right - area.left;
  const int32_t areaHeight = area.bottom - area.top;
  if (rect.left < 0) rect.left = 0;
  // In an area 100 wide, a rectangle from 90 to 120 moves to 70 and ends at 100. Both edges are
  // rebuilt from the saved size below.
  if (rect.right >= areaWidth) rect.left = areaWidth - width;
  if (rect.top < 0) rect.top = 0;
  if (rect.bottom >= areaHeight) rect.top = areaHeight - height;
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
}

void ItemBoxControl::TakeItems(ItemList& list) {
  ItemLock own(items_);
  ItemLock given(list);
  items_.First();
  while (items_.Current()) items_.RemoveCurrent();
  const PixelRect area = Area();
  list.First();
  while (list.Next()) {
    BagItem* item = list.Current();
    const int32_t w = WidthOf(*item), h = HeightOf(*item);
    // A -1 in either coordinate is enough to place both anew.
    if ((item->x == -1 || item->y == -1) && HasPicture(*item)) {
      item->x = RandomPlace(area.right - area.left, w);
      item->y = RandomPlace(area.bottom - area.top, h);
    }
    PixelRect picture{item->x, item->y, item->x + w, item->y + h};
    ClampRect(picture);
    // Written back to the item itself, so it keeps its place over later refills, and a stored
    // place outside the area is pulled in.
    item->x = picture.left;
    item->y = picture.top;
    items_.AddTail(item);
  }
}

BagItem* ItemBoxControl::GetItemAt(const BoxPoint& point) {
  const PixelRect area = Area();
  const int32_t px = point.x - area.left;
  const int32_t py = point.y - area.top;
  ItemLock guard(items_);
  items_.First();
  // The first hit from the front is the topmost picture, because Draw paints the front last. Edges
  // do not count: an item at x 10, 32 wide, is hit from 11 to 41.
  while (items_.Next()) {
    BagItem* item = items_.Current();
    if (!HasPicture(*item)) continue;
    if (item->x < px && px < item->x + WidthOf(*item) && item->y < py &&
        py < item->y + HeightOf(*item))
      return item;
  }
  return nullptr;
}

bool ItemBoxControl::Unlink(BagItem* item) {
  // The caller holds the items' lock. The walk ends with the removal, so the cursor is not used
  // after it.
  items_.First();
  while (items_.Next())
    if (items_.Current() == item) return items_.RemoveCurrent();
  return false;
}

int32_t ItemBoxControl::HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point,
                                    GameBox* box) {
  BoxControl::HandleEvent(type, a, b, point, box);
  // Read after the base call, since the attach event is what makes a box the owner.
  GameBox* owner = GetOwner();
  switch (type) {
    case BoxEventDoubleClick:
      if (point)
        if (BagItem* item = GetItemAt(*point)) CallBack(type, 0, item, point, owner);
      return 0;
    case BoxEventDrag:
      return point ? PickUp(*point, owner) : 0;
    case BoxEventDrop:
      return point ? Drop(*point, owner) : 0;
    case BoxEventRightClick:
      if (point) ShowName(*point, owner);
      return 0;
    default:
      CallBack(type, a, b, point, owner);
      return 0;
  }
}

int32_t ItemBoxControl::PickUp(const BoxPoint& point, GameBox* owner) {
  BagItem* item = GetItemAt(point);
  if (!item) return 0;  // a movable box starts a window drag instead
  const PixelRect area = Area();
  DragRecord record;
  record.kind = DragKindItem;
  record.data = item;
  record.grabOffset = 1;
  // Where inside the picture it was grabbed: with the area at 20 and the item at 30, a point at 60
  // gives 10. Drop subtracts it again, so a release at 100 puts the item at 70.
  record.grabX = point.x - area.left - item->x;
  record.grabY = point.y - area.top - item->y;
  record.originX = point.x;
  record.originY = point.y;
  record.source = owner;
  record.itemId = item->itemId;
  {
    // Unlinked before the drag begins, so the area no longer draws what the manager carries. The
    // lock ends with this block, so neither BeginDrag nor the callback runs under it.
    ItemLock guard(items_);
    Unlink(item);
  }
  BoxManager::BeginDrag(item->lpSprite, record);
  CallBack(BoxEventDrag, 0, item, const_cast<BoxPoint*>(&point), owner);
  return 1;
}

// The test against the right edge reads the unclamped place, so an item
// wider than the area ends at area width - its width.
int32_t ItemBoxControl::Drop(const BoxPoint& point, GameBox* owner) {
  DragRecord record;
  BoxManager::GetDragState(record);
  // Only the kind is tested, not the source, so an item from another box is taken too.
  if (record.kind != DragKindItem || !record.data) return 0;
  auto* item = static_cast<BagItem*>(record.data);
  const PixelRect area = Area();
  const int32_t areaWidth = area.right - area.left;
  const int32_t areaHeight = area.bottom - area.top;
  const int32_t w = WidthOf(*item), h = HeightOf(*item);
  int32_t x = point.x - area.left - record.grabX;
  int32_t y = point.y - area.top - record.grabY;
  const int32_t unclampedX = x, unclampedY = y;
  if (x < 0) x = 0;
  if (unclampedX + w >= areaWidth) x = areaWidth - w;
  if (y < 0) y = 0;
  if (unclampedY + h >= areaHeight) y = areaHeight - h;
  item->x = x;
  item->y = y;
  {
    ItemLock guard(items_);
    Unlink(item);  // a refill during the drag may have put it back already
    // At the head it is drawn last and found first, so it lies on top of the others.
    items_.AddHead(item);
  }
  CallBack(BoxEventDrop, 0, item, const_cast<BoxPoint*>(&point), owner);
  return 1;
}

void ItemBoxControl::ShowName(const BoxPoint& point, GameBox* owner) {
  BagItem* item = GetItemAt(point);
  if (!item || !owner) return;
  if (item->name[0] == '\0' || AlwaysAsksTheName(item->appearance)) {
    client_packets::ItemDescriptionRequest request;
    request.id = item->itemId;
    SendToServer(request);
  }
  const PixelRect area = Area();
  // The floating text keeps a pointer to this name. A std::list never moves its elements when
  // others come or go; a vector would leave that pointer dangling.
  NameLabel& label = labels_.emplace_back();
  label.itemId = item->itemId;
  CopyBoundedText(label.name, item->name);
  owner->AddFloatingText(label.name, area.left + item->x + WidthOf(*item) / 2,
                         area.top + item->y + HeightOf(*item) + 2, kNameShownMs);
  // Not before the box's own text expires.
  label.expiry = platform::NowMs() + kNameShownMs;
}

// Under the box lock, before the box draws its floating texts: a label whose
// expiry has passed has lost its text already.
void ItemBoxControl::RefreshLabels() {
  const uint32_t now = platform::NowMs();
  ItemLock guard(items_);
  for (auto label = labels_.begin(); label != labels_.end();) {
    // The signed difference survives the wrap of the 32-bit clock: an expiry of 100, seen 100 ms
    // before the wrap, gives 200 and the label stays.
    if (static_cast<int32_t>(label->expiry - now) < 0) {
      label = labels_.erase(label);
      continue;
    }
    // With no match the last copy stays, so the name remains readable while its item is being
    // dragged.
    items_.First();
    while (items_.Next())
      if (items_.Current()->itemId == label->itemId) {
        CopyBoundedText(label->name, items_.Current()->name);
        break;
      }
    ++label;
  }
}

void ItemBoxControl::Draw() {
  const ControlRecord* record = GetRecord();
  const BoxLayout* layout = GetOwner() ? GetOwner()->GetLayout() : nullptr;
  if (!record || !layout) return;
  RefreshLabels();
  const PixelRect area = Area();
  const int32_t x0 = layout->left + area.left;
  const int32_t y0 = layout->top + area.top;
  box_painter::FillSolid({x0, y0, layout->left + area.right, layout->top + area.bottom},
                         static_cast<uint8_t>(record->style.fillColor));
  ItemLock guard(items_);
  items_.Last();
  while (items_.Prev()) {
    BagItem* item = items_.Current();
    if (!HasPicture(*item)) continue;
    // Taken inside the items' lock and for one picture at a time, so the world lock is free
    // between pictures.
    WorldLockGuard world(TheVisualObjectList.worldLock, kWorldLockTag);
    box_painter::DrawSprite(*item->lpSprite, x0 + item->x, y0 + item->y);
  }
}
