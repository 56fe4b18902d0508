#include "tools/DemoShops.h"

#include <cstdio>

#include "platform/files/GameFiles.h"

namespace demo_shops {

std::vector<Shop> DemoShops() {
  return {{0x00010001,
           2,
           -2,
           {{101, 40, 1, "Rope"}, {102, 25, 1, "Bread"}, {103, 300, 0, "Lamp"}},
           50}};
}

std::string FileContent(const std::vector<Shop>& shops) {
  std::string file = "# merchant ID DX DY, then what he sells and buys\r\n";
  for (const Shop& shop : shops) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", shop.merchantId);
    file += "merchant " + std::string(id) + " " + std::to_string(shop.dx) + " " +
            std::to_string(shop.dy) + "\r\n";
    for (const ShopItem& item : shop.sells)
      file += "sells " + std::to_string(item.itemId) + " " + std::to_string(item.price) + " " +
              std::to_string(item.flag) + " " + item.name + "\r\n";
    file += "buys " + std::to_string(shop.buyPercent) + "\r\n";
  }
  return file;
}

bool Write() {
  return platform::CreateGameFolder("Server") &&
         platform::WriteGameFile("Server\\Shops.txt", FileContent(DemoShops()));
}

}  // namespace demo_shops
