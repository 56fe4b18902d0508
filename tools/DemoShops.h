#pragma once

#include <vector>

#include "server/ServerSocietyFiles.h"

// The demo's one shop in the stand-in server's "Server\\Shops.txt" (its
// format is server/ServerSocietyFiles.h).
namespace demo_shops {

// The demo merchant 0x00010001 beside the start, off the walking row: rope,
// bread and a lamp (shown apart), and he buys at half price.
std::vector<server_world::Shop> DemoShops();
// Writes the demo's "Server\\Shops.txt" into the game folder; false when it
// can't be written.
[[nodiscard]] bool Write();

}  // namespace demo_shops
