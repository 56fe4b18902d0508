#pragma once

#include <cstdint>
#include <vector>

#include "ui/widgets/ControlUI.h"
#include "ui/widgets/ScrollUI.h"

class EventVisitor;

// A grid of equal cells (the inventory's item grids) in which each item
// widget covers a block of cells sized to its picture. It places items in
// the first free block, lets the player pick them up and drop them
// (swapping with a single occupant), grows downwards when it runs out of
// lines and shrinks when its bottom lines empty, scrolls by lines and
// highlights the item under the mouse or the cells where a dragged item
// would land. What a drop means is its action's business. The grid does
// not own its items; a cell outside the grid reads as empty everywhere.
//
// Set-up by the owner: the frame, the scroll areas, nColumns,
// nVisibleLines, rcCell, rcGap, lpHighlight and the flags, then BuildCells.
class GridUI : public ControlUI, public ScrollUI {
 public:
  // An item's place: the top-left cell of its block and the offsets that
  // centre its picture in the block. Every cell of the block holds a copy;
  // a cell is empty when its item is null.
  struct Placement {
    GameUI* item = nullptr;
    int32_t column = 0;
    int32_t line = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    bool operator==(const Placement&) const = default;
  };
  struct CellPoint {
    int column;
    int line;
    bool operator==(const CellPoint&) const = default;
  };
  struct Block {
    int columns;
    int lines;
    bool operator==(const Block&) const = default;
  };

  explicit GridUI(EventVisitor* action);
  ~GridUI() override = default;

  // nColumns columns of nVisibleLines empty cells; nLineCount follows.
  void BuildCells();

  // The cell under a screen point; the divisions truncate towards zero, so
  // a point less than a pitch left of or above the grid still maps to
  // column 0 or the first visible line.
  CellPoint CellAt(int x, int y) const;
  // The cells an item covers: its size over the pitch plus one, never wider
  // than the grid.
  Block BlockOf(const GameUI* item) const;
  // Puts the item into the first free block, lines from the top and columns
  // from the left within them; with none free it goes below the last item
  // in column 0 and the grid grows. {-1, -1} on a grid without columns.
  CellPoint AutoPlace(GameUI* item);
  // Takes the item out (it stays alive) and trims the empty bottom lines,
  // never below 2.
  void RemoveItem(GameUI* item);
  // RemoveItem on every placed item not kept, in placement order.
  void RemoveAllExcept(const std::vector<GameUI*>& keep);
  // Appends the placed items, in placement order.
  void GetItems(std::vector<GameUI*>& out) const;
  // Grows (n > 0) or shrinks (n < 0) every column; nothing when no line
  // would be left. nLineCount follows; nFirstLine stays.
  void AddLines(int n);
  // The pick-up: the item under the point goes to the cursor. The action
  // hears OnDragStart after every attempt. Nothing while a drag is on or
  // when items may not be dragged.
  void BeginDragAt(int x, int y);
  // Drops the dragged item where its picture's top-left lies. Refused (the
  // drag goes on) when the block leaves the grid at the left, top or right,
  // covers two items, or the action says no; a single occupant goes to the
  // cursor in a new drag; a block past the last line grows the grid.
  void DropAt(int x, int y);
  // The action's OnDoubleClick, then the drop: the first press picked the
  // item up, and the mouse stands on it.
  void DoubleClickAt(int x, int y);
  bool IsCellInside(int x, int y) const;

  // A double click, a drop while dragging or a pick-up.
  bool LeftMouseDown(int x, int y) override;
  // The scroll areas (taken even while scrolling is off); elsewhere a
  // release that is no click drops.
  bool LeftMouseUp(int x, int y) override;
  bool RightMouseDown(int x, int y) override;
  // On a click, the help of the item under the point, else the grid's.
  bool RightMouseUp(int x, int y) override;
  // The wheel steps through the lines while scrolling is on.
  bool WheelUp(int x, int y) override;
  bool WheelDown(int x, int y) override;
  // The highlight under the mouse, then the items clipped to the frame; no
  // background, no children, no test of the hidden flag (the box has made it).
  void Draw(DrawOptions* options) override;
  // The grid's tooltip, then every item's.
  void DrawOverlay(DrawOptions* options) override;

  int Columns() const { return static_cast<int>(cells_.size()); }
  int Lines() const { return cells_.empty() ? 0 : static_cast<int>(cells_[0].size()); }
  // The item covering a cell; null when empty or outside the grid.
  GameUI* ItemAt(int column, int line) const;
  const std::vector<Placement>& GetPlacements() const { return placed_; }

 private:
  bool Inside(int column, int line) const;
  int PitchX() const;
  int PitchY() const;
  bool LineEmpty(int line) const;
  // The lines to exactly n (the line count never drops below 1).
  void SetLines(int n);
  // Writes the record into every cell of its block and appends it.
  void Place(GameUI* item, int column, int line, Block block);
  // The block a drop at the mouse would fill: its top-left cell under the
  // picture's top-left corner.
  CellPoint DropCell(int x, int y, const GameUI* item) const;
  // Whether a block there lies inside the grid across and not above it.
  bool Fits(CellPoint at, Block block) const;
  void DrawHighlightAt(int column, int line, DrawOptions* options);

  std::vector<std::vector<Placement>> cells_;  // by column, then line
  std::vector<Placement> placed_;              // in placement order

 public:
  platform::Rect rcCell;  // its size is a cell's
  platform::Rect rcGap;   // its size is the gap after each cell
  int32_t nColumns = 0;
  int32_t nVisibleLines = 0;
  // Drawn under highlighted cells (the owner's).
  GameUI* lpHighlight = nullptr;
  bool bMayDrag = true;
  bool bScrollEnabled = true;

 private:
  EventVisitor* action_;
};
