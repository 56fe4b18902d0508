/*
 * Shows a merchant's offer as a list and turns the player's choice into a buy or sell packet. The
 * mode fixed at construction decides which controls exist and which packet is sent. ReadList fills
 * the rows and the money; in buy mode ChangeQuantity then moves amounts between money_ and total_,
 * and SendChosen gathers the rows with a quantity. List cells carry raw pointers to the rows that
 * rows_ owns, which is how a selection leads back to its item.
 */
#include "boxes/TradeBox.h"

#include <limits>

#include "boxes/PlacedControls.h"
#include "core/LanguageText.h"
#include "net/ClientPackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/BoxSprites.h"
#include "world/GameViewState.h"

namespace {

constexpr uint16_t kNameWidth = 160;
constexpr uint16_t kPriceWidth = 45;
constexpr uint16_t kQuantityWidth = 25;
constexpr uint16_t kQuantityColumn = 2;

// Tested in 64 bits before the value is narrowed, since the narrowed value could no longer show
// that it had not fitted.
bool Fits32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

std::string Label(int text, const std::string& value) {
  return TheLanguageText.GetText(text) + ": " + value;
}

client_packets::Buy BuyFromTarget() {
  // One copy of the target supplies place and id, so they belong together even if the target
  // changes meanwhile. The caller adds the entries.
  const TargetRecord target = CurrentTarget.Get();
  client_packets::Buy buy;
  buy.x = static_cast<uint16_t>(target.x);
  buy.y = static_cast<uint16_t>(target.y);
  buy.targetId = static_cast<uint32_t>(target.id);
  return buy;
}

}  // namespace

TradeBox::TradeBox(Mode mode) : mode_(mode) {
  box_sprites::LoadOrLeaveEmpty(scroll_, "Scroll");
  box_sprites::LoadOrLeaveEmpty(outline_, "ScrollOutline");
  // The sprites have to be loaded by now, because the box takes its size from the scroll.
  BoxLayout* l = SetPlacedLayout(BoxIdTrade, kLeft, kTop, box_sprites::WidthOf(scroll_),
                                 box_sprites::HeightOf(scroll_));
  // The layout gets null for a sprite that failed to load, not the address of an empty handle.
  l->style.sprite = scroll_.IsLoaded() ? &scroll_ : nullptr;
  l->style.frameSprite = outline_.IsLoaded() ? &outline_ : nullptr;

  const bool buying = mode_ == kBuy;
  // The total and the quantity buttons are added in buy mode only, so code that touches them must
  // keep to that mode.
  if (buying) {
    placed_controls::Label(totalLabel_, 170, 240);
    AddControl(&totalLabel_);
    placed_controls::Button(more_, &OnMore, 302, 82, 328, 108);
    AddControl(&more_);
    placed_controls::Button(less_, &OnLess, 338, 82, 364, 108);
    AddControl(&less_);
  }
  placed_controls::Button(action_, buying ? &OnBuy : &OnSell, 300, 65, 364, 81);
  action_.GetRecord()->style.text = TheLanguageText.GetText(buying ? kBuyText : kSellText);
  // Tab may take the focus from the list to it.
  if (buying) action_.GetRecord()->state = action_.FocusBit() | action_.EventBit();
  AddControl(&action_);
  placed_controls::Button(close_, &OnClose, 300, 107, 364, 123);
  close_.GetRecord()->style.text = TheLanguageText.GetText(kCloseText);
  AddControl(&close_);

  placed_controls::List(list_, &OnListClick, 65, 32, 290, 197);
  list_.SetColumnWidth(0, kNameWidth);
  list_.SetColumnWidth(1, kPriceWidth);
  list_.SetColumnWidth(2, kQuantityWidth);
  // Without a scroll bar, the up and down buttons move through the list by moving the selection.
  list_.ClearOptions(ListControl::kOptionScrollBar);
  AddControl(&list_);

  placed_controls::Label(moneyLabel_, 70, 240);
  moneyLabel_.GetRecord()->style.text = Label(kMoneyText, "");
  AddControl(&moneyLabel_);
  placed_controls::Button(up_, &OnScrollUp, 161, 8, 185, 32);
  AddControl(&up_);
  placed_controls::Button(down_, &OnScrollDown, 161, 205, 185, 229);
  AddControl(&down_);
  if (buying) ShowTotal();
}

