// The trade box in the whole client, headless under the manual clock, in
// the world of the stand-in server's game in-process: the demo merchant
// selected with the mouse and acted on, two ropes bought with "+" and Buy,
// then, acted on again, one sold back by a double click, the money each
// time as the server answers it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boxes/TradeBox.h"
#include "core/ScopedLock.h"
#include "net/ClientPackets.h"
#include "tests/client/BoxSceneFixture.h"
#include "tools/DemoShops.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "world/Player.h"

namespace {

using testing_support::Hex;
using testing_support::LoginServer;

constexpr int32_t kMerchant = 0x00010001;
// The box's "+" area and action button, relative to it.
constexpr BoxPoint kMore{315, 95};
constexpr BoxPoint kAction{332, 73};

class TradeScene : public testing_support::BoxSceneFixture {
 protected:
  struct Shown {
    TradeBox::Mode mode;
    std::vector<std::string> names;
    std::vector<std::string> quantities;
    int32_t money;
    int32_t rowPitch;
  };
  // The open trade box, or nothing.
  std::optional<Shown> OpenTradeBox() {
    return Query([]() -> std::optional<Shown> {
      auto* box = static_cast<TradeBox*>(BoxManager::FindBox(BoxIdTrade));
      if (!box) return std::nullopt;
      Shown seen{box->GetMode(), {}, {}, box->Money(), int32_t(box->List().RowHeight()) + 2};
      for (uint32_t row = 0; row < box->List().RowCount(); ++row) {
        seen.names.push_back(box->List().GetItem(row, 0)->text);
        seen.quantities.push_back(box->List().GetItem(row, 2)->text);
      }
      box->Unlock();
      return seen;
    });
  }
  bool UntilTradeBox(TradeBox::Mode mode) {
    return Until([&] {
      const std::optional<Shown> box = OpenTradeBox();
      return box && box->mode == mode;
    });
  }
  // A point of a row of the list, relative to the box.
  BoxPoint Row(uint32_t row) {
    const int32_t pitch = OpenTradeBox()->rowPitch;
    return {100, 32 + int32_t(row) * pitch + pitch / 2};
  }
  int32_t Money() {
    return Query([] {
      ScopedLock<Player> player(ThePlayer);
      return ThePlayer.money;
    });
  }
  // The merchant's tile: his shop's place from the start.
  std::pair<uint16_t, uint16_t> MerchantTile() const {
    const server_world::Shop shop = demo_shops::DemoShops().front();
    return {uint16_t(demo_.start.x + shop.dx), uint16_t(demo_.start.y + shop.dy)};
  }
  // A request to him: its type, his tile and id, then the rest.
  Bytes ToMerchant(const char* type, const Bytes& rest) const {
    const auto [x, y] = MerchantTile();
    Bytes bytes = Hex(type);
    bytes.insert(bytes.end(), {uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y)});
    const Bytes id = WithId("", kMerchant);
    bytes.insert(bytes.end(), id.begin(), id.end());
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
  }
  uint32_t CarriedId(const char* name, int nth) {
    const std::optional<CharacterRecord> c = characters_.Find(LoginServer::kAccount);
    if (c)
      for (const CarriedItem& item : c->backpack)
        if (item.name == name && nth-- == 0) return item.id;
    return 0;
  }
};

TEST_F(TradeScene, TheMerchantSellsTwoRopesForTheMoneyAndBuysOneBack) {
  TheGameFlow().WelcomePagePending = 0;  // it would cover the boxes
  EnterTheWorld();
  ASSERT_TRUE(Until([&] { return Money() == 100; }));
  const auto [x, y] = MerchantTile();

  // A click on his figure selects him (30); his offer opens the buy box.
  size_t mark = ReceivedCount();
  ClickOnWorldObject(kMerchant);
  ASSERT_TRUE(UntilReceived(30, mark));
  const client_packets::Talk talk = ReceivedRecords<client_packets::Talk>(mark).front();
  EXPECT_EQ(talk.targetId, uint32_t(kMerchant));
  EXPECT_EQ(std::make_pair(talk.x, talk.y), std::make_pair(x, y));
  EXPECT_EQ(talk.text, "");
  ASSERT_TRUE(UntilTradeBox(TradeBox::kBuy));
  EXPECT_EQ(OpenTradeBox()->names, (std::vector<std::string>{"Rope", "Bread", "Lamp"}));
  EXPECT_EQ(OpenTradeBox()->money, 100);

  // Closed, and acted on (11): the buy box again.
  PressEscape();
  ASSERT_TRUE(UntilBoxOpen(BoxIdTrade, false));
  mark = ReceivedCount();
  ActOn(kMerchant);
  ASSERT_TRUE(UntilReceived(11, mark));
  ASSERT_TRUE(UntilTradeBox(TradeBox::kBuy));

  // "+" twice on "Rope", then Buy: 41 with (101, 2) to him; the box closes
  // and the server's 53 leaves 20.
  ClickOnBox(BoxIdTrade, Row(0));
  ClickOnBox(BoxIdTrade, kMore);
  ClickOnBox(BoxIdTrade, kMore);
  EXPECT_EQ(OpenTradeBox()->quantities, (std::vector<std::string>{"2", "", ""}));
  EXPECT_EQ(OpenTradeBox()->money, 20);
  mark = ReceivedCount();
  const uint32_t moneyAnswers = HandledCount(53);
  ClickOnBox(BoxIdTrade, kAction);
  ASSERT_TRUE(UntilReceived(41, mark));
  EXPECT_EQ(Received(41, mark), std::vector<Bytes>{ToMerchant("00 29", Hex("00 01 00 65 00 02"))});
  ASSERT_TRUE(UntilBoxOpen(BoxIdTrade, false));
  ASSERT_TRUE(UntilHandled(53, moneyAnswers));
  ASSERT_TRUE(Until([&] { return Money() == 20; }));
  const uint32_t rope = CarriedId("Rope", 1);
  ASSERT_NE(rope, 0u) << "the bought ropes are carried";

  // Acted on a second time, he offers to buy the backpack: a double click
  // on the first bought rope sells it (56) at half its price.
  mark = ReceivedCount();
  ActOn(kMerchant);
  ASSERT_TRUE(UntilReceived(11, mark));
  ASSERT_TRUE(UntilTradeBox(TradeBox::kSell));
  const std::vector<std::string> names = OpenTradeBox()->names;
  EXPECT_EQ(names, (std::vector<std::string>{"Short Sword", "Rope", "Potion", "Helmet", "Ring",
                                             "Rope", "Rope"}));
  mark = ReceivedCount();
  DoubleClickOnBox(BoxIdTrade, Row(5));
  ASSERT_TRUE(UntilReceived(56, mark));
  EXPECT_EQ(Received(56, mark), std::vector<Bytes>{ToMerchant("00 38", WithId("", rope))});
  ASSERT_TRUE(UntilBoxOpen(BoxIdTrade, false));
  ASSERT_TRUE(Until([&] { return Money() == 40; }));
  EXPECT_EQ(CarriedId("Rope", 2), 0u);
  CloseTheClient();
}

}  // namespace
