/*
 * Builds the demo's one shop and writes it as text, at the prices of DemoServerWorld's items.
 */
#include "tools/DemoShops.h"

#include "platform/files/GameFiles.h"

namespace demo_shops {

std::vector<server_world::Shop> DemoShops() {
  return {{0x00010001,
           2,
           -2,
           {{101, 40, 1, "Rope"}, {102, 25, 1, "Bread"}, {103, 300, 0, "Lamp"}},
           50}};
}

bool Write() {
  // Formatted first, so a failure here creates no folder.
  const std::optional<std::string> text = server_world::FormatShops(DemoShops());
  return text && platform::CreateGameFolder("Server") &&
         platform::WriteGameFile(server_world::kShopsFile, *text);
}

}  // namespace demo_shops