TradeBox::~TradeBox() {
  // The list cells still hold the rows' addresses after this, so nothing may read a cell's data
  // from here on.
  rows_.clear();
  scroll_.Release();
  outline_.Release();
}

std::unique_ptr<TradeBox> TradeBox::Build(const game_packets::MerchantOffer& offer) {
  auto box = std::make_unique<TradeBox>(kBuy);
  box->ReadList(offer);
  return box;
}

std::unique_ptr<TradeBox> TradeBox::Build(const game_packets::PurchaseOffer& offer) {
  auto box = std::make_unique<TradeBox>(kSell);
  box->ReadList(offer);
  return box;
}

bool TradeBox::OpenOffer(const game_packets::MerchantOffer& offer) {
  // Tested before building, so an ignored offer loads no sprites and makes no rows.
  if (BoxManager::IsBoxOpen(BoxIdTrade)) return false;
  BoxManager::OpenBox(Build(offer).release());
  return true;
}

bool TradeBox::OpenOffer(const game_packets::PurchaseOffer& offer) {
  if (BoxManager::IsBoxOpen(BoxIdTrade)) return false;
  BoxManager::OpenBox(Build(offer).release());
  return true;
}

void TradeBox::ReadList(const game_packets::MerchantOffer& offer) {
  for (const game_packets::MerchantItem& item : offer.items)
    AddRow(item.name, item.price, item.itemId, item.flag == 0 ? 0 : 1);
  money_ = static_cast<int32_t>(offer.money);
  ShowMoney();
}

void TradeBox::ReadList(const game_packets::PurchaseOffer& offer) {
  for (const game_packets::PurchaseItem& item : offer.items)
    AddRow(item.name, item.price, item.itemId, 1);
  money_ = static_cast<int32_t>(offer.money);
  ShowMoney();
}

void TradeBox::AddRow(const std::string& name, uint32_t price, uint32_t itemId, uint8_t flag) {
  // Each row is allocated on its own, so its address stays valid in the cells when the vector
  // grows. An offer may repeat an item: each occurrence gets its own row and quantity.
  rows_.push_back(std::make_unique<TradeRow>(TradeRow{0, price, itemId}));
  const auto data = reinterpret_cast<uintptr_t>(rows_.back().get());
  // The flag matters in buy mode only; sell rows are plain whatever is passed.
  const bool special = mode_ == kBuy && flag == 0;
  const uint32_t colour = special ? kSpecialColour : kPlainColour;
  const uint32_t selected = special ? kSpecialSelected : kPlainSelected;
  list_.AddItem(name.c_str(), nullptr, data, 0, colour, selected);
  list_.AddItem(std::to_string(price).c_str(), nullptr, data, 1, colour, selected);
  // The quantity cell starts without text, matching a quantity of 0, and ChangeQuantity fills it
  // later.
  list_.AddItem(nullptr, nullptr, data, kQuantityColumn, colour, selected);
}

TradeRow* TradeBox::SelectedRow() {
  // The data is the address AddRow stored, so the cast holds only while rows_ keeps that row.
  // Callers test for null before using it.
  return reinterpret_cast<TradeRow*>(list_.GetItemData(-1, 0));
}

// With money 100 and a price of 30, three steps up leave money 10 and total 90; a fourth would
// need -20 and is refused. A step down gives the price back, so money and total together stay
// constant.
void TradeBox::ChangeQuantity(int32_t step) {
  TradeRow* row = mode_ == kBuy ? SelectedRow() : nullptr;
  if (!row) return;
  // Keeps the quantity between 0 and kMaxQuantity, so the 16-bit sum below cannot wrap.
  if (step > 0 ? row->quantity >= kMaxQuantity : row->quantity == 0) return;
  // Worked out wide: the server's money and prices may be anything.
  const int64_t money = int64_t{money_} - step * int64_t{row->price};
  const int64_t total = int64_t{total_} + step * int64_t{row->price};
  // Every refusal comes before the first write, so quantity, money and total change together or
  // not at all.
  if (money < 0 || !Fits32(money) || !Fits32(total)) return;
  row->quantity = static_cast<uint16_t>(row->quantity + step);
  money_ = static_cast<int32_t>(money);
  total_ = static_cast<int32_t>(total);
  // A quantity back at 0 shows as a blank cell, as in a fresh row.
  const std::string shown = row->quantity ? std::to_string(row->quantity) : std::string();
  list_.SetItem(shown.c_str(), nullptr, 0, 0, kQuantityColumn, -1);
  ShowMoney();
  ShowTotal();
}

