/*
 * Keeps item widgets in a scrolling grid of cells and handles picking up, swapping and dropping
 * them. Each item is recorded twice, in every cell of its block for hit tests and once in placed_
 * for drawing and listing, so both must change together. Mouse presses turn screen points into
 * cells and work through the drag state that all widgets share. Draw also moves the items, so
 * their frames follow the scroll only when drawn.
 */
#include "ui/widgets/GridUI.h"

#include <algorithm>

#include "graphics/DrawOptions.h"
#include "input/Cursor.h"
#include "input/MouseDevice.h"
#include "ui/widgets/EventVisitor.h"

namespace {

// Half of v, rounded down (the offsets of a picture wider than its block
// are negative).
int FloorHalf(int v) {
  // Plain division would round -3 / 2 to -1; here (1 + 3) / 2 gives -2.
  return v >= 0 ? v / 2 : -((1 - v) / 2);
}

}  // namespace

GridUI::GridUI(EventVisitor* action) : action_(action) {}

// Forgets the placed items without deleting them; a negative count reads as 0.
void GridUI::BuildCells() {
  cells_.assign(size_t(std::max(nColumns, 0)),
                std::vector<Placement>(size_t(std::max(nVisibleLines, 0))));
  placed_.clear();
  nLineCount = uint32_t(Lines());
}

// At least 1, because CellAt and BlockOf divide by it. A cell 30 wide with a gap of 2 gives 32.
int GridUI::PitchX() const {
  return std::max(1, (rcCell.right - rcCell.left) + (rcGap.right - rcGap.left));
}

int GridUI::PitchY() const {
  return std::max(1, (rcCell.bottom - rcCell.top) + (rcGap.bottom - rcGap.top));
}

GridUI::CellPoint GridUI::CellAt(int x, int y) const {
  return {(x - frame_.left) / PitchX(), (y - frame_.top) / PitchY() + int(nFirstLine)};
}

// With a pitch of 32, a picture 31 wide takes one column and one 32 wide takes two. A grid without
// columns gives a block 0 wide, which Fits refuses.
GridUI::Block GridUI::BlockOf(const GameUI* item) const {
  const platform::Rect& f = item->GetFrame();
  // Pictures come from appearances the server chooses: one wider than the
  // grid still takes no more than its columns.
  return {std::min(std::max(1, (f.right - f.left) / PitchX() + 1), Columns()),
          std::max(1, (f.bottom - f.top) / PitchY() + 1)};
}

bool GridUI::Inside(int column, int line) const {
  return column >= 0 && column < Columns() && line >= 0 && line < Lines();
}

bool GridUI::IsCellInside(int x, int y) const {
  const CellPoint at = CellAt(x, y);
  return Inside(at.column, at.line);
}

GameUI* GridUI::ItemAt(int column, int line) const {
  return Inside(column, line) ? cells_[size_t(column)][size_t(line)].item : nullptr;
}

bool GridUI::LineEmpty(int line) const {
  for (int c = 0; c < Columns(); ++c) {
    if (ItemAt(c, line)) return false;
  }
  return true;
}

// The bottom is not tested, because DropAt grows the grid for a block that passes it.
bool GridUI::Fits(CellPoint at, Block block) const {
  return block.columns > 0 && at.column >= 0 && at.line >= 0 &&
         at.column + block.columns <= Columns();
}

void GridUI::Place(GameUI* item, int column, int line, Block block) {
  const platform::Rect& f = item->GetFrame();
  // With a pitch of 32, a picture 40 wide covers two columns and starts (64 - 40) / 2 = 12 in.
  const Placement record{item, column, line,
                         FloorHalf(PitchX() * block.columns - (f.right - f.left)),
                         FloorHalf(PitchY() * block.lines - (f.bottom - f.top))};
  for (int c = column; c < column + block.columns; ++c) {
    for (int l = line; l < line + block.lines; ++l) {
      if (Inside(c, l)) cells_[size_t(c)][size_t(l)] = record;
    }
  }
  placed_.push_back(record);
}

