/*
 * Joins the chat, groups, merchants, trainers, residents and player queries behind one object that
 * passes packets and events on to them. Packets that one part alone answers are bound to it in
 * Install; talks, acts and speeches come in through methods whose result tells the caller whether
 * a part took them. Entering, leaving, hit-point changes and ticks go just to the parts that
 * follow them.
 */
#include "server/Community.h"

#include "server/Reactions.h"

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

void Community::Install(Reactions& reactions) {
  using namespace client_packets;
  reactions.React<Shout>(chat_, &Chat::OnShout);
  reactions.React<Page>(chat_, &Chat::OnPage);
  reactions.React<PagesAllowed>(chat_, &Chat::OnPagesAllowed);
  reactions.React<JoinChannel>(chat_, &Chat::OnJoin);
  reactions.React<ChannelMessage>(chat_, &Chat::OnChannelMessage);
  reactions.React<ChannelUsersRequest>(chat_, &Chat::OnUsers);
  reactions.React<LeaveChannel>(chat_, &Chat::OnLeave);
  reactions.React<ChannelListRequest>(chat_, &Chat::OnChannelList);
  reactions.React<ListenToChannel>(chat_, &Chat::OnListen);
  reactions.React<GroupInvite>(groups_, &Groups::OnInvite);
  reactions.React<AcceptInvitation>(groups_, &Groups::OnAccept);
  reactions.React<LeaveGroup>(groups_, &Groups::OnLeave);
  reactions.React<ExpelMember>(groups_, &Groups::OnExpel);
  reactions.React<GroupAutoShare>(groups_, &Groups::OnAutoShare);
  reactions.React<Buy>(merchants_, &Merchants::OnBuy);
  reactions.React<Sell>(merchants_, &Merchants::OnSell);
  reactions.React<TrainSkills>(trainers_, &Trainers::OnTrain);
  reactions.React<LearnSkill>(trainers_, &Trainers::OnLearn);
  reactions.React<PlayerListRequest>(queries_, &PlayerQueries::OnPlayerList);
  reactions.React<SpellListRequest>(queries_, &PlayerQueries::OnSpellList);
  reactions.React<FunctionKeyQuery>(queries_, &PlayerQueries::OnFunctionKey);
}

// The parts are asked in turn and the first to return true ends the search, so those after it
// don't see the talk.
bool Community::OnTalk(PeerState& peer, const client_packets::Talk& talk) {
  return merchants_.OnTalk(peer, talk) || trainers_.OnTalk(peer, talk) ||
         residents_.OnTalk(peer, talk);
}

// Residents aren't asked: an act on one of them gives false unless a merchant or trainer claims
// it.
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
