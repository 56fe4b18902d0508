/*
 * Turns talks, acts, purchases and sales addressed to a merchant into lists for the client and
 * changes of the stored character. Talks and acts end in one of two offers, built from the
 * character's record as it is at that moment. Purchases and sales are checked, applied inside one
 * change of the record, and then share one answer with the new backpack and money. Shops and
 * figures stand in the same order, so an index found through a figure picks its shop too.
 */
#include "server/Merchants.h"

#include <algorithm>
#include <limits>

#include "net/BoxListPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "platform/AsciiCase.h"
#include "server/GameServer.h"
#include "server/PeerState.h"

Merchants::Merchants(GameServer& server, WorldPlayers& world, std::vector<server_world::Shop> shops)
    : server_(server), world_(world), shops_(std::move(shops)) {
  // Reads the member, since the parameter has been moved from by now. Adding one figure per shop
  // in this order is what makes an index mean the same merchant in both lists.
  for (const server_world::Shop& shop : shops_)
    figures_.push_back(
        Figure::Standing(shop.merchantId, kFigureType, "", world_.Kinds().start, shop.dx, shop.dy));
}

bool Merchants::OnTalk(PeerState& peer, const client_packets::Talk& talk) {
  return Figure::Addressed(world_, peer, figures_, talk.targetId, kReach,
                           [&](size_t shop, const WorldPlayer& player) {
                             // A selection drops the player's mark, so the next act begins with
                             // the wares again. Saying "sell" leaves the mark as it was.
                             if (talk.text.empty()) {
                               sellingNext_.erase(player.id);
                               Offer(shop, peer, player);
                             }
                             else if (platform::EqualsIgnoringAsciiCase(talk.text, "sell"))
                               OfferPurchase(shop, peer, player);
                           });
}

bool Merchants::OnAct(PeerState& peer, const client_packets::Act& act) {
  return Figure::Addressed(world_, peer, figures_, act.id, kReach,
                           [&](size_t shop, const WorldPlayer& player) {
                             // The erase tells whether the mark was there and clears it in one go.
                             // Three acts in a row give the wares, the purchase offer and the
                             // wares again. The mark is the player's, so the turn carries over to
                             // another merchant.
                             if (sellingNext_.erase(player.id)) {
                               OfferPurchase(shop, peer, player);
                             } else {
                               sellingNext_.insert(player.id);
                               Offer(shop, peer, player);
                             }
                           });
}

void Merchants::Offer(size_t shop, const PeerState& peer, const WorldPlayer& player) {
  // Without a stored character there is no money to show, so neither the greeting nor the list
  // goes out.
  const std::optional<CharacterRecord> c = world_.Characters().Find(player.name);
  if (!c) return;
  figures_[shop].Say(server_, player, kGreeting);
  game_packets::MerchantOffer offer;
  offer.money = c->money;
  for (const server_world::ShopItem& item : shops_[shop].sells)
    offer.items.push_back({item.itemId, 0, item.price, item.flag, item.name});
  MVNPacket packet = BuildPacket(offer);
  server_.SendTo(peer.address, packet);
}

uint32_t Merchants::PriceOf(size_t shop, const CarriedItem& item) const {
  const server_world::ItemKind* kind = world_.Kinds().FindItem(item.name);
  // Multiplied in 64 bits before dividing, so a high price does not wrap and the fraction is lost
  // only at the end: 15 at 50 percent gives 7. An item whose name has no kind is worth 0.
  return kind ? static_cast<uint32_t>(uint64_t{kind->price} * shops_[shop].buyPercent / 100) : 0;
}

void Merchants::OfferPurchase(size_t shop, const PeerState& peer, const WorldPlayer& player) {
  const std::optional<CharacterRecord> c = world_.Characters().Find(player.name);
  if (!c) return;
  game_packets::PurchaseOffer offer;
  offer.money = c->money;
  // The listed price comes from the same method that OnSell pays by, so the two agree for the same
  // merchant.
  for (const CarriedItem& item : c->backpack)
    offer.items.push_back({item.id, 0, PriceOf(shop, item), item.name});
  MVNPacket packet = BuildPacket(offer);
  server_.SendTo(peer.address, packet);
}

