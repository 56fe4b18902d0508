/*
 * Plays the trainers: shows a player what can be trained or learnt, then carries out the purchase.
 * The offers only inform; OnTrain and OnLearn find the trainer within reach again and check the
 * request against the record itself. Both change skills and money inside one call of Change, copy
 * the record out of it and answer from that copy. An index into figures_ is also the index into
 * trainers_.
 */
#include "server/Trainers.h"

#include <algorithm>
#include <set>

#include "net/BoxListPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "platform/AsciiCase.h"
#include "server/GameServer.h"
#include "server/PeerState.h"

namespace {

bool Knows(const CharacterRecord& c, uint16_t skill) {
  return std::any_of(c.skills.begin(), c.skills.end(),
                     [skill](const SkillValue& s) { return s.id == skill; });
}

}  // namespace

Trainers::Trainers(GameServer& server, WorldPlayers& world,
                   std::vector<server_world::Trainer> trainers)
    : server_(server), world_(world), trainers_(std::move(trainers)) {
  // Reads the member, as the parameter has been moved from. One figure goes in per trainer in the
  // same order, which is what lets a single index serve both lists.
  for (const server_world::Trainer& t : trainers_)
    figures_.push_back(
        Figure::Standing(t.trainerId, kFigureType, "", world_.Kinds().start, t.dx, t.dy));
}

bool Trainers::OnTalk(PeerState& peer, const client_packets::Talk& talk) {
  return Figure::Addressed(world_, peer, figures_, talk.targetId, kReach,
                           [&](size_t trainer, const WorldPlayer& player) {
                             if (talk.text.empty())
                               OfferTraining(trainer, peer, player);
                             else if (platform::EqualsIgnoringAsciiCase(talk.text, "learn"))
                               OfferLessons(trainer, peer, player);
                           });
}

bool Trainers::OnAct(PeerState& peer, const client_packets::Act& act) {
  return Figure::Addressed(
      world_, peer, figures_, act.id, kReach,
      [&](size_t trainer, const WorldPlayer& player) { OfferTraining(trainer, peer, player); });
}

void Trainers::OfferTraining(size_t trainer, const PeerState& peer, const WorldPlayer& player) {
  const std::optional<CharacterRecord> c = world_.Characters().Find(player.name);
  if (!c) return;
  const server_world::Trainer& t = trainers_[trainer];
  figures_[trainer].Say(server_, player, kGreeting);
  game_packets::TrainerSkills offer;
  offer.points = t.points;
  // A skill the world's kinds do not hold is left out, as it has no name to show. The sum is taken
  // in 32 bits and capped: value 65530 with aboveValue 10 gives 65540 and is offered as 65535.
  for (const SkillValue& skill : c->skills)
    if (const server_world::SkillKind* kind = world_.Kinds().FindSkill(skill.id))
      offer.skills.push_back(
          {0, skill.id, skill.value,
           static_cast<uint16_t>(std::min<uint32_t>(uint32_t{skill.value} + t.aboveValue, 0xFFFF)),
           t.costPerPoint, kind->name});
  MVNPacket packet = BuildPacket(offer);
  server_.SendTo(peer.address, packet);
}

void Trainers::OfferLessons(size_t trainer, const PeerState& peer, const WorldPlayer& player) {
  const std::optional<CharacterRecord> c = world_.Characters().Find(player.name);
  if (!c) return;
  const server_world::Trainer& t = trainers_[trainer];
  game_packets::SkillsToLearn offer;
  offer.points = t.points;
  // Known skills are passed over, so an offer may be empty and is still sent.
  for (const server_world::Lesson& lesson : t.teaches)
    if (!Knows(*c, lesson.skillId))
      offer.skills.push_back(
          {static_cast<int8_t>(lesson.flag), lesson.skillId, lesson.cost, lesson.name});
  MVNPacket packet = BuildPacket(offer);
  server_.SendTo(peer.address, packet);
}

void Trainers::SendMoney(const PeerState& peer, const CharacterRecord& c) {
  MVNPacket money = BuildPacket(game_packets::Money{c.money});
  server_.SendTo(peer.address, money);
}

void Trainers::OnTrain(PeerState& peer, const client_packets::TrainSkills& train) {
  const std::optional<WorldPlayer> player = world_.PlayerOf(peer);
  if (!player) return;
  const std::optional<size_t> trainer = Figure::FindNear(figures_, train.targetId, *player, kReach);
  if (!trainer || train.entries.empty()) return;
  const server_world::Trainer& t = trainers_[*trainer];
  bool trained = false;
  CharacterRecord after;
  // The callback reports through trained and after: an early return leaves both, and the record,
  // untouched.
  world_.Characters().Change(player->name, [&](CharacterRecord& c) {
    // Refused whole: a skill twice or not known, a step past the trainer's
    // reach, more points than it has or more than the money pays.
    std::set<uint16_t> seen;
    uint32_t points = 0;
    // The whole list is checked before the first skill rises, so a bad last entry leaves the
    // earlier ones unapplied.
    for (const client_packets::IdAndAmount& e : train.entries) {
      // A repeated id would get round the step limit: with aboveValue 5, two entries of 4 would
      // raise one skill by 8.
      if (!seen.insert(e.id).second || !Knows(c, e.id) || e.amount < 1 || e.amount > t.aboveValue)
        return;
      points += e.amount;
    }
    // Multiplied in 64 bits: 100000 points at 50000 each cost 5000000000, which 32 bits would wrap
    // to a far smaller price.
    const uint64_t cost = uint64_t{points} * t.costPerPoint;
    if (points > t.points || cost > c.money) return;
    for (const client_packets::IdAndAmount& e : train.entries)
      for (SkillValue& s : c.skills)
        if (s.id == e.id)
          s.value = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{s.value} + e.amount, 0xFFFF));
    // The cost is at most c.money here, so the cast loses nothing and the money cannot fall below
    // zero.
    c.money -= static_cast<uint32_t>(cost);
    trained = true;
    after = c;
  });
  if (!trained) return;
  server_.Log(player->name + " trains " + std::to_string(train.entries.size()) + " skills");
  world_.SendStatistics(peer, after);
  world_.SendSkills(peer, after);
  SendMoney(peer, after);
}

void Trainers::OnLearn(PeerState& peer, const client_packets::LearnSkill& learn) {
  const std::optional<WorldPlayer> player = world_.PlayerOf(peer);
  if (!player) return;
  const std::optional<size_t> trainer =
      Figure::FindNear(figures_, learn.trainerId, *player, kReach);
  if (!trainer) return;
  const auto& teaches = trainers_[*trainer].teaches;
  const auto lesson =
      std::find_if(teaches.begin(), teaches.end(),
                   [&](const server_world::Lesson& l) { return l.skillId == learn.skill; });
  if (lesson == teaches.end()) return;
  bool learnt = false;
  CharacterRecord after;
  world_.Characters().Change(player->name, [&](CharacterRecord& c) {
    // Both tests run on the record as it is now, not as it was offered; a second request for the
    // same lesson stops at Knows and is not charged.
    if (Knows(c, lesson->skillId) || lesson->cost > c.money) return;
    c.money -= lesson->cost;
    c.skills.push_back({lesson->skillId, kFirstValue});
    learnt = true;
    after = c;
  });
  if (!learnt) return;
  server_.Log(player->name + " learns " + lesson->name);
  world_.SendSkills(peer, after);
  SendMoney(peer, after);
}
