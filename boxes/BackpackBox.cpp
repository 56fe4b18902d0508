/*
 * Shows the player's inventory over a backpack picture and turns a double click on an item into a
 * use packet. OpenBackpack finds or builds the box, fills it from the local list at once and then
 * asks the server for a fresh one; Refill and UpdateTitle act only on a box that is already open.
 * These static entry points reach the box through a HeldBox, which has to stay alive while the
 * items or the caption change.
 */
#include "boxes/BackpackBox.h"

#include "boxes/HeldBox.h"
#include "core/LanguageText.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "ui/BoxIds.h"
#include "ui/BoxPainter.h"
#include "ui/BoxSprites.h"
#include "world/Player.h"

namespace {

// Gives null both for an empty hold and for a box of another type, so callers test the result
// once.
BackpackBox* AsBackpack(const HeldBox& held) {
  return dynamic_cast<BackpackBox*>(held.Get());
}

}  // namespace

BackpackBox::BackpackBox() {
  box_sprites::LoadOrLeaveEmpty(picture_, "BackPack");
  box_sprites::LoadOrLeaveEmpty(outline_, "BackPackOutline");
  const int32_t width = box_sprites::WidthOf(picture_);
  const int32_t height = box_sprites::HeightOf(picture_);
  // Half the size is taken from 320 and 240, which centres the picture on a 640 by 480 screen: one
  // 300 wide starts at x = 170.
  BoxLayout* l = SetPlacedLayout(BoxIdBackpack, 320 - width / 2, 240 - height / 2, width, height);
  l->hitLeft = kHitRect.left;
  l->hitTop = kHitRect.top;
  l->hitRight = kHitRect.right;
  l->hitBottom = kHitRect.bottom;
  l->style.sprite = picture_.IsLoaded() ? &picture_ : nullptr;
  l->style.frameSprite = outline_.IsLoaded() ? &outline_ : nullptr;

  caption_.Attach(nullptr, std::make_unique<ControlRecord>(), 1);
  items_.Attach(&OnItemClick, std::make_unique<ControlRecord>(), 1);
  ControlRecord* area = items_.GetRecord();
  area->left = kHitRect.left;
  area->top = kHitRect.top;
  area->right = kHitRect.right;
  area->bottom = kHitRect.bottom;
  area->extra = {kItemArea.left, kItemArea.top, kItemArea.right, kItemArea.bottom};

  const int32_t textHeight = box_painter::TextHeight();
  ControlRecord* caption = caption_.GetRecord();
  caption->left = 15;
  // The text ends 15 pixels above the bottom edge: a height of 400 and a text height of 12 give a
  // top of 373.
  caption->top = height - textHeight - 15;
  caption->right = 16;
  caption->bottom = height - textHeight - 14;
  // Whole, however long the text and the amount are.
  ShowMoney();

  AddControl(&caption_);
  AddControl(&items_);
}

BackpackBox::~BackpackBox() {
  SendToServer(client_packets::BackpackClosed{});
  picture_.Release();
  outline_.Release();
}

std::unique_ptr<GameBox> BackpackBox::Build() {
  return std::make_unique<BackpackBox>();
}

void BackpackBox::OpenBackpack() {
  {
    HeldBox held = HeldBox::FindOrOpen(BoxIdBackpack, &Build);
    if (BackpackBox* box = AsBackpack(held)) box->SetItems(ThePlayer.inventory);
  }
  SendToServer(client_packets::BackpackRequest{});
}

void BackpackBox::Refill() {
  HeldBox held = HeldBox::Find(BoxIdBackpack);
  if (BackpackBox* box = AsBackpack(held)) box->SetItems(ThePlayer.inventory);
}

void BackpackBox::UpdateTitle() {
  HeldBox held = HeldBox::Find(BoxIdBackpack);
  if (BackpackBox* box = AsBackpack(held)) box->ShowMoney();
}

void BackpackBox::SetItems(ItemList& list) {
  items_.TakeItems(list);
}

std::string BackpackBox::Caption() {
  return caption_.GetRecord()->style.text;
}

void BackpackBox::ShowMoney() {
  caption_.GetRecord()->style.text =
      TheLanguageText.GetText(kGoldText) + std::to_string(ThePlayer.money);
}

// The item area calls first with the raw double click (no item), then with
// the item under it: one packet a double click.
void BackpackBox::OnItemClick(uint32_t type, int32_t, void* b, BoxPoint*, GameBox*, BoxControl*) {
  if (type != BoxEventDoubleClick || !b) return;
  client_packets::Use use;
  // The cast is unchecked: with a double click, a non-null b must be a BagItem.
  use.id = static_cast<const BagItem*>(b)->itemId;
  SendToServer(use);
}
