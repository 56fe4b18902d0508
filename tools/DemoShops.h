#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "Server\\Shops.txt", the merchants the stand-in server plays, and the
// demo's one shop. The file has one line per fact (CR LF), fields apart by
// one blank, a name last, "#" starting a comment line:
//   merchant ID DX DY           ID in hexadecimal ("0x..."), standing DX, DY
//                               tiles from the entry point
//   sells ITEM PRICE FLAG NAME  an item he sells (the trade list shows flag
//                               0 apart), for the merchant above
//   buys PERCENT                he buys every backpack item at that share
//                               of its price, by the id it is held under
namespace demo_shops {

struct ShopItem {
  uint16_t itemId;
  uint32_t price;
  uint8_t flag;
  std::string name;
};

struct Shop {
  uint32_t merchantId;
  int16_t dx;
  int16_t dy;
  std::vector<ShopItem> sells;
  uint32_t buyPercent;
};

// The demo merchant beside the entry point, off the walking row.
std::vector<Shop> DemoShops();
std::string FileContent(const std::vector<Shop>& shops);
// Writes the demo's "Server\\Shops.txt" into the game folder; false when it
// can't be written.
bool Write();

}  // namespace demo_shops
