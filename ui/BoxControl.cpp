/*
 * Ties a callback and a record to an owning box. Attach stores the first two, the attach event
 * supplies the owner, and drawing then adds the record's offsets to the owner's layout, so nothing
 * appears until both steps are done.
 */
#include "ui/BoxControl.h"

#include <atomic>

#include "ui/BoxPainter.h"
#include "ui/GameBox.h"

namespace {

// Ids of the records attached with id assignment, from 1.
std::atomic<int32_t> nextRecordId{1};

}  // namespace

BoxControl::BoxControl() = default;
BoxControl::~BoxControl() = default;

int32_t BoxControl::Attach(BoxControlCallback callback, std::unique_ptr<ControlRecord> record,
                           int32_t assignId) {
  callback_ = callback;
  record_ = std::move(record);
  if (!record_) return 1;
  record_->extra.fill(0);
  if (assignId != 0) {
    // The atomic increment gives controls attached on different threads different ids.
    record_->id = nextRecordId.fetch_add(1);
    record_->state = 0;
    record_->style = BoxStyle();
  }
  return 1;
}

void BoxControl::SetEnabled(int32_t flag) {
  if (!record_) return;
  if (flag)
    record_->state |= eventBit_;
  else
    record_->state &= static_cast<uint8_t>(~eventBit_);
}

int32_t BoxControl::HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box) {
  // The owner is set before the callback runs, so a callback for the attach event can already use
  // it.
  if (type == BoxEventAttached) owner_ = box;
  CallBack(type, a, b, point, box);
  return 1;
}

void BoxControl::CallBack(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box) {
  if (callback_) callback_(type, a, b, point, box, this);
}

bool BoxControl::ScreenOrigin(int32_t& x, int32_t& y) const {
  const BoxLayout* layout = owner_ ? owner_->GetLayout() : nullptr;
  if (!layout || !record_) return false;
  x = layout->left + record_->left;
  y = layout->top + record_->top;
  return true;
}

void BoxControl::Draw() {
  // Transparency drops only the picture; the caption is still drawn.
  if (record_ && record_->style.transparent == 0) DrawPicture();
  DrawCentredCaption();
}

void BoxControl::DrawPicture() {
  int32_t x, y;
  if (!ScreenOrigin(x, y) || !record_->style.sprite) return;
  box_painter::DrawSprite(*record_->style.sprite, x, y);
}

void BoxControl::DrawCentredCaption() {
  int32_t x, y;
  // ScreenOrigin has to be tested first: its success also proves that record_ is not null.
  if (!ScreenOrigin(x, y) || record_->style.text.empty()) return;
  const ControlRecord& r = *record_;
  box_painter::DrawText(r.style.text, r.style.textColor, x + (r.right - r.left) / 2,
                        y + (r.bottom - r.top) / 2, box_painter::TextAnchor::Centre, true);
}
