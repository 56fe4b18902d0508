/*
 * Holds a table as one list of cells per column and shows a window of its rows. AddItem fills the
 * cells and derives row height and visible rows; arrows, keys, picks and the Select operations
 * then change only the top row and the offset from it, and SendSelection reports their sum to the
 * callback. Draw and ThumbTop read the same numbers. A record must be attached before cells are
 * added, and the attach event must have named the owner before anything is drawn, since the
 * owner's layout gives the screen position.
 */
#include "ui/ListControl.h"

#include "core/CAutoLock.h"
#include "core/ScopedLock.h"
#include "ui/BoxPainter.h"
#include "ui/BoxSprites.h"
#include "ui/GameBox.h"
#include "world/VisualObjectList.h"

namespace {

using box_sprites::HeightOf;
using box_sprites::LoadOrLeaveEmpty;
using box_sprites::WidthOf;
using ColumnLock = ScopedLock<CursorList<ListItem>>;

void DrawIfLoaded(SpriteHandle& sprite, int32_t x, int32_t y) {
  if (sprite.IsLoaded()) box_painter::DrawSprite(sprite, x, y);
}

// Frees the cells that AddItem allocated; the column's list itself remains and can be filled
// again.
void DeleteCells(CursorList<ListItem>& cells) {
  ColumnLock guard(cells);
  cells.First();
  while (cells.Current()) cells.DeleteCurrent();
}

// The caller holds the column's lock. This moves the list's own cursor, so it must not be called
// in the middle of another walk of the same column.
ListItem* CellAt(CursorList<ListItem>& cells, uint32_t row) {
  uint32_t i = 0;
  cells.First();
  while (cells.Next())
    if (i++ == row) return cells.Current();
  return nullptr;
}

}  // namespace

ListControl::ListControl(uint16_t columnCount)
    : widths_(columnCount, 1), columnCount_(columnCount) {
  for (uint16_t c = 0; c < columnCount; ++c)
    columns_.push_back(std::make_unique<CursorList<ListItem>>());
  LoadOrLeaveEmpty(thumb_, "16x16 Button");
  LoadOrLeaveEmpty(upArrow_, "16x16 Up arrow");
  LoadOrLeaveEmpty(downArrow_, "16x16 Down arrow");
}

ListControl::~ListControl() {
  for (auto& cells : columns_) DeleteCells(*cells);
  thumb_.Release();
  upArrow_.Release();
  downArrow_.Release();
}

int32_t ListControl::Attach(BoxControlCallback callback, std::unique_ptr<ControlRecord> record,
                            int32_t assignId) {
  BoxControl::Attach(callback, std::move(record), assignId);
  if (GetRecord()) GetRecord()->state = static_cast<uint8_t>(eventBit_ | focusBit_);
  return 1;
}

CursorList<ListItem>* ListControl::Column(uint16_t column) {
  return column < columns_.size() ? columns_[column].get() : nullptr;
}

// The first column alone decides the count, so a row without a cell there is neither selectable
// nor counted for scrolling.
uint32_t ListControl::RowCount() const {
  return columns_.empty() ? 0 : static_cast<uint32_t>(columns_[0]->Count);
}

int32_t ListControl::AddItem(const char* text, SpriteHandle* sprite, uintptr_t userData,
                             uint16_t column, uint32_t colour, uint32_t selectedColour) {
  CursorList<ListItem>* cells = Column(column);
  ControlRecord* record = GetRecord();
  if (!cells || !record) return 0;
  auto* item = new ListItem{text ? text : "", sprite, colour, selectedColour, userData};
  cells->AddTail(item);
  if (text) content_ |= kTextBit;
  if (sprite && sprite->IsLoaded()) {
    content_ |= kPictureBit;
    // With a row height of 16, a picture 40 high raises it to 42; one of 42 then changes nothing.
    if (sprite->GetHeight() > record->style.rowHeight)
      record->style.rowHeight = sprite->GetHeight() + 2;
  }
  CountVisibleRows();
  return cells->Count;
}

void ListControl::CountVisibleRows() {
  const ControlRecord& r = *GetRecord();
  // Only kinds of content added so far count, and the taller one wins. The row height never
  // shrinks. For example, text 14 high in a record 100 high gives 7 visible rows; a height of 0
  // gives none instead of a division by zero.
  uint32_t h = (content_ & kPictureBit) ? r.style.rowHeight : 0;
  if ((content_ & kTextBit) && r.style.textHeight > h) h = r.style.textHeight;
  if (h > rowHeight_) rowHeight_ = h;
  visibleRows_ = rowHeight_ ? static_cast<uint32_t>(r.bottom - r.top) / rowHeight_ : 0;
}

