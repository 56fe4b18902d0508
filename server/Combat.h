#pragma once

#include <cstdint>

#include "net/ClientPackets.h"
#include "server/PeerState.h"
#include "server/PopulationFiles.h"
#include "server/WorldObjects.h"

class GroundItems;
class Inventory;
class Speech;
class WorldStage;

// The stand-in server's fights, played under the world's lock: the blows
// (24) of the characters on the creatures next to them, the creatures'
// strikes back, the spells (32) and the skills (42).
//
// A character strikes a creature of a kind that fights (server/
// PopulationFiles.h) next to it, at most once every kBlowMs: a blow of 1 to
// half its strength (attribute 1 with what it wears), shown to every client
// within the view range as 10001 with the creature's hit-point percentage.
// A creature with a character within its reach (the next cell, or
// kShotReach tiles for one that shoots) stands and strikes every kStrikeMs:
// 1 to its blow, shown as 10001 (or 10002 for a shot) and told to the
// character with its hit points (33); at none the character dies. A
// creature killed shows its short-lived type (12), gives its killer its
// experience (44, and 37 for each level passed), leaves its item on its
// tile and goes kLyingMs later (11); it is back at its home
// Creature::kReturnMs after its death.
//
// A spell the spell book has costs its mana (67 with what is left) when the
// character has it and the target lies within the spell's range: its effect
// (64) shows to the clients in range (a projectile from the caster, an
// effect on a unit or a spot on it), and its damage is rolled as a blow's
// (a negative one heals), the target's hit-point percentage sent as its
// status (69). A skill the character knows and that is not passive answers
// its result (10003, 1 or 0, rolled against its value in a hundred); a
// skill on a unit that lands on a creature strikes it for the user's client
// (70, event 24). What asks beyond a rule changes nothing.
class Combat {
 public:
  static constexpr uint32_t kBlowMs = 1000;
  static constexpr uint32_t kStrikeMs = 1500;
  static constexpr uint32_t kLyingMs = 5000;
  static constexpr uint16_t kShortLivedShift = server_world::kShortLivedShift;
  static constexpr uint16_t kStruckEvent = 24;

  // The population's spells must outlive it.
  Combat(WorldStage& world, Inventory& inventory, GroundItems& groundItems, Speech& speech,
         const server_world::Population& population)
      : world_(world),
        inventory_(inventory),
        groundItems_(groundItems),
        speech_(speech),
        population_(population) {}
  Combat(const Combat&) = delete;
  Combat& operator=(const Combat&) = delete;

  void OnAttack(PeerState& peer, const client_packets::Attack& attack);
  void OnCast(PeerState& peer, const client_packets::CastSpell& cast);
  void OnUseSkill(PeerState& peer, const client_packets::UseSkill& use);
  // The creatures' strikes that are due, the dead that go and the creatures
  // that come back.
  void Tick(uint32_t nowMs);
  // A living creature with a character within its reach.
  bool Engaged(const server_world::Creature& c);

 private:
  // The character a creature strikes: the nearest living one within reach.
  server_world::Walker* TargetOf(const server_world::Creature& c);
  void Strike(server_world::Creature& c, server_world::Walker& w);
  void Kill(server_world::Creature& c, server_world::Walker& by);
  // 1 to `most` from the world's generator; 0 for 0.
  uint32_t Roll(uint32_t most);

  WorldStage& world_;
  Inventory& inventory_;
  GroundItems& groundItems_;
  Speech& speech_;
  const server_world::Population& population_;
};
