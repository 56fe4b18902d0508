#include "server/Community.h"

#include "net/MVNPacket.h"
#include "net/PacketCodec.h"

namespace {

// The handler that reads the record and gives it to the part.
template <class Record, class Part>
void On(const Community::Registrar& on, Part& part,
        void (Part::*method)(PeerState&, const Record&)) {
  on(Record::kType, [&part, method](PeerState& peer, MVNPacket& packet) {
    const Record record = ReadPacket<Record>(packet);
    (part.*method)(peer, record);
  });
}

}  // namespace

Community::Community(GameServer& server, WorldPlayers& world, server_world::Society society,
                     server_world::SpellBook spells)
    : chat_(server, world, society.channels, society.residents),
      groups_(server, world, Residents::FiguresOf(society.residents, world.Kinds().start)),
      merchants_(server, world, std::move(society.shops)),
      trainers_(server, world, std::move(society.trainers)),
      residents_(server, world, groups_,
                 Residents::FiguresOf(society.residents, world.Kinds().start)),
      queries_(server, world, std::move(spells)) {}

std::vector<Figure> Community::Figures() const {
  std::vector<Figure> all = merchants_.Figures();
  all.insert(all.end(), trainers_.Figures().begin(), trainers_.Figures().end());
  all.insert(all.end(), residents_.Figures().begin(), residents_.Figures().end());
  return all;
}

void Community::Install(const Registrar& on) {
  On(on, chat_, &Chat::OnShout);
  On(on, chat_, &Chat::OnPage);
  On(on, chat_, &Chat::OnPagesAllowed);
  On(on, chat_, &Chat::OnJoin);
  On(on, chat_, &Chat::OnChannelMessage);
  On(on, chat_, &Chat::OnUsers);
  On(on, chat_, &Chat::OnLeave);
  On(on, chat_, &Chat::OnChannelList);
  On(on, chat_, &Chat::OnListen);
  On(on, groups_, &Groups::OnInvite);
  On(on, groups_, &Groups::OnAccept);
  On(on, groups_, &Groups::OnLeave);
  On(on, groups_, &Groups::OnExpel);
  On(on, groups_, &Groups::OnAutoShare);
  On(on, merchants_, &Merchants::OnBuy);
  On(on, merchants_, &Merchants::OnSell);
  On(on, trainers_, &Trainers::OnTrain);
  On(on, trainers_, &Trainers::OnLearn);
  On(on, queries_, &PlayerQueries::OnPlayerList);
  On(on, queries_, &PlayerQueries::OnSpellList);
  On(on, queries_, &PlayerQueries::OnFunctionKey);
}

bool Community::OnTalk(PeerState& peer, const client_packets::Talk& talk) {
  return merchants_.OnTalk(peer, talk) || trainers_.OnTalk(peer, talk) ||
         residents_.OnTalk(peer, talk);
}

bool Community::OnAct(PeerState& peer, const client_packets::Act& act) {
  return merchants_.OnAct(peer, act) || trainers_.OnAct(peer, act);
}

bool Community::OnSay(PeerState& peer, const client_packets::Say& say) {
  return residents_.OnSay(peer, say);
}

void Community::Entered(const WorldPlayer& player) {
  chat_.Entered(player);
}

void Community::Gone(const WorldPlayer& player) {
  chat_.Gone(player);
  groups_.Gone(player);
}

void Community::HitPointsChanged(uint32_t id, uint32_t hitPoints, uint32_t maxHitPoints) {
  groups_.HitPointsChanged(id, hitPoints, maxHitPoints);
}

void Community::Tick(uint32_t nowMs) {
  groups_.Tick(nowMs);
}
