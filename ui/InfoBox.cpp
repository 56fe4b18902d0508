/*
 * Builds a box as large as its backdrop picture, fills its one list with a run of game texts, and
 * opens it through the manager unless a box with its id is already there.
 */
#include "ui/InfoBox.h"

#include "core/LanguageText.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/BoxPainter.h"
#include "ui/BoxSprites.h"
#include "ui/ChoiceBox.h"

namespace {

constexpr int32_t kLeft = 160;
constexpr int32_t kTop = 120;

}  // namespace

InfoBox::InfoBox() {
  SpriteHandle backdrop;
  box_sprites::LoadOrLeaveEmpty(backdrop, "Backdrop");
  const int32_t width = box_sprites::WidthOf(backdrop);
  const int32_t height = box_sprites::HeightOf(backdrop);
  backdrop.Release();
  BoxLayout* l = SetPlacedLayout(BoxIdInfo, kLeft, kTop, width, height);
  l->style.fillColor = 1;
  l->style.fillMode = 1;
  l->style.transparent = 0;
  SetMovable(0);
  list_.Attach(nullptr, std::make_unique<ControlRecord>(), 1);
  ControlRecord* r = list_.GetRecord();
  r->left = ChoiceBox::kListInset;
  r->top = ChoiceBox::kListInset;
  r->right = width;
  r->bottom = height;
  // Set before the first AddItem, which works out the row height and visible rows from the record;
  // without a record it adds nothing.
  r->style.textHeight = static_cast<uint32_t>(box_painter::TextHeight());
  list_.ClearOptions(ListControl::kOptionScrollBar | ListControl::kOptionHighlight);
  for (int n = kFirstText; n <= kLastText; ++n)
    list_.AddItem(TheLanguageText.GetText(n).c_str(), nullptr, 0, 0, kTextColour, kSelectedColour);
  AddControl(&list_);
}

void InfoBox::Open() {
  GameBox* box = BoxManager::FindBox(BoxIdInfo);
  if (!box) {
    box = new InfoBox;
    BoxManager::OpenBox(box);
    box->Lock();
  }
  // Ends the lock taken above, or the one FindBox is relied on to have taken.
  box->Unlock();
}
