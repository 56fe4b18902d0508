/*
 * Plays the fights between characters and creatures: the packet handlers check what a client asks,
 * roll the outcome, change hit points and send the result to the clients concerned. Blows and
 * harmful spells that leave a creature at no hit points end in Kill, which sets the times that
 * Tick later acts on. Tick takes creatures through vanishing, coming back and striking.
 * Characters' hit points and mana are changed through the character store, creatures' directly in
 * the world's Creature objects.
 */
#include "server/Combat.h"

#include <algorithm>
#include <optional>

#include "net/GamePackets.h"
#include "platform/time/Clock.h"
#include "server/CharacterStore.h"
#include "server/GroundItems.h"
#include "server/Inventory.h"
#include "server/Speech.h"
#include "server/WorldStage.h"

namespace {

using server_world::Creature;
using server_world::Distance;
using server_world::Located;
using server_world::Percent;
using server_world::Place;
using server_world::ShortLivedType;
using server_world::Walker;

constexpr uint16_t kPassiveSkill = 0;
constexpr uint16_t kSkillOnTile = 2;
constexpr uint16_t kSkillOnUnit = 3;
constexpr uint32_t kSkillDice = 100;

game_packets::BlowPositions Positions(const Place& attacker, const Place& defender) {
  return {attacker.x, attacker.y, defender.x, defender.y};
}

}  // namespace

// Zero is answered before the draw, so a creature whose blow is 0 does no damage and no empty
// range is drawn from.
uint32_t Combat::Roll(uint32_t most) {
  if (most == 0) return 0;
  return world_.Draw(1, most);
}

void Combat::OnAttack(PeerState& peer, const client_packets::Attack& attack) {
  Walker* w = world_.WalkerOf(peer);
  if (!w || w->dead) return;
  const std::optional<Located> target = world_.Reach(*w, attack.id, 1);
  if (!target || !target->creature || !target->creature->Alive() || !target->creature->kind) {
    world_.RefuseOnce(peer, attack.kType, "names no creature next to it");
    return;
  }
  const uint32_t now = world_.GameMs();
  if (w->lastBlowMs && !platform::HasElapsed(now, *w->lastBlowMs, kBlowMs - 1)) return;
  const std::optional<CharacterRecord> c = world_.Characters().Find(w->name);
  if (!c) return;
  // Stored after the checks have passed, so a refused or too early attack doesn't push back the
  // next one.
  w->lastBlowMs = now;
  Creature& creature = *target->creature;
  const uint32_t strength = Inventory::CurrentAttributes(world_.Kinds(), *c)[0];
  // Strength 30 rolls 1 to 15. Strength 0 or 1 halves to 0 and is raised to 1, so a blow does at
  // least 1.
  const uint32_t damage = Roll(std::max<uint32_t>(1, strength / 2));
  // Hit points are unsigned: a roll of 12 on a creature with 7 left takes 7, where a plain
  // subtraction would wrap to a huge number.
  creature.hitPoints -= std::min(damage, creature.hitPoints);
  world_.SendInRange(creature.place,
                     game_packets::MeleeBlow{w->id, creature.id, 0, 0,
                                             Percent(creature.hitPoints, creature.kind->hitPoints),
                                             Positions(w->place, creature.place)});
  if (creature.hitPoints == 0) Kill(creature, *w);
}

