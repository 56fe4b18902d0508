#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "net/ClientPackets.h"
#include "server/CharacterStore.h"
#include "server/Figure.h"
#include "server/ServerSocietyFiles.h"
#include "server/WorldPlayers.h"

class GameServer;
struct PeerState;

// The merchants of "Server\\Shops.txt", each standing where its shop says.
// A player within kReach tiles who selects one (30 with an empty text)
// hears it (27) and gets what it sells (41); one who says "sell" to it gets
// what it would buy of the backpack (56). Acts on it (11) answer the two in
// turn, what it sells first (again so after a selection). A purchase (41:
// 1 to kMostLines lines of a sold item, each 1 to kMostOfOne) that the money
// pays adds the items to the backpack; a sale (56) of a carried item pays
// the merchant's share of its price; each answers the backpack (18) and the
// money (53). Anything else changes nothing.
class Merchants {
 public:
  static constexpr uint16_t kFigureType = 10005;
  static constexpr int32_t kReach = 3;
  static constexpr size_t kMostLines = 50;
  static constexpr uint16_t kMostOfOne = 99;
  static constexpr const char* kGreeting = "Welcome! Have a look at my wares.";

  Merchants(GameServer& server, WorldPlayers& world, std::vector<server_world::Shop> shops);

  const std::vector<Figure>& Figures() const { return figures_; }
  // True when the talk or act is to one of the merchants.
  bool OnTalk(PeerState& peer, const client_packets::Talk& talk);
  bool OnAct(PeerState& peer, const client_packets::Act& act);
  void OnBuy(PeerState& peer, const client_packets::Buy& buy);
  void OnSell(PeerState& peer, const client_packets::Sell& sell);

 private:
  // The greeting (27) and what the merchant sells (41).
  void Offer(size_t shop, const PeerState& peer, const WorldPlayer& player);
  void OfferPurchase(size_t shop, const PeerState& peer, const WorldPlayer& player);
  uint32_t PriceOf(size_t shop, const CarriedItem& item) const;
  void Answer(const PeerState& peer, const CharacterRecord& after);

  GameServer& server_;
  WorldPlayers& world_;
  std::vector<server_world::Shop> shops_;
  std::vector<Figure> figures_;
  // The players whose next act on a merchant gets what it would buy.
  std::set<uint32_t> sellingNext_;
};
