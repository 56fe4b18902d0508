/*
 * Builds a box around a single list and runs the callback of the row chosen with Enter. Each
 * choice lives in choices_ and its address travels as the row's data, which is how the list's
 * handler gets from the selected row back to the callback.
 */
#include "ui/ChoiceBox.h"

#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/BoxPainter.h"
#include "ui/BoxSprites.h"

namespace {

constexpr int32_t kLeft = 160;
constexpr int32_t kTop = 120;

}  // namespace

ChoiceBox::ChoiceBox() {
  box_sprites::LoadOrLeaveEmpty(backdrop_, "Backdrop");
  box_sprites::LoadOrLeaveEmpty(button_, "64x16 Button");
  const int32_t width = box_sprites::WidthOf(backdrop_);
  const int32_t height = box_sprites::HeightOf(backdrop_);
  BoxLayout* l = SetPlacedLayout(BoxIdChoice, kLeft, kTop, width, height);
  l->style.sprite = backdrop_.IsLoaded() ? &backdrop_ : nullptr;
  list_.Attach(&OnList, std::make_unique<ControlRecord>(), 1);
  ControlRecord* r = list_.GetRecord();
  r->left = kListInset;
  r->top = kListInset;
  r->right = width;
  r->bottom = height;
  r->style.textHeight = static_cast<uint32_t>(box_painter::TextHeight());
  AddControl(&list_);
}

ChoiceBox::~ChoiceBox() {
  backdrop_.Release();
  button_.Release();
}

void ChoiceBox::AddChoice(const char* text, ChoiceCallback callback, uintptr_t data) {
  // Each choice is allocated on its own because the rows keep its address; stored by value, the
  // choices would move when the vector grows.
  choices_.push_back(std::make_unique<Choice>(Choice{callback, data}));
  const auto row = reinterpret_cast<uintptr_t>(choices_.back().get());
  if (text)
    list_.AddItem(text, nullptr, row, 0, kTextColour, kSelectedColour);
  else
    list_.AddItem(nullptr, button_.IsLoaded() ? &button_ : nullptr, row, 0, kTextColour,
                  kSelectedColour);
}

// Enter chooses the selected row; every other key does nothing.
void ChoiceBox::OnList(uint32_t type, int32_t a, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type != BoxEventCharacter || a != kEnter) return;
  auto* self = static_cast<ChoiceBox*>(box);
  const auto* choice = reinterpret_cast<const Choice*>(self->list_.GetItemData(-1, 0));
  if (!choice || !choice->callback) return;
  choice->callback(choice->data);
  // This only raises a flag, so the box and its choices are still there while the handler returns.
  // A row without a callback leaves the box open.
  BoxManager::RequestClose();
}