// Finds what the spell lands on, takes the mana, then heals or hurts by the sign of the spell's
// damage. The refusals come before the mana is taken, so a cast that is turned down costs nothing.
void Combat::OnCast(PeerState& peer, const client_packets::CastSpell& cast) {
  Walker* w = world_.WalkerOf(peer);
  if (!w || w->dead) return;
  const server_world::SpellKind* spell = population_.FindSpell(cast.action);
  if (!spell) {
    world_.RefuseOnce(peer, cast.kType, "names no spell");
    return;
  }
  const std::optional<CharacterRecord> c = world_.Characters().Find(w->name);
  if (!c || c->mana < spell->mana) return;

  // What it is cast on: the caster itself, a tile, or a unit in range.
  Place at = w->place;
  uint32_t targetId = 0;
  Walker* onWalker = nullptr;
  Creature* onCreature = nullptr;
  if (spell->targetType == server_world::kSpellAtOnce) {
    onWalker = w;
  } else if (spell->targetType == server_world::kSpellOnTile) {
    at = {w->place.world, cast.x, cast.y};
    if (!server_world::IsPlace(at) || Distance(w->place, at) > spell->range) {
      world_.RefuseOnce(peer, cast.kType, "names a tile out of the spell's range");
      return;
    }
    // An empty tile is no refusal: the mana is spent and the effect shown. If living creatures
    // share the tile, the last in the list is taken. onWalker stays null, so healing a tile
    // doesn't reach characters.
    for (Creature& other : world_.Creatures())
      if (other.Alive() && other.place == at) onCreature = &other;
  } else {
    const std::optional<Located> target = world_.Reach(*w, cast.targetId, spell->range);
    if (!target || target->standing || (target->creature && !target->creature->Alive())) {
      world_.RefuseOnce(peer, cast.kType, "names no unit in the spell's range");
      return;
    }
    at = target->place;
    targetId = cast.targetId;
    onWalker = target->walker;
    onCreature = target->creature;
  }

  uint16_t left = 0;
  world_.Characters().Change(w->name, [&](CharacterRecord& r) {
    // The mana was checked on a copy read earlier; taking no more than the record holds now keeps
    // the unsigned value from wrapping.
    r.mana = static_cast<uint16_t>(r.mana - std::min(r.mana, spell->mana));
    left = r.mana;
  });
  world_.Send(w->peer, game_packets::Mana{static_cast<int16_t>(left)});
  const bool onCaster = spell->targetType == server_world::kSpellAtOnce;
  world_.SendInRange(w->place, game_packets::SpellEffect{spell->effect, w->id, targetId,
                                                         static_cast<uint16_t>(onCaster ? 0 : at.x),
                                                         static_cast<uint16_t>(onCaster ? 0 : at.y),
                                                         w->place.x, w->place.y});

  // A damage of -20 heals 1 to 20, one of 20 hurts for 1 to 20, and 0 shows the effect alone.
  // Healing stops at the maximum: at 90 of 100, a roll of 15 gives 100.
  if (spell->damage < 0) {
    const uint32_t heal = static_cast<uint32_t>(-spell->damage);
    if (onWalker) {
      uint32_t hitPoints = 0, most = 0;
      world_.Characters().Change(onWalker->name, [&](CharacterRecord& r) {
        r.hitPoints = std::min(r.maxHitPoints, r.hitPoints + Roll(heal));
        hitPoints = r.hitPoints;
        most = r.maxHitPoints;
      });
      world_.TellHitPoints(*onWalker, hitPoints, most);
    } else if (onCreature && onCreature->kind) {
      onCreature->hitPoints =
          std::min(onCreature->kind->hitPoints, onCreature->hitPoints + Roll(heal));
      world_.SendInRange(onCreature->place,
                         game_packets::LightAndStatus{
                             0, onCreature->id, 0, 0,
                             Percent(onCreature->hitPoints, onCreature->kind->hitPoints)});
    }
    return;
  }
  // Spells hurt creatures that fight, never characters.
  if (spell->damage == 0 || !onCreature || !onCreature->kind) return;
  Creature& creature = *onCreature;
  const uint32_t damage = Roll(static_cast<uint32_t>(spell->damage));
  creature.hitPoints -= std::min(damage, creature.hitPoints);
  world_.SendInRange(creature.place, game_packets::LightAndStatus{
                                         0, creature.id, 0, 0,
                                         Percent(creature.hitPoints, creature.kind->hitPoints)});
  if (creature.hitPoints == 0) Kill(creature, *w);
}

// The skill must be both in the character's list and among the world's kinds. Its use kind then
// decides whether a tile or a unit is checked; other kinds go straight to the roll.
void Combat::OnUseSkill(PeerState& peer, const client_packets::UseSkill& use) {
  Walker* w = world_.WalkerOf(peer);
  if (!w || w->dead) return;
  const std::optional<CharacterRecord> c = world_.Characters().Find(w->name);
  if (!c) return;
  const auto known = std::find_if(c->skills.begin(), c->skills.end(),
                                  [&](const SkillValue& s) { return s.id == use.action; });
  const server_world::SkillKind* kind = world_.Kinds().FindSkill(use.action);
  if (known == c->skills.end() || !kind || kind->useKind == kPassiveSkill) {
    world_.RefuseOnce(peer, use.kType, "names no skill it can use");
    return;
  }
  std::optional<Located> target;
  if (kind->useKind == kSkillOnTile) {
    const Place at{w->place.world, use.x, use.y};
    if (!server_world::IsPlace(at) || !server_world::InRange(w->place, at)) {
      world_.RefuseOnce(peer, use.kType, "names a tile out of reach");
      return;
    }
  } else if (kind->useKind == kSkillOnUnit) {
    target = world_.Reach(*w, use.targetId, server_world::kViewRange);
    if (!target) {
      world_.RefuseOnce(peer, use.kType, "names no unit in reach");
      return;
    }
  }
  // A value of 35 lands on draws of 1 to 35, so 35 times in a hundred; 0 never lands and 100 or
  // more always does.
  const bool landed = world_.Draw(1, kSkillDice) <= known->value;
  world_.Send(w->peer, game_packets::SkillResult{use.action, static_cast<uint16_t>(landed)});
  if (landed && target && target->creature && target->creature->Alive())
    world_.Send(w->peer, game_packets::ObjectEvent{target->creature->id, kStruckEvent});
}

