/*
 * Stores one widget a cell, by column and then row, and draws, scrolls and selects by row.
 * SetColumns comes first, then AddRow before the SetCell calls that fill the new last row. A row
 * has no record of its own: its column-0 widget stands for it in the selection, and column 0 gives
 * the row count for all columns, so they must stay equally long.
 */
#include "ui/widgets/ListUI.h"

#include <algorithm>

#include "graphics/DrawOptions.h"
#include "ui/widgets/EventVisitor.h"

ListUI::ListUI(EventVisitor* action) : action_(action) {}

void ListUI::SetColumns(int count, int rowHeight, platform::Rect spacing) {
  columnCount_ = std::max(count, 0);
  rowHeight_ = rowHeight;
  spacing_ = spacing;
  // New columns get as many (empty) rows as the others.
  const size_t rows = cells_.empty() ? 0 : cells_[0].size();
  cells_.resize(size_t(columnCount_), std::vector<GameUI*>(rows, nullptr));
  layout_.resize(size_t(columnCount_));
}

void ListUI::SetColumnWidth(int column, int width) {
  if (column >= 0 && column < columnCount_) layout_[size_t(column)].width = width;
}

void ListUI::CentreColumn(int column) {
  if (column >= 0 && column < columnCount_) layout_[size_t(column)].centred = true;
}

int ListUI::RowCount() const {
  return cells_.empty() ? 0 : static_cast<int>(cells_[0].size());
}

int ListUI::VisibleRows() const {
  // With a frame 200 high and a pitch of 19, 200 / 20 gives 10 rows.
  return (frame_.bottom - frame_.top) / (RowPitch() + 1);
}

GameUI* ListUI::CellAt(int column, int row) const {
  if (column < 0 || column >= columnCount_ || row < 0 || row >= RowCount()) return nullptr;
  return cells_[size_t(column)][size_t(row)];
}

void ListUI::AddRow(bool follow) {
  const bool atEnd = int64_t(nFirstLine) == int64_t(RowCount()) - VisibleRows() - 1;
  for (auto& column : cells_) column.push_back(nullptr);
  nLineCount = uint32_t(std::max(RowCount() - VisibleRows(), 0));
  if (atEnd && follow) ScrollDown(32767);
}

bool ListUI::SetCell(int column, GameUI* widget) {
  if (column < 0 || column >= columnCount_ || RowCount() == 0) return false;
  GameUI*& cell = cells_[size_t(column)].back();
  if (cell != widget) {
    // Otherwise the selection would point at a deleted widget.
    if (cell == lpSelected) lpSelected = nullptr;
    delete cell;
  }
  cell = widget;
  return true;
}

void ListUI::Clear() {
  if (RowCount() == 0) return;
  for (auto& column : cells_) {
    for (GameUI* w : column) delete w;
    column.clear();
  }
  lpSelected = nullptr;
  nFirstLine = 0;
  nLineCount = 0;
}

GameUI* ListUI::RowAt(int, int y) const {
  if (RowPitch() <= 0) return nullptr;
  const int row = (y - frame_.top) / RowPitch() + int(nFirstLine);
  return row >= 0 && row < RowCount() ? cells_[0][size_t(row)] : nullptr;
}

int ListUI::ColumnAt(int x, int) const {
  int edge = frame_.left;
  for (int c = 0; c < columnCount_; ++c) {
    edge += layout_[size_t(c)].width;
    if (edge > x) return c;
    edge += Gap();
  }
  return -1;
}

void ListUI::SelectAt(int x, int y, bool doubleClick) {
  // Set before the action runs, so that it can read the selection; a click on no row clears it and
  // the action is not told.
  lpSelected = RowAt(x, y);
  nSelectedColumn = ColumnAt(x, y);
  if (!lpSelected || !action_) return;
  if (doubleClick) {
    action_->OnDoubleClick();
  } else {
    action_->Execute();
  }
}

void ListUI::OnClickAt(int x, int y) {
  SelectAt(x, y, false);
}

void ListUI::OnDoubleClickAt(int x, int y) {
  SelectAt(x, y, true);
}

bool ListUI::LeftMouseDown(int x, int y) {
  if (IsDoubleClick()) OnDoubleClickAt(x, y);
  return true;
}

bool ListUI::LeftMouseUp(int x, int y) {
  // The release that ends a double click is not classed as a click, so it does not select again.
  if (!ScrollAt(x, y, true) && IsClick()) OnClickAt(x, y);
  return true;
}

bool ListUI::WheelUp(int, int) {
  ScrollDown();
  return true;
}

bool ListUI::WheelDown(int, int) {
  ScrollUp();
  return true;
}

void ListUI::Draw(DrawOptions* options) {
  // GameUI::Draw tests the flag only for itself; without this the rows of a hidden list would
  // still be drawn.
  if (hidden_) return;
  GameUI::Draw(options);
  DrawOptions cell;
  cell.clip = &frame_;
  cell.flags = DrawOptions::kPlaced;
  const int pitch = RowPitch();
  for (int i = 0; i < RowCount(); ++i) {
    const int rowTop = frame_.top + pitch * (i - int(nFirstLine));
    int offset = 0;
    for (int c = 0; c < columnCount_; ++c) {
      const Column& column = layout_[size_t(c)];
      if (GameUI* w = cells_[size_t(c)][size_t(i)]) {
        const platform::Rect& f = w->GetFrame();
        const int y = rowTop + rowHeight_ / 2 - (f.bottom - f.top) / 2;
        const int x =
            frame_.left + offset + (column.centred ? column.width / 2 - (f.right - f.left) / 2 : 0);
        // The selected widget is in column 0, so the highlight is drawn before the row's cells and
        // lies behind them all.
        if (w == lpSelected && lpHighlight) {
          lpHighlight->MoveTo(frame_.left + offset, rowTop);
          lpHighlight->Draw(&cell);
        }
        w->MoveTo(x, y);
        w->Draw(&cell);
      }
      offset += column.width + Gap();
    }
  }
  if (lpThumb) lpThumb->Draw(options);
}