void TradeBox::SendChosen() {
  client_packets::Buy buy = BuyFromTarget();
  for (const auto& row : rows_)
    if (row->quantity > 0)
      buy.entries.push_back({static_cast<uint16_t>(row->itemId), row->quantity});
  // Pressing the button without choosing a quantity still buys one of the selected item.
  if (buy.entries.empty()) {
    SendOneOfSelected();
    return;
  }
  SendToServer(buy);
}

void TradeBox::SendOneOfSelected() {
  const TradeRow* row = SelectedRow();
  if (!row) return;
  client_packets::Buy buy = BuyFromTarget();
  // This single item bypasses ChangeQuantity, so the money and total shown do not move.
  buy.entries.push_back({static_cast<uint16_t>(row->itemId), 1});
  SendToServer(buy);
}

void TradeBox::SendSelected() {
  const TradeRow* row = SelectedRow();
  if (!row) return;
  // The sell packet names one item and has no quantity, so selling several takes an offer each
  // time.
  const TargetRecord target = CurrentTarget.Get();
  client_packets::Sell sell;
  sell.x = static_cast<uint16_t>(target.x);
  sell.y = static_cast<uint16_t>(target.y);
  sell.merchantId = static_cast<uint32_t>(target.id);
  sell.itemId = row->itemId;
  SendToServer(sell);
}

void TradeBox::ShowMoney() {
  moneyLabel_.GetRecord()->style.text = Label(kMoneyText, std::to_string(money_));
}

// Reached only in buy mode: the constructor checks the mode, and ChangeQuantity finds no row in
// sell mode.
void TradeBox::ShowTotal() {
  totalLabel_.GetRecord()->style.text = Label(kTotalText, std::to_string(total_));
}

// Any event but the closing, so a held area repeats and the second click of
// a double click counts once more.
void TradeBox::OnMore(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type != BoxEventClosing) static_cast<TradeBox*>(box)->ChangeQuantity(1);
}

void TradeBox::OnLess(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type != BoxEventClosing) static_cast<TradeBox*>(box)->ChangeQuantity(-1);
}

void TradeBox::OnBuy(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  // The closing event also arrives here; without this test, closing the box by other means would
  // send a purchase.
  if (type == BoxEventClosing) return;
  static_cast<TradeBox*>(box)->SendChosen();
  // The close is requested even when there was no row to send.
  BoxManager::RequestClose();
}

void TradeBox::OnSell(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type == BoxEventClosing) return;
  static_cast<TradeBox*>(box)->SendSelected();
  BoxManager::RequestClose();
}

// The double click's first click has already selected the row under it (or
// kept the selection, below the last row). Quantities chosen are not sent.
void TradeBox::OnListClick(uint32_t type, int32_t, void*, BoxPoint* point, GameBox* box,
                           BoxControl* control) {
  // The point is tested here because the margin check below reads it.
  if (type != BoxEventDoubleClick || !point) return;
  // With a right edge of 290, x = 273 is the last position that counts and 274 is ignored.
  if (point->x >= control->GetRecord()->right - kDoubleClickMargin) return;
  auto* self = static_cast<TradeBox*>(box);
  if (self->mode_ == kBuy)
    self->SendOneOfSelected();
  else
    self->SendSelected();
  BoxManager::RequestClose();
}

void TradeBox::OnClose(uint32_t type, int32_t, void*, BoxPoint*, GameBox*, BoxControl*) {
  // The closing event is passed over, since the box is already on its way out.
  if (type != BoxEventClosing) BoxManager::RequestClose();
}

void TradeBox::OnScrollUp(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type != BoxEventClosing) static_cast<TradeBox*>(box)->list_.SelectPrevious(box);
}

void TradeBox::OnScrollDown(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type != BoxEventClosing) static_cast<TradeBox*>(box)->list_.SelectNext(box);
}
