#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/CLock.h"
#include "core/CursorList.h"
#include "graphics/SpriteHandle.h"
#include "ui/BoxControl.h"
#include "ui/ListItem.h"
#include "ui/RepeatTimer.h"

// The scrolling list of the box framework: rows of texts or pictures in
// columns, one selected row, a scroll bar with two arrows, selection by the
// mouse and by Up and Down. Each change of the selection goes to the callback
// as event 100 (a: the selected row's index; b: the picked column's number
// for a mouse pick, else 0), every other key as event 10.
//
// The selection is an offset from the top row. Visible rows are counted with
// the row height, while rows are drawn and picked at row height + 2, so the
// last ones reach below the record. HandleEvent, AddItem, SetItem and
// CollectColumn rely on the box lock their callers hold; Draw and the Select
// operations take the list lock, GetItem and Clear each column's own.
class ListControl : public BoxControl {
 public:
  static constexpr uint8_t kPictureBit = 1;
  static constexpr uint8_t kTextBit = 2;
  static constexpr int32_t kOptionScrollBar = 1;
  static constexpr int32_t kOptionHighlight = 2;  // the selected row in its selected colour
  static constexpr int32_t kUpKey = 0x26;
  static constexpr int32_t kDownKey = 0x28;
  static constexpr uint16_t kRepeatInterval = 100;
  static constexpr int32_t kWorldLockTag = 23;

  explicit ListControl(uint16_t columnCount);
  ~ListControl() override;

  // Enabled and focusable.
  int32_t Attach(BoxControlCallback callback, std::unique_ptr<ControlRecord> record,
                 int32_t assignId) override;
  void Draw() override;
  int32_t HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box) override;

  // Appends a cell (text copied; null: none) and counts the visible rows
  // again; a sprite taller than the record's picture row height raises it to
  // its height + 2. The column's row count afterwards, 0 without a column.
  int32_t AddItem(const char* text, SpriteHandle* sprite, uintptr_t userData, uint16_t column,
                  uint32_t colour, uint32_t selectedColour);
  // Row -1: the selected one. Each argument not null or 0 replaces its field.
  void SetItem(const char* text, SpriteHandle* sprite, uintptr_t userData, uint32_t colour,
               uint16_t column, int32_t row);
  ListItem* GetItem(uint32_t row, uint16_t column);
  // Row -1: the selected one; 0 without a cell.
  uintptr_t GetItemData(int32_t row, uint16_t column);
  void SetColumnWidth(uint16_t column, uint16_t width);
  // Appends the user data of every row of the column, in order.
  template <class T>
  void CollectColumn(CursorList<T>& list, uint16_t column);
  // Empties every column; top row, selection and row height stay.
  void Clear();
  // Moves the selection; with a box, the callback hears of it (event 100).
  void SelectPrevious(GameBox* box);
  void SelectNext(GameBox* box);

  void SetOptions(int32_t bits) { options_ |= bits; }
  void ClearOptions(int32_t bits) { options_ &= ~bits; }
  int32_t HasOption(int32_t bits) const { return options_ & bits; }

  void Lock() { lock_.Lock(); }
  void Unlock() { lock_.Unlock(); }

  uint32_t RowCount() const;
  uint32_t TopRow() const { return topRow_; }
  uint32_t SelectedIndex() const { return topRow_ + selectedRow_; }
  uint32_t VisibleRows() const { return visibleRows_; }
  uint32_t RowHeight() const { return rowHeight_; }
  // The thumb's top, box-relative (a row count above 1).
  int32_t ThumbTop();

 private:
  bool MoveUp();
  bool MoveDown();
  void CountVisibleRows();
  void SendSelection(GameBox* box, void* column);
  int32_t PickRow(const BoxPoint& p, GameBox* box);
  void DrawScrollBar(int32_t boxLeft, int32_t boxTop);
  CursorList<ListItem>* Column(uint16_t column);

  CLock lock_;
  std::vector<std::unique_ptr<CursorList<ListItem>>> columns_;
  SpriteHandle thumb_;
  SpriteHandle upArrow_;
  SpriteHandle downArrow_;
  int32_t options_ = ~0;
  std::vector<uint16_t> widths_;
  uint16_t columnCount_;
  uint32_t topRow_ = 0;
  uint32_t selectedRow_ = 0;
  uint32_t visibleRows_ = 0;
  uint32_t rowHeight_ = 0;
  uint8_t content_ = 0;
  RepeatTimer repeat_;
  uint16_t interval_ = kRepeatInterval;
  int32_t pickedColumn_ = 0;  // what b points at in a mouse pick's event 100
};

template <class T>
void ListControl::CollectColumn(CursorList<T>& list, uint16_t column) {
  CursorList<ListItem>* cells = Column(column);
  if (!cells) return;
  cells->First();
  while (cells->Next()) list.AddTail(reinterpret_cast<T*>(cells->Current()->userData));
}