void Combat::Tick(uint32_t nowMs) {
  for (Creature& c : world_.Creatures()) {
    if (c.diedMs && platform::IsDue(nowMs, *c.diedMs + kLyingMs)) {
      c.diedMs.reset();
      world_.Vanished(c.id);
    }
    // Waits for diedMs to be cleared above, so clients are told the creature vanished before they
    // see it at home, even when both times are due in one tick.
    if (c.returnMs && !c.diedMs && platform::IsDue(nowMs, *c.returnMs)) {
      if (world_.Held(c.spawn.home)) continue;  // it waits for its home to be free
      c.returnMs.reset();
      c.place = c.spawn.home;
      if (c.kind) c.hitPoints = c.kind->hitPoints;
      world_.Moved(c.place, c.Record());
    }
    if (!c.Alive() || !c.kind) continue;
    Walker* w = TargetOf(c);
    if (!w) {
      // Dropping the wait gives a character who steps back in a full kStrikeMs before the first
      // strike: seen in reach at 10000, it is struck on the first tick from 11500 on.
      c.nextStrikeMs.reset();
      continue;
    }
    if (!c.nextStrikeMs) {
      c.nextStrikeMs = nowMs + kStrikeMs;
      continue;
    }
    if (!platform::IsDue(nowMs, *c.nextStrikeMs)) continue;
    // Counted from this tick, not from the time that was due, so a late tick doesn't lead to a run
    // of strikes to catch up.
    c.nextStrikeMs = nowMs + kStrikeMs;
    Strike(c, *w);
  }
}

bool Combat::Engaged(const Creature& c) {
  return c.Alive() && c.kind && TargetOf(c);
}

// Reads the creature's kind without a check, so callers make sure it has one, as Engaged and Tick
// do.
Walker* Combat::TargetOf(const Creature& c) {
  const int reach = c.kind->shoots ? server_world::kShotReach : 1;
  Walker* nearest = nullptr;
  world_.EachWalker([&](Walker& w) {
    if (w.dead || !w.ready || !server_world::Within(c.place, w.place, reach)) return;
    // The comparison is strict, so of two walkers at the same distance the one visited first is
    // kept.
    if (!nearest || Distance(c.place, w.place) < Distance(c.place, nearest->place)) nearest = &w;
  });
  return nearest;
}

void Combat::Strike(Creature& c, Walker& w) {
  const uint32_t damage = Roll(c.kind->blow);
  uint32_t hitPoints = 0, most = 0;
  world_.Characters().Change(w.name, [&](CharacterRecord& r) {
    r.hitPoints -= std::min(damage, r.hitPoints);
    hitPoints = r.hitPoints;
    most = r.maxHitPoints;
  });
  if (c.kind->shoots)
    world_.SendInRange(c.place, game_packets::RangedBlow{c.id, w.id, Positions(c.place, w.place)});
  else
    world_.SendInRange(c.place, game_packets::MeleeBlow{c.id, w.id, 0, 0, Percent(hitPoints, most),
                                                        Positions(c.place, w.place)});
  world_.TellHitPoints(w, hitPoints, most);
  // Comes last, so the blow and the hit points are sent before the death is handled.
  if (hitPoints == 0) world_.Die(w);
}

// Needs a creature with a kind. Both times count from the same moment, and clearing the strike
// time makes a creature that comes back wait anew before it strikes.
void Combat::Kill(Creature& c, Walker& by) {
  const uint32_t now = world_.GameMs();
  c.hitPoints = 0;
  c.diedMs = now;
  c.returnMs = now + Creature::kReturnMs;
  c.nextStrikeMs.reset();
  const uint16_t type = ShortLivedType(c.spawn.type);
  world_.SendInRange(c.place, game_packets::ChangeObjectType{type, type, c.id});
  world_.Log(by.name + " kills " + c.kind->name);
  inventory_.GainExperience(by.peer, c.kind->experience);
  if (!c.kind->drop.empty())
    if (const server_world::ItemKind* item = world_.Kinds().FindItem(c.kind->drop))
      groundItems_.Lay(c.place, {0, item->appearance, item->name});
  speech_.Forget(c.id);
}
