/*
 * Answers a client's questions about an object by its id. Each one first needs the asker's own
 * walker and then the object within view range; an id that fails the second test is refused
 * through RefuseOnce instead of answered. Only OnUnknown changes anything: it adds the object to
 * the set of what the client knows.
 */
#include "server/ObjectQueries.h"

#include <optional>
#include <string>

#include "net/GamePackets.h"
#include "server/WorldStage.h"

using server_world::Located;
using server_world::Walker;

std::array<uint16_t, 8> ObjectQueries::AppearanceOf(const CharacterRecord& c) {
  std::array<uint16_t, 8> words{};
  for (size_t n = 0; n < words.size(); ++n) {
    const int position = kAppearancePositions[n];
    // The sign is tested before the cast, which would turn -1 into a huge index. An empty position
    // leaves its word 0; word 2, for example, comes from position 9.
    if (position >= 0 && c.worn[static_cast<size_t>(position)])
      words[n] = c.worn[static_cast<size_t>(position)]->appearance;
  }
  return words;
}

void ObjectQueries::OnName(PeerState& peer, const client_packets::NameRequest& request) {
  const Walker* w = world_.WalkerOf(peer);
  if (!w) return;
  const std::optional<Located> found = world_.Reach(*w, request.id, server_world::kViewRange);
  if (!found) {
    world_.RefuseOnce(peer, request.kType, "asks the name of nothing in view");
    return;
  }
  std::string name;
  if (found->walker)
    name = found->walker->name;
  else if (found->creature && found->creature->kind)
    name = found->creature->kind->name;
  else if (found->standing)
    name = found->standing->name;
  // An object in view that yields no name gets neither an answer nor a refusal.
  if (!name.empty()) world_.Send(w->peer, game_packets::ObjectName{request.id, name});
}

void ObjectQueries::OnAppearance(PeerState& peer, const client_packets::InfoRequest& request) {
  const Walker* w = world_.WalkerOf(peer);
  if (!w) return;
  const std::optional<Located> found = world_.Reach(*w, request.id, server_world::kViewRange);
  if (!found) {
    world_.RefuseOnce(peer, request.kType, "asks the dress of nothing in view");
    return;
  }
  // Starts with all words 0, which is what goes out for anything but a character with a stored
  // record.
  game_packets::WornAppearance worn{request.id, {}};
  if (found->walker)
    if (const std::optional<CharacterRecord> c = world_.Characters().Find(found->walker->name))
      worn.appearance = AppearanceOf(*c);
  world_.Send(w->peer, worn);
}

void ObjectQueries::OnUnknown(PeerState& peer, const client_packets::UnknownCombatant& request) {
  Walker* w = world_.WalkerOf(peer);
  if (!w) return;
  const std::optional<Located> found = world_.Reach(*w, request.id, server_world::kViewRange);
  if (!found || found->walker == w) {
    world_.RefuseOnce(peer, request.kType, "asks for nothing in view");
    return;
  }
  // Once in the set, the object is not sent again by the next view refresh, and its leaving is
  // reported to this client.
  w->inView.insert(request.id);
  world_.Send(w->peer, game_packets::ObjectAdded{found->record});
}