void ListControl::SetItem(const char* text, SpriteHandle* sprite, uintptr_t userData,
                          uint32_t colour, uint16_t column, int32_t row) {
  ListItem* item = GetItem(row < 0 ? SelectedIndex() : static_cast<uint32_t>(row), column);
  if (!item) return;
  // Since null and 0 mean "leave as it is", a colour or user data cannot be set back to 0 here.
  if (text) item->text = text;
  if (sprite) item->sprite = sprite;
  if (userData) item->userData = userData;
  if (colour) item->colour = colour;
}

ListItem* ListControl::GetItem(uint32_t row, uint16_t column) {
  CursorList<ListItem>* cells = Column(column);
  if (!cells) return nullptr;
  ColumnLock guard(*cells);
  // The lock ends on return, so the cell may be used only as long as nothing clears the column.
  return CellAt(*cells, row);
}

uintptr_t ListControl::GetItemData(int32_t row, uint16_t column) {
  const ListItem* item = GetItem(row < 0 ? SelectedIndex() : static_cast<uint32_t>(row), column);
  return item ? item->userData : 0;
}

void ListControl::SetColumnWidth(uint16_t column, uint16_t width) {
  if (column < widths_.size()) widths_[column] = width;
}

void ListControl::Clear() {
  for (auto& cells : columns_) DeleteCells(*cells);
}

bool ListControl::MoveUp() {
  if (SelectedIndex() == 0) return false;
  // The index is above 0 here, so with the selection on the first visible row the top row is at
  // least 1 and cannot wrap.
  if (selectedRow_ == 0)
    --topRow_;
  else
    --selectedRow_;
  return true;
}

bool ListControl::MoveDown() {
  // Adding 1 instead of subtracting it from the count keeps an empty list from wrapping. With 10
  // rows and 7 visible, the offset climbs to 6, then the top row to 3, and index 9 is the end.
  if (SelectedIndex() + 1 >= RowCount()) return false;
  if (selectedRow_ + 1 < visibleRows_)
    ++selectedRow_;
  else
    ++topRow_;
  return true;
}

void ListControl::SendSelection(GameBox* box, void* column) {
  CallBack(BoxEventSelectionChanged, static_cast<int32_t>(SelectedIndex()), column, nullptr, box);
}

void ListControl::SelectPrevious(GameBox* box) {
  // Held until the callback has returned, so a Draw on another thread waits for it. Without a box
  // the selection moves silently.
  CAutoLock guard(lock_);
  if (MoveUp() && box) SendSelection(box, nullptr);
}

void ListControl::SelectNext(GameBox* box) {
  CAutoLock guard(lock_);
  if (MoveDown() && box) SendSelection(box, nullptr);
}

int32_t ListControl::HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box) {
  const ControlRecord* r = GetRecord();
  switch (type) {
    case BoxEventLeftClick:
    case BoxEventDrag: {
      // Drag events step the list only when the timer fires, so a button held on an arrow scrolls
      // at its pace. The others still count as handled.
      if (type == BoxEventDrag && !repeat_.Fire(interval_)) return 1;
      if (!point || !r) return 1;
      const BoxPoint p = *point;
      // The strip as wide as the thumb belongs to the bar: its arrows move by one row, and a click
      // between them is used up without effect.
      if (r->right - WidthOf(thumb_) < p.x && p.x < r->right) {
        bool moved = false;
        if (r->top < p.y && p.y < r->top + HeightOf(upArrow_))
          moved = MoveUp();
        else if (r->bottom - HeightOf(downArrow_) < p.y && p.y < r->bottom)
          moved = MoveDown();
        if (moved) SendSelection(box, nullptr);
        return 1;
      }
      return PickRow(p, box);
    }
    case BoxEventKeyDown: {
      if (a == kUpKey || a == kDownKey) {
        if (a == kUpKey ? MoveUp() : MoveDown()) SendSelection(box, nullptr);
      } else {
        CallBack(BoxEventKeyDown, a, nullptr, nullptr, box);
      }
      return 1;
    }
    case BoxEventAttached:
      // This override does not call the base for the event, so it sets the owner itself; Draw
      // shows nothing without one.
      SetOwner(box);
      return 0;
    case BoxEventRightClick:
      return 0;
    default:
      CallBack(type, a, b, point, box);
      return 0;
  }
}

