/*
 * Passes drag events through the repeat timer and other events straight to the callback, save a
 * right click, which is swallowed, and the attachment, which only records the owner.
 */
#include "ui/TimedControl.h"

#include "ui/BoxPainter.h"
#include "ui/GameBox.h"

int32_t TimedControl::Attach(BoxControlCallback callback, std::unique_ptr<ControlRecord> record,
                             int32_t assignId) {
  BoxControl::Attach(callback, std::move(record), assignId);
  // The record was moved into the base call, so it is reached through GetRecord.
  if (GetRecord()) GetRecord()->state = eventBit_;
  return 1;
}

int32_t TimedControl::HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point,
                                  GameBox* box) {
  switch (type) {
    case BoxEventDrag:
      // At the default interval, a firing at 1000 ms holds back drags up to 1100; one at 1101
      // fires.
      if (repeat_.Fire(interval_)) CallBack(type, a, b, point, box);
      return 1;
    case BoxEventRightClick:
      return 1;
    case BoxEventAttached:
      SetOwner(box);
      return 0;
    default:
      CallBack(type, a, b, point, box);
      return 1;
  }
}

void TimedControl::Draw() {
  ControlRecord* record = GetRecord();
  int32_t x, y;
  if (!record || !ScreenOrigin(x, y)) return;
  if (record->style.sprite) {
    DrawPicture();
  } else if (record->style.transparent == 0) {
    box_painter::FillSolid(
        {x, y, x + record->right - record->left, y + record->bottom - record->top},
        static_cast<uint8_t>(record->style.fillColor));
  }
  DrawCentredCaption();
}
