/*
 * Lets the figures that the server plays greet players and join their groups. A talk packet
 * addresses one figure by its id, while ordinary speech is matched by distance; both lead to the
 * same invitation through Groups. The figures are placed once from the start position and then
 * handed to the constructor.
 */
#include "server/Residents.h"

#include "platform/AsciiCase.h"
#include "server/Groups.h"
#include "server/PeerState.h"

std::vector<Figure> Residents::FiguresOf(const std::vector<server_world::Resident>& residents,
                                         const server_world::Start& start) {
  std::vector<Figure> figures;
  for (const server_world::Resident& r : residents)
    figures.push_back(Figure::Standing(r.id, kFigureType, r.name, start, r.dx, r.dy));
  return figures;
}

Residents::Residents(GameServer& server, WorldPlayers& world, Groups& groups,
                     std::vector<Figure> figures)
    : server_(server), world_(world), groups_(groups), figures_(std::move(figures)) {}

bool Residents::OnTalk(PeerState& peer, const client_packets::Talk& talk) {
  return Figure::Addressed(world_, peer, figures_, talk.targetId, kTalkRange,
                           [&](size_t n, const WorldPlayer& player) {
                             // An empty text is a mere selection and gets the greeting; words
                             // other than the join word get no answer here.
                             if (talk.text.empty())
                               figures_[n].Say(server_, player, kGreeting);
                             else if (platform::EqualsIgnoringAsciiCase(talk.text, kJoinWord))
                               groups_.InviteBy(figures_[n], player);
                           });
}

bool Residents::OnSay(PeerState& peer, const client_packets::Say& say) {
  if (!platform::EqualsIgnoringAsciiCase(say.text, kJoinWord)) return false;
  const std::optional<WorldPlayer> player = world_.PlayerOf(peer);
  if (!player || say.ownId != player->id) return false;
  // The first resident in list order within reach takes the word, not the nearest, so one "join"
  // brings one invitation even where several stand together.
  for (const Figure& resident : figures_)
    if (resident.Near(*player, kReach)) {
      groups_.InviteBy(resident, *player);
      return true;
    }
  return false;
}
