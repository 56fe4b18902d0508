#include "server/WorldStage.h"

#include "server/CharacterStore.h"

void WorldStage::StoreWalker(const server_world::Walker& w,
                             const std::function<void(CharacterRecord&)>& more) {
  Characters().Change(w.name, [&](CharacterRecord& c) {
    c.world = w.place.world;
    c.x = w.place.x;
    c.y = w.place.y;
    if (more) more(c);
  });
}
