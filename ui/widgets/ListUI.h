#pragma once

#include <cstdint>
#include <vector>

#include "ui/widgets/ControlUI.h"
#include "ui/widgets/ScrollUI.h"

class EventVisitor;

// A multi-column list: rows of a fixed height, one widget a column (the
// column-0 widget identifies and measures the row), columns of set widths,
// scrolling by rows, the selected row highlighted, clicks and double clicks
// on rows told to its action. The list owns its cell widgets from SetCell
// to Clear.
class ListUI : public ControlUI, public ScrollUI {
 public:
  explicit ListUI(EventVisitor* action);
  ~ListUI() override = default;

  // The column count, the row height and the spacing: its width is the gap
  // between columns, its height is added to each row. New columns are empty
  // and 0 wide; removed ones are dropped without deleting their widgets.
  void SetColumns(int count, int rowHeight, platform::Rect spacing);
  // Nothing for a column outside the count.
  void SetColumnWidth(int column, int width);
  void CentreColumn(int column);
  // Appends an empty row. With follow, a list showing its end keeps showing
  // it.
  void AddRow(bool follow);
  // Stores the widget in a column of the last row; the list then owns it and
  // deletes the one it replaces. Refused (false, the caller keeps the
  // widget) before any row or for a column outside the count.
  bool SetCell(int column, GameUI* widget);
  // Deletes every cell widget, clears the selection and the scroll; an
  // empty list stays as it is.
  void Clear();

  GameUI* GetSelectedRow() const { return lpSelected; }
  int GetSelectedColumn() const { return nSelectedColumn; }
  // The column-0 widget of the row at the point, or null.
  GameUI* RowAt(int x, int y) const;
  // The column at the point (the gap after a column counts as the next), or
  // -1 right of the last.
  int ColumnAt(int x, int y) const;
  // Select the row at the point and tell the action when there is one.
  void OnClickAt(int x, int y);
  void OnDoubleClickAt(int x, int y);

  // A double click acts on its second press; a click on its release; the
  // arrows and the wheel scroll. Every one is taken.
  bool LeftMouseDown(int x, int y) override;
  bool LeftMouseUp(int x, int y) override;
  bool WheelUp(int x, int y) override;
  bool WheelDown(int x, int y) override;
  // Every row, each cell centred in its row (and in a centred column),
  // clipped to the frame; the highlight behind the selected row.
  void Draw(DrawOptions* options) override;
  virtual bool IsInteractive() { return true; }

  int RowCount() const;
  int RowPitch() const { return rowHeight_ + (spacing_.bottom - spacing_.top); }
  // Rows the frame counts for scrolling.
  int VisibleRows() const;
  GameUI* CellAt(int column, int row) const;

  // The widget drawn behind the selected row (the owner's).
  GameUI* lpHighlight = nullptr;
  // The column-0 widget of the selected row.
  GameUI* lpSelected = nullptr;
  int nSelectedColumn = -1;

 private:
  struct Column {
    int width = 0;
    bool centred = false;
  };

  int Gap() const { return spacing_.right - spacing_.left; }
  void SelectAt(int x, int y, bool doubleClick);

  EventVisitor* action_;
  std::vector<std::vector<GameUI*>> cells_;  // by column, then row
  int columnCount_ = 0;
  platform::Rect spacing_;
  std::vector<Column> layout_;
  int rowHeight_ = 0;
};
