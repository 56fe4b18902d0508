#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/SpriteHandle.h"
#include "net/BoxListPackets.h"
#include "ui/GameBox.h"
#include "ui/ListControl.h"
#include "ui/TextControl.h"
#include "ui/TimedControl.h"

// One row of the trade list: the item, its price and how many the player
// chose (buy mode). Every cell of the row carries it as its data.
struct TradeRow {
  uint16_t quantity = 0;
  uint32_t price = 0;
  uint32_t itemId = 0;
};

// The merchant's window over the "Scroll": what the merchant sells (buy
// mode), with a quantity per row chosen by "+" and "-" against the money the
// server reported, bought all at once; or what the merchant buys from the
// player (sell mode), one item at a time. Both requests go to the selected
// target and close the box. Money and total live in the box only.
//
// Built, filled and opened on the packet thread; its callbacks run under the
// box framework's locks. It takes no lock of its own.
class TradeBox : public GameBox {
 public:
  enum Mode : int32_t { kBuy = 1, kSell = 2 };
  static constexpr int32_t kLeft = 160;
  static constexpr int32_t kTop = 120;
  static constexpr uint16_t kMaxQuantity = 1000;
  // Row text colours (RGB), normal and selected.
  static constexpr uint32_t kSpecialColour = 0x000096;  // a buy row flagged 0
  static constexpr uint32_t kSpecialSelected = 0x0000FF;
  static constexpr uint32_t kPlainColour = 0x000000;
  static constexpr uint32_t kPlainSelected = 0xFFFFFF;
  // A double click this close to the list's right edge does nothing.
  static constexpr int32_t kDoubleClickMargin = 16;
  static constexpr int kBuyText = 73;
  static constexpr int kSellText = 74;
  static constexpr int kTotalText = 75;
  static constexpr int kMoneyText = 76;
  static constexpr int kCloseText = 77;

  explicit TradeBox(Mode mode);
  ~TradeBox() override;

  // The box of an offer, built and filled: buy mode for what the merchant
  // sells, sell mode for what he buys.
  static std::unique_ptr<TradeBox> Build(const game_packets::MerchantOffer& offer);
  static std::unique_ptr<TradeBox> Build(const game_packets::PurchaseOffer& offer);
  // Opens the offer's box, unless a trade box is open: then the offer is
  // ignored. Returns whether it opened one.
  static bool OpenOffer(const game_packets::MerchantOffer& offer);
  static bool OpenOffer(const game_packets::PurchaseOffer& offer);

  // The offer's rows and the money it reports; once, right after building.
  // A buy row flagged neither 0 nor 1 shows as flagged 1.
  void ReadList(const game_packets::MerchantOffer& offer);
  void ReadList(const game_packets::PurchaseOffer& offer);
  void AddRow(const std::string& name, uint32_t price, uint32_t itemId, uint8_t flag);

  Mode GetMode() const { return mode_; }
  int32_t Money() const { return money_; }
  int32_t Total() const { return total_; }
  ListControl& List() { return list_; }
  // What the money and total labels show ("" without the label).
  std::string MoneyCaption() { return Caption(moneyLabel_); }
  std::string TotalCaption() { return Caption(totalLabel_); }

 private:
  static void OnMore(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                     BoxControl* control);
  static void OnLess(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                     BoxControl* control);
  static void OnBuy(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                    BoxControl* control);
  static void OnSell(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                     BoxControl* control);
  static void OnListClick(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                          BoxControl* control);
  static void OnClose(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                      BoxControl* control);
  static void OnScrollUp(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                         BoxControl* control);
  static void OnScrollDown(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                           BoxControl* control);

  // One more (+1) or one less (-1) of the selected row, when the money stays
  // at 0 or above and money and total fit 32 bits.
  void ChangeQuantity(int32_t step);
  TradeRow* SelectedRow();
  // 41 with every row chosen, in list order, or else one of the selected
  // row; nothing without rows.
  void SendChosen();
  void SendOneOfSelected();
  // 56 with the selected row; nothing without rows.
  void SendSelected();
  void ShowMoney();
  void ShowTotal();
  static std::string Caption(BoxControl& label) {
    return label.GetRecord() ? label.GetRecord()->style.text : std::string();
  }

  const Mode mode_;
  int32_t money_ = 0;
  int32_t total_ = 0;
  TextControl totalLabel_;
  TimedControl more_;
  TimedControl less_;
  TimedControl action_;
  TimedControl close_;
  ListControl list_{3};
  TextControl moneyLabel_;
  TimedControl up_;
  TimedControl down_;
  SpriteHandle scroll_;
  SpriteHandle outline_;
  // Declared last, so the rows go before the controls and sprites.
  std::vector<std::unique_ptr<TradeRow>> rows_;
};
