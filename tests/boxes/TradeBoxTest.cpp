/*
 * Checks the trade box in both modes, buying from a merchant's offer and selling to one. A test
 * builds an offer or reads it from packet bytes, opens the box with TradeBox::OpenOffer, sends
 * clicks at points relative to the box, and compares captions, cells and the packet sent. Rows
 * carry an id, a price and a chosen quantity, and the money shown falls as quantities rise. The
 * packets also carry the position and id of CurrentTarget, which the fixture selects first. One
 * trade box can be open at a time, so a loop must close its box before opening the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "boxes/TradeBox.h"
#include "net/BoxListPackets.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"
#include "tests/boxes/GameBoxesFixture.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "world/GameViewState.h"

namespace {

using namespace testing_support;
using game_packets::MerchantItem;
using game_packets::MerchantOffer;
using game_packets::PurchaseItem;
using game_packets::PurchaseOffer;

// A merchant's offer: 100 gold, "Rope" (101) at 40 flagged 1, "Lamp" (103)
// at 300 flagged 0.
const char* const kRopeAndLamp =
    "0029 00000064 0002"
    "0065 0000 00000028 01 0004 526F7065"
    "0067 0000 0000012C 00 0004 4C616D70";

// Where the box's parts are, relative to the box at (160, 120).
constexpr BoxPoint kMore{315, 95};
// Points are moved by TradeBox::kLeft and kTop before they are sent, so this one lands at (511,
// 215) on the screen.
constexpr BoxPoint kLess{351, 95};
constexpr BoxPoint kAction{332, 73};
constexpr BoxPoint kClose{332, 116};
constexpr BoxPoint kUp{173, 20};
constexpr BoxPoint kDown{173, 217};

// The selected merchant 0x00010001 at (100, 200).
class TradeBoxTest : public GameBoxesTest {
 protected:
  // These values head the packets the box sends: 0064 and 00C8 for the position, then 00010001 for
  // the id.
  TradeBoxTest() { CurrentTarget.Select(0x00010001, 100, 200, 0); }

  // Opens the offer's box as the packet handler does; null when none opened.
  template <class Offer>
  static TradeBox* Open(const Offer& offer) {
    // Returns the front box, which is the trade box as long as the test has no other box open.
    // Overloads of OpenOffer choose the mode from the offer's type.
    if (!TradeBox::OpenOffer(offer)) return nullptr;
    return static_cast<TradeBox*>(BoxManager::OpenBoxes().front());
  }
  static TradeBox* OpenBuy(uint32_t money, const std::vector<MerchantItem>& items) {
    return Open(MerchantOffer{money, items});
  }
  // The flag 1 gives the row its ordinary colours; 0 would give the other pair.
  static MerchantItem Item(uint16_t id, uint32_t price, const char* name = "Item") {
    return {id, 0, price, 1, name};
  }
  // A click (or the second click of a double click) at a box-relative point.
  static void Click(BoxPoint p, uint32_t type = BoxEventLeftClick) {
    Send(type, TradeBox::kLeft + p.x, TradeBox::kTop + p.y);
  }
  // Sends a plain click first and then the double-click event, so an area that acts on both acts
  // twice.
  static void DoubleClick(BoxPoint p) {
    Click(p);
    Click(p, BoxEventDoubleClick);
  }
  static void ClickTimes(BoxPoint p, int n) {
    for (int i = 0; i < n; ++i) Click(p);
  }
  // A point in the name column of a visible row.
  static BoxPoint Row(TradeBox& box, uint32_t row) {
    // Rows start at y 32 and are spaced by the row height plus 2; adding half a pitch aims at the
    // middle, away from the edges between rows.
    const int32_t pitch = static_cast<int32_t>(box.List().RowHeight()) + 2;
    return {100, 32 + static_cast<int32_t>(row) * pitch + pitch / 2};
  }
  static std::string Cell(TradeBox& box, uint32_t row, uint16_t column) {
    const ListItem* item = box.List().GetItem(row, column);
    // A missing cell reads as "(none)", which keeps it apart from the empty text of a quantity of
    // 0.
    return item ? item->text : "(none)";
  }
  static bool TradeOpen() { return BoxManager::IsBoxOpen(BoxIdTrade) != 0; }
};

TEST_F(TradeBoxTest, AnOfferFillsTheRowsAndTheMoneyLabel) {
  // The bytes read as type 0029, money, row count, then for each row a 16-bit id, a 16-bit field
  // that is 0 here, a 32-bit price, the flag byte and the name with its length in front: 0065 is
  // 101 and 00000028 is 40.
  MVNPacket packet = PacketOf(Hex(kRopeAndLamp));
  TradeBox* box = Open(ReadPacket<MerchantOffer>(packet));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetMode(), TradeBox::kBuy);
  EXPECT_EQ(box->List().RowCount(), 2u);
  EXPECT_EQ(box->Money(), 100);
  EXPECT_EQ(box->MoneyCaption(), "Gold: 100");
  EXPECT_EQ(box->TotalCaption(), "Total: 0");
  const std::vector<std::string> cells = {Cell(*box, 0, 0), Cell(*box, 0, 1), Cell(*box, 0, 2),
                                          Cell(*box, 1, 0), Cell(*box, 1, 1), Cell(*box, 1, 2)};
  EXPECT_EQ(cells, (std::vector<std::string>{"Rope", "40", "", "Lamp", "300", ""}));
  // Lamp has flag 0, so it gets the special colours, while Rope with flag 1 stays black.
  const ListItem* lamp = box->List().GetItem(1, 0);
  EXPECT_EQ(lamp->colour, 0x000096u);
  EXPECT_EQ(lamp->selectedColour, 0x0000FFu);
  EXPECT_EQ(box->List().GetItem(0, 2)->colour, 0x000000u);
  // The row's record is reached through the data of its price cell. Its quantity of 0 is what the
  // third column shows as an empty text.
  const auto* rope = reinterpret_cast<const TradeRow*>(box->List().GetItemData(0, 1));
  EXPECT_EQ(rope->itemId, 101u);
  EXPECT_EQ(rope->price, 40u);
  EXPECT_EQ(rope->quantity, 0);
}

TEST_F(TradeBoxTest, AShortOfferFailsBeforeABoxIsBuilt) {
  const Bytes whole = Hex(kRopeAndLamp);
  // Tries every proper prefix, the empty one included. The last name ends the packet, so even a
  // cut of one byte leaves a field incomplete.
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    MVNPacket packet = PacketOf(Bytes(whole.begin(), whole.begin() + n));
    bool failed = false;
    try {
      // ReadPacket runs as the argument, so its exception comes before OpenOffer is entered and no
      // box can be left half filled.
      TradeBox::OpenOffer(ReadPacket<MerchantOffer>(packet));
    } catch (const MVNPacketException&) {
      failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(TradeOpen());
  }
}

TEST_F(TradeBoxTest, RowColoursFollowTheModeAndTheFlag) {
  struct Case {
    uint8_t flag;
    uint32_t colour, selected;
  };
  // Flags 2 and 255 look like 1: the colour depends on the flag being zero or not, not on the
  // value 1.
  for (const Case& c : {Case{0, 0x000096, 0x0000FF}, Case{1, 0, 0xFFFFFF}, Case{2, 0, 0xFFFFFF},
                        Case{255, 0, 0xFFFFFF}}) {
    SCOPED_TRACE(int(c.flag));
    // Built directly instead of through OpenOffer, so BoxManager holds no box and the next case
    // needs no closing.
    TradeBox buy(TradeBox::kBuy);
    buy.ReadList(MerchantOffer{5, {{7, 0, 1, c.flag, "Nail"}}});
    EXPECT_EQ(buy.List().GetItem(0, 1)->colour, c.colour);
    EXPECT_EQ(buy.List().GetItem(0, 1)->selectedColour, c.selected);
  }
  TradeBox sell(TradeBox::kSell);
  // Flag 0 again, but in sell mode it must not bring up the special colours.
  sell.AddRow("Nail", 1, 7, 0);
  EXPECT_EQ(sell.List().GetItem(0, 0)->colour, 0u);
  EXPECT_EQ(sell.List().GetItem(0, 0)->selectedColour, 0xFFFFFFu);
}

TEST_F(TradeBoxTest, PlusAndMinusMoveTheQuantityWithinTheMoney) {
  TradeBox* box = OpenBuy(100, {Item(101, 40)});
  struct Step {
    BoxPoint area;
    const char* cell;
    int32_t money, total;
  };
  // With 100 gold and a price of 40 the third plus is refused, as 20 - 40 would be negative; the
  // last minus is refused because the quantity is already 0. Money and total add up to 100 at
  // every step.
  const Step steps[] = {{kMore, "1", 60, 40}, {kMore, "2", 20, 80}, {kMore, "2", 20, 80},
                        {kLess, "1", 60, 40}, {kLess, "", 100, 0},  {kLess, "", 100, 0}};
  for (const Step& s : steps) {
    Click(s.area);
    EXPECT_EQ(Cell(*box, 0, 2), s.cell);
    EXPECT_EQ(box->Money(), s.money);
    EXPECT_EQ(box->MoneyCaption(), "Gold: " + std::to_string(s.money));
    EXPECT_EQ(box->TotalCaption(), "Total: " + std::to_string(s.total));
  }
  // The second click of a double click counts once more.
  DoubleClick(kMore);
  // After the steps the quantity is back at 0, so the two events of the double click give 2.
  EXPECT_EQ(Cell(*box, 0, 2), "2");
}

TEST_F(TradeBoxTest, PlusStopsAtTheCapAndWhereMoneyWouldGoNegative) {
  struct Case {
    uint32_t money;  // as the server sent it
    uint32_t price;
    int clicks;
    int32_t moneyAfter;
    const char* cell;
  };
  // Row by row: the quantity stops at 1000 although money remains; a negative balance must not
  // wrap round to a positive one; a price equal to the money can be paid once; and the price
  // 0xFFFFFFFF counts as unsigned, since read as -1 it would raise the money to 101.
  const Case cases[] = {
      {1000000, 1, 1005, 999000, "1000"},
      {uint32_t(-2147483640), 16, 1, -2147483640, ""},  // 32 bits would wrap to 2147483640
      {0x7FFFFFFF, 0x7FFFFFFF, 2, 0, "1"},
      {100, 0xFFFFFFFF, 1, 100, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    TradeBox* box = OpenBuy(c.money, {Item(5, c.price)});
    ClickTimes(kMore, c.clicks);
    EXPECT_EQ(box->Money(), c.moneyAfter);
    EXPECT_EQ(Cell(*box, 0, 2), c.cell);
    // Without this the next case's offer would be ignored and OpenBuy would return null.
    BoxManager::RemoveBox(box, 1);
  }
}

TEST_F(TradeBoxTest, BuySendsTheChosenRowsInListOrderOrOneOfTheSelected) {
  const std::vector<MerchantItem> items = {Item(11, 1), Item(12, 1), Item(13, 1), Item(14, 1)};
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, int>> chosen;  // row, "+" clicks
    uint32_t selected;
    const char* sent;
  };
  // Row 3 is filled before row 1, yet the packet lists 000C0003 (id 12, three) before 000E0001 (id
  // 14, one). The selected id 13 is left out once another row has a quantity; with no quantities
  // chosen, one of it is sent.
  const Case cases[] = {
      {"rows 2 and 4 chosen",
       {{3, 1}, {1, 3}},
       2,
       "0029 0064 00C8 00010001 0002 000C0003 000E0001"},
      {"nothing chosen", {}, 2, "0029 0064 00C8 00010001 0001 000D0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TradeBox* box = OpenBuy(1000, items);
    for (const auto& [row, clicks] : c.chosen) {
      Click(Row(*box, row));
      ClickTimes(kMore, clicks);
    }
    Click(Row(*box, c.selected));
    Click(kAction);
    EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex(c.sent)});
    EXPECT_FALSE(TradeOpen());
  }
  // An empty offer has no row to fall back on, so the action closes the box without sending.
  OpenBuy(1000, {});
  Click(kAction);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
  EXPECT_FALSE(TradeOpen());
}

// A buy row's id goes as 16 bits, whatever the row holds.
TEST_F(TradeBoxTest, ABuyIdAbove65535GoesAsItsLowSixteenBits) {
  struct Case {
    const char* what;
    bool doubleClick;
    const char* sent;
  };
  for (const Case& c : {Case{"Buy with two chosen", false, "0029 0064 00C8 00010001 0001 23450002"},
                        Case{"a double click", true, "0029 0064 00C8 00010001 0001 23450001"}}) {
    SCOPED_TRACE(c.what);
    TradeBox* box = OpenBuy(1000, {});
    // MerchantItem's id comes from a 16-bit argument in Item, so the wide id is put in through
    // AddRow. Of 0x00012345 the packet keeps 2345, followed by the quantity.
    box->AddRow("Anvil", 5, 0x00012345, 1);
    Click(Row(*box, 0));
    if (c.doubleClick) {
      DoubleClick(Row(*box, 0));
    } else {
      ClickTimes(kMore, 2);
      Click(kAction);
    }
    EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex(c.sent)});
    EXPECT_FALSE(TradeOpen());
  }
}

TEST_F(TradeBoxTest, SellSendsTheSelectedItemWhole) {
  // Purchase rows carry a 32-bit id and no flag: 00012345 is the id, 0000003C the price 60, then
  // the name with its length.
  MVNPacket packet =
      PacketOf(Hex("0038 00000064 0002"
                   "00012345 0000 0000003C 0005 53776F7264"
                   "00100001 0000 00000014 0004 526F7065"));
  TradeBox* box = Open(ReadPacket<PurchaseOffer>(packet));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetMode(), TradeBox::kSell);
  EXPECT_EQ(box->MoneyCaption(), "Gold: 100");
  EXPECT_EQ(box->TotalCaption(), "");
  // No row was clicked, so this also shows that a new box starts with its first row selected.
  // Unlike a buy, the packet holds the id at its full 32 bits and neither count nor quantity.
  Click(kAction);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex("0038 0064 00C8 00010001 00012345")});
  EXPECT_FALSE(TradeOpen());
  Open(PurchaseOffer{100, {}});
  Click(kAction);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
  EXPECT_FALSE(TradeOpen());
}

TEST_F(TradeBoxTest, ADoubleClickInTheListActsOnOneOfTheSelectedRow) {
  struct Case {
    const char* what;
    TradeBox::Mode mode;
    BoxPoint at;       // relative to the list's first row; y 1000: below the last row
    const char* sent;  // empty: nothing, and the box stays open
  };
  // The number in the packet is the id in hex: 0017 is 23 on the third row, 0016 is 22, the row
  // selected beforehand.
  const Case cases[] = {
      {"on row 3", TradeBox::kBuy, {0, 2}, "0029 0064 00C8 00010001 0001 00170001"},
      {"below the last row: the row selected before",
       TradeBox::kBuy,
       {0, 1000},
       "0029 0064 00C8 00010001 0001 00160001"},
      {"in the rightmost 16 pixels", TradeBox::kBuy, {280, 2}, ""},
      {"selling", TradeBox::kSell, {0, 2}, "0038 0064 00C8 00010001 00000017"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TradeBox* box = nullptr;
    if (c.mode == TradeBox::kBuy)
      box = OpenBuy(1000, {Item(21, 1), Item(22, 1), Item(23, 1)});
    else
      box = Open(PurchaseOffer{1000, {{21, 0, 1, "A"}, {22, 0, 1, "B"}, {23, 0, 1, "C"}}});
    // A quantity chosen on row 1 is not what the double click sends.
    if (c.mode == TradeBox::kBuy) ClickTimes(kMore, 4);
    // Selects the second row, the one a double click below the last row must fall back on.
    Click(Row(*box, 1));
    // The y of a case serves as a row index, except that 1000 stands for the point (100, 190),
    // below the three rows. A non-zero x replaces the one from the name column.
    BoxPoint p = c.at.y == 1000 ? BoxPoint{100, 190} : Row(*box, static_cast<uint32_t>(c.at.y));
    if (c.at.x) p.x = c.at.x;
    DoubleClick(p);
    const std::string sent = c.sent;
    EXPECT_EQ(TakeSent(), sent.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{Hex(sent)});
    EXPECT_EQ(TradeOpen(), sent.empty());
    // The case that sends nothing leaves its box open, which would block the offer of the next
    // case.
    if (TradeOpen()) BoxManager::RemoveBox(box, 1);
  }
}

TEST_F(TradeBoxTest, TheScrollAreasMoveTheSelectionAndCloseClosesWithoutSending) {
  TradeBox* box = OpenBuy(1000, {Item(1, 1), Item(2, 1), Item(3, 1)});
  // From index 0 the three clicks give 1, 2 and 2 again: the selection stops at the last row.
  ClickTimes(kDown, 3);
  EXPECT_EQ(box->List().SelectedIndex(), 2u);
  Click(kUp);
  EXPECT_EQ(box->List().SelectedIndex(), 1u);
  // Quantities are chosen first, so the empty result shows that closing drops them instead of
  // buying.
  ClickTimes(kMore, 2);
  Click(kClose);
  EXPECT_FALSE(TradeOpen());
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
}

TEST_F(TradeBoxTest, ASecondOfferWhileTheBoxIsOpenIsIgnored) {
  TradeBox* first = OpenBuy(100, {Item(1, 1, "First")});
  ASSERT_NE(first, nullptr);
  // Both kinds of offer are tried, since an open buy box must also keep out a sell offer; the rows
  // and money checked below show that the first box was not refilled.
  EXPECT_FALSE(TradeBox::OpenOffer(MerchantOffer{5, {Item(2, 1), Item(3, 1)}}));
  EXPECT_FALSE(TradeBox::OpenOffer(PurchaseOffer{5, {{2, 0, 1, "Second"}}}));
  EXPECT_EQ(BoxManager::OpenBoxes(), std::vector<GameBox*>{first});
  EXPECT_EQ(first->List().RowCount(), 1u);
  EXPECT_EQ(first->Money(), 100);
}

// The demo shop in the demo palette, drawn as the active box.
using TradeBoxPictureTest = TradeBoxTest;

TEST_F(TradeBoxPictureTest, TheBuyBoxWithTwoOfTheSecondRow) {
  DemoPalette();
  TradeBox* box =
      OpenBuy(100, {{101, 0, 40, 1, "Rope"}, {102, 0, 25, 1, "Bread"}, {103, 0, 300, 0, "Lamp"}});
  // Selects Bread at 25, so two of them leave 100 - 50 = 50 gold; the Lamp with flag 0 brings the
  // second pair of colours into the picture.
  Click(Row(*box, 1));
  ClickTimes(kMore, 2);
  EXPECT_EQ(box->MoneyCaption(), "Gold: 50");
  EXPECT_EQ(box->TotalCaption(), "Total: 50");
  EXPECT_TRUE(DrawnAs("trade_buy.png"));
}

TEST_F(TradeBoxPictureTest, TheSellBox) {
  DemoPalette();
  Open(PurchaseOffer{
      100,
      {{0x00100000, 0, 20, "Rope"}, {0x00100001, 0, 12, "Bread"}, {0x00100002, 0, 150, "Lamp"}}});
  EXPECT_TRUE(DrawnAs("trade_sell.png"));
}

}  // namespace