GridUI::CellPoint GridUI::AutoPlace(GameUI* item) {
  if (!item || cells_.empty()) return {-1, -1};
  const Block block = BlockOf(item);
  for (int line = 0; line + block.lines <= Lines(); ++line) {
    for (int column = 0; column + block.columns <= Columns(); ++column) {
      bool free = true;
      for (int c = column; free && c < column + block.columns; ++c) {
        for (int l = line; free && l < line + block.lines; ++l) free = !ItemAt(c, l);
      }
      if (free) {
        Place(item, column, line, block);
        return {column, line};
      }
    }
  }
  // Full: below the last line holding an item (line 0 always counts as
  // holding one), growing the grid by what the empty lines lack.
  int empty = 0;
  for (int l = Lines() - 1; l >= 1 && LineEmpty(l); --l) ++empty;
  const int line = Lines() - empty;
  AddLines(block.lines - empty);
  Place(item, 0, line, block);
  return {0, line};
}

void GridUI::RemoveItem(GameUI* item) {
  if (!item) return;
  for (auto& column : cells_) {
    for (Placement& cell : column) {
      if (cell.item == item) cell = {};
    }
  }
  int last = 0;
  for (int l = Lines() - 1; l >= 1 && !last; --l) {
    if (!LineEmpty(l)) last = l;
  }
  SetLines(last ? last + 1 : 2);
  auto it = std::find_if(placed_.begin(), placed_.end(),
                         [item](const Placement& p) { return p.item == item; });
  if (it != placed_.end()) placed_.erase(it);
}

void GridUI::RemoveAllExcept(const std::vector<GameUI*>& keep) {
  // A copy, because RemoveItem erases from placed_.
  std::vector<GameUI*> items;
  GetItems(items);
  for (GameUI* item : items) {
    if (std::find(keep.begin(), keep.end(), item) == keep.end()) RemoveItem(item);
  }
}

void GridUI::GetItems(std::vector<GameUI*>& out) const {
  for (const Placement& p : placed_) out.push_back(p.item);
}

void GridUI::AddLines(int n) {
  const int lines = Lines() + n;
  if (n == 0 || cells_.empty() || lines <= 0) return;
  // Cutting lines drops their cells but not the records in placed_, so only empty lines may go;
  // RemoveItem tests them first.
  for (auto& column : cells_) column.resize(size_t(lines));
  nLineCount = uint32_t(lines);
}

void GridUI::SetLines(int n) {
  AddLines(n - Lines());
}

void GridUI::BeginDragAt(int x, int y) {
  if (GetDragItem() || !bMayDrag) return;
  const CellPoint at = CellAt(x, y);
  if (GameUI* item = ItemAt(at.column, at.line)) {
    RemoveItem(item);
    BeginDragState(item, action_, this);
    BeginDrag(item, 2, 2);
  }
  if (action_) action_->OnDragStart();
}

GridUI::CellPoint GridUI::DropCell(int x, int y, const GameUI* item) const {
  const platform::Rect& f = item->GetFrame();
  // The dragged picture is centred on the mouse: 64 wide with the mouse at 100, its left edge is
  // at 68.
  return CellAt(x - (f.right - f.left) / 2, y - (f.bottom - f.top) / 2);
}

void GridUI::DropAt(int x, int y) {
  GameUI* dragged = GetDragItem();
  if (!dragged) return;
  // Nothing in the grid changes until OnDrop has agreed, so each return before that leaves the
  // drag as it was.
  const Block block = BlockOf(dragged);
  const CellPoint to = DropCell(x, y, dragged);
  if (!Fits(to, block)) return;
  GameUI* displaced = nullptr;
  for (int c = to.column; c < to.column + block.columns; ++c) {
    for (int l = to.line; l < to.line + block.lines; ++l) {
      GameUI* there = ItemAt(c, l);
      if (!there) continue;
      if (displaced && there != displaced) return;  // two occupants
      displaced = there;
    }
  }
  if (!action_ || !action_->OnDrop()) return;
  if (EventVisitor* source = GetDragSourceEvent()) source->OnDragOut(action_);
  // Before the grid grows: RemoveItem trims the empty bottom lines and would take the new ones
  // away again, and Place skips cells outside the grid.
  if (displaced) RemoveItem(displaced);
  if (to.line + block.lines > Lines()) SetLines(to.line + block.lines);
  Place(dragged, to.column, to.line, block);
  // BeginDragState refuses while a drag is on, so this one ends before the displaced item's
  // starts.
  EndDragState();
  if (displaced) {
    BeginDragState(displaced, action_, this);
    BeginDrag(displaced, 2, 2);
  } else {
    Cursor::GetInstance().SetSprite(nullptr, 0, 0);
  }
}