void Merchants::Answer(const PeerState& peer, const CharacterRecord& after) {
  world_.SendBackpack(peer, after);
  MVNPacket money = BuildPacket(game_packets::Money{after.money});
  server_.SendTo(peer.address, money);
}

void Merchants::OnBuy(PeerState& peer, const client_packets::Buy& buy) {
  const std::optional<WorldPlayer> player = world_.PlayerOf(peer);
  if (!player) return;
  const std::optional<size_t> shop = Figure::FindNear(figures_, buy.targetId, *player, kReach);
  const size_t lines = buy.entries.size();
  if (!shop || lines == 0 || lines > kMostLines) return;
  // What the lines cost, and the kinds they add; refused whole.
  uint64_t cost = 0;
  std::vector<std::pair<const server_world::ItemKind*, uint16_t>> bought;
  for (const client_packets::IdAndAmount& line : buy.entries) {
    const auto& sells = shops_[*shop].sells;
    const auto item =
        std::find_if(sells.begin(), sells.end(),
                     [&](const server_world::ShopItem& i) { return i.itemId == line.id; });
    const server_world::ItemKind* kind =
        item == sells.end() ? nullptr : world_.Kinds().FindItem(item->name);
    // One bad line ends the purchase before the record is touched. Two lines may name the same
    // item and both count: 99 and 99 make 198.
    if (!kind || line.amount < 1 || line.amount > kMostOfOne) return;
    // Summed in 64 bits, so that many dear lines do not wrap round to a cost the player could pay.
    cost += uint64_t{item->price} * line.amount;
    bought.emplace_back(kind, line.amount);
  }
  bool paid = false;
  CharacterRecord after;
  CharacterStore& store = world_.Characters();
  store.Change(player->name, [&](CharacterRecord& c) {
    // Tested inside the change, on the very record that pays. Past this test the cost is no more
    // than the money, so narrowing it to 32 bits loses nothing.
    if (cost > c.money) return;
    c.money -= static_cast<uint32_t>(cost);
    // Every piece is a backpack entry with an id of its own: an amount of 3 adds three entries.
    for (const auto& [kind, amount] : bought)
      for (uint16_t n = 0; n < amount; ++n)
        c.backpack.push_back({store.NewItemId(), kind->appearance, kind->name});
    paid = true;
    after = c;
  });
  if (!paid) {
    server_.Log(player->name + " cannot pay " + std::to_string(cost) + ": nothing bought");
    return;
  }
  server_.Log(player->name + " buys for " + std::to_string(cost));
  Answer(peer, after);
}

void Merchants::OnSell(PeerState& peer, const client_packets::Sell& sell) {
  const std::optional<WorldPlayer> player = world_.PlayerOf(peer);
  if (!player) return;
  const std::optional<size_t> shop = Figure::FindNear(figures_, sell.merchantId, *player, kReach);
  if (!shop) return;
  bool sold = false;
  CharacterRecord after;
  world_.Characters().Change(player->name, [&](CharacterRecord& c) {
    const auto item = std::find_if(c.backpack.begin(), c.backpack.end(),
                                   [&](const CarriedItem& i) { return i.id == sell.itemId; });
    if (item == c.backpack.end()) return;
    // The price is read before the erase makes the iterator invalid. The sum stops at the 32-bit
    // limit instead of wrapping: 4294967290 and a price of 10 leave 4294967295.
    c.money = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{c.money} + PriceOf(*shop, *item),
                                                       std::numeric_limits<uint32_t>::max()));
    c.backpack.erase(item);
    sold = true;
    after = c;
  });
  if (!sold) return;
  server_.Log(player->name + " sells an item");
  Answer(peer, after);
}