// Only a row that exists is taken: after a short refill the top row may lie
// near the end, and a pick below the last row would name no cell.
int32_t ListControl::PickRow(const BoxPoint& p, GameBox* box) {
  const ControlRecord& r = *GetRecord();
  const uint32_t pitch = rowHeight_ + 2;
  // At row height 14 the pitch is 16, and a point 40 below the top gives 640 / 256, row 2. The
  // added 2 also keeps the divisor above 0. A point one pixel above the list wraps to 1048575,
  // which the next test turns away.
  const uint32_t visible = (static_cast<uint32_t>(p.y - r.top) * 256u / pitch) / 256u;
  if (visible >= RowCount() || topRow_ + visible >= RowCount()) return 0;
  selectedRow_ = visible;
  int32_t spanLeft = r.left;
  // Stays the last column when the point lies strictly inside no column, as on a border or to the
  // right of them all.
  pickedColumn_ = columnCount_ > 0 ? columnCount_ - 1 : 0;
  for (uint16_t c = 0; c < columnCount_; ++c) {
    const int32_t spanRight = spanLeft + widths_[c];
    if (spanLeft < p.x && p.x < spanRight) {
      pickedColumn_ = c;
      break;
    }
    spanLeft = spanRight;
  }
  // The callback gets a pointer to the member, which the next pick overwrites.
  SendSelection(box, &pickedColumn_);
  return 1;
}

int32_t ListControl::ThumbTop() {
  const ControlRecord& r = *GetRecord();
  const uint32_t n = RowCount();
  const uint32_t i = topRow_ + selectedRow_;
  // The last row is placed exactly, because the rounded step can fall short: with a height of 200,
  // pictures 16 high and 11 rows, the formula ends at 167 instead of 168.
  if (i + 1 == n && i > 0) return r.bottom - HeightOf(downArrow_) - HeightOf(thumb_);
  // Keeps n - 1 from being 0 in the division below.
  if (n < 2) return r.top + HeightOf(upArrow_);
  // The three heights stand for both arrows and the thumb. The factor 128 keeps fractions of a
  // pixel: 152 * 128 / 10 is 1945, so row 5 lies 75 below the up arrow.
  const int32_t step =
      ((r.bottom - r.top - 3 * HeightOf(upArrow_)) * 128) / static_cast<int32_t>(n - 1);
  return r.top + HeightOf(upArrow_) + static_cast<int32_t>(i) * step / 128;
}

void ListControl::Draw() {
  ControlRecord* record = GetRecord();
  const BoxLayout* layout = GetOwner() ? GetOwner()->GetLayout() : nullptr;
  if (!record || !layout) return;
  CAutoLock guard(lock_);
  const ControlRecord& r = *record;
  const int32_t x0 = layout->left + r.left;
  const int32_t y0 = layout->top + r.top;
  if (r.style.sprite)
    box_painter::DrawSprite(*r.style.sprite, x0, y0);
  else if (r.style.transparent == 0)
    box_painter::FillSolid({x0, y0, x0 + r.right - r.left, y0 + r.bottom - r.top},
                           static_cast<uint8_t>(r.style.fillColor));
  {
    // Locks nest here as list, world, then column.
    WorldLockGuard world(TheVisualObjectList.worldLock, kWorldLockTag);
    int32_t columnX = x0;
    for (uint16_t c = 0; c < columnCount_; ++c) {
      CursorList<ListItem>& cells = *columns_[c];
      ColumnLock cellGuard(cells);
      uint32_t row = 0, k = 0;
      cells.First();
      while (cells.Next() && k < visibleRows_) {
        // row counts all cells from the start, k only those drawn, so k is the offset that
        // selectedRow_ is compared with.
        if (row++ < topRow_) continue;
        const ListItem& item = *cells.Current();
        const int32_t y = y0 + static_cast<int32_t>(k * (rowHeight_ + 2));
        const bool highlighted = k == selectedRow_ && HasOption(kOptionHighlight);
        box_painter::DrawText(item.text, highlighted ? item.selectedColour : item.colour, columnX,
                              y, box_painter::TextAnchor::Start, false);
        if (item.sprite && item.sprite->IsLoaded())
          box_painter::DrawSprite(*item.sprite, columnX, y);
        ++k;
      }
      columnX += widths_[c];
    }
  }
  if (RowCount() > 1 && HasOption(kOptionScrollBar)) DrawScrollBar(layout->left, layout->top);
}

void ListControl::DrawScrollBar(int32_t boxLeft, int32_t boxTop) {
  const ControlRecord& r = *GetRecord();
  const int32_t right = boxLeft + r.right;
  const int32_t top = boxTop + r.top;
  const int32_t bottom = boxTop + r.bottom;
  // Painted over the rows, so long texts end at the bar; the thumb comes last and lies on top.
  box_painter::FillSolid({right - WidthOf(thumb_), top, right, bottom},
                         static_cast<uint8_t>(r.style.fillColor));
  DrawIfLoaded(upArrow_, right - WidthOf(upArrow_), top);
  DrawIfLoaded(downArrow_, right - WidthOf(downArrow_), bottom - HeightOf(downArrow_));
  DrawIfLoaded(thumb_, right - WidthOf(thumb_), boxTop + ThumbTop());
}