void GridUI::DoubleClickAt(int x, int y) {
  if (action_) action_->OnDoubleClick();
  DropAt(x, y);
}

bool GridUI::LeftMouseDown(int x, int y) {
  if (IsDoubleClick()) {
    DoubleClickAt(x, y);
  } else if (GetDragItem()) {
    DropAt(x, y);
  } else {
    BeginDragAt(x, y);
  }
  return true;
}

bool GridUI::LeftMouseUp(int x, int y) {
  if (ScrollAt(x, y, bScrollEnabled)) return true;
  // A quick click leaves the item on the cursor for a later press to drop; a release after a
  // longer hold drops it here.
  if (!IsClick() && GetDragItem()) DropAt(x, y);
  return true;
}

bool GridUI::RightMouseDown(int, int) {
  return true;
}

bool GridUI::RightMouseUp(int x, int y) {
  if (!IsClick()) return true;
  const CellPoint at = CellAt(x, y);
  if (GameUI* item = ItemAt(at.column, at.line)) {
    item->SetHelpState(true, x, y);
    item->RightMouseUp(x, y);
  } else {
    SetHelpState(true, x, y);
  }
  return true;
}

bool GridUI::WheelUp(int, int) {
  if (bScrollEnabled) ScrollDown();
  return true;
}

bool GridUI::WheelDown(int, int) {
  if (bScrollEnabled) ScrollUp();
  return true;
}

void GridUI::DrawHighlightAt(int column, int line, DrawOptions* options) {
  lpHighlight->MoveTo(frame_.left + PitchX() * column,
                      frame_.top + PitchY() * (line - int(nFirstLine)));
  lpHighlight->Draw(options);
}

void GridUI::Draw(DrawOptions* options) {
  const int mx = MousePosition.x.load();
  const int my = MousePosition.y.load();
  if (lpHighlight && RectHolds(frame_, mx, my)) {
    const int first = int(nFirstLine);
    const int end = first + nVisibleLines;  // the first line below the frame
    const CellPoint at = CellAt(mx, my);
    if (GameUI* item = ItemAt(at.column, at.line)) {
      for (int c = 0; c < Columns(); ++c) {
        for (int l = first; l < std::min(end, Lines()); ++l) {
          if (ItemAt(c, l) == item) DrawHighlightAt(c, l, options);
        }
      }
    } else if (GameUI* dragged = GetDragItem()) {
      const Block block = BlockOf(dragged);
      const CellPoint to = DropCell(mx, my, dragged);
      if (Fits(to, block)) {
        // Lines past the grid's last are highlighted too, since the drop would add them.
        for (int c = to.column; c < to.column + block.columns; ++c) {
          for (int l = to.line; l < std::min(end, to.line + block.lines); ++l)
            DrawHighlightAt(c, l, options);
        }
      }
    }
  }
  DrawOptions own;
  own.clip = &frame_;
  own.flags = DrawOptions::kPlaced;
  // Backwards, so the item placed first is drawn on top. Scrolled-out items are moved too, to
  // places outside the frame where the clip cuts them.
  for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
    it->item->MoveTo(frame_.left + PitchX() * it->column + it->offsetX,
                     frame_.top + PitchY() * (it->line - int(nFirstLine)) + it->offsetY);
    it->item->Draw(&own);
  }
}

void GridUI::DrawOverlay(DrawOptions* options) {
  GameUI::DrawOverlay(options);
  // The items are not children, so the base pass does not reach them.
  for (const Placement& p : placed_) p.item->DrawOverlay(options);
}
