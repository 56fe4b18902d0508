#pragma once

#include <cstdint>

#include "client/cases/PacketCase.h"

class MVNPacket;

// The cases of blows, deaths and spell effects. They reach the world list
// and the player's own figure through ThePositionView; an id the world list
// does not know changes nothing, but a blow's unknown side is asked for
// (71) with the place the blow gives it.
//
// The own figure turns toward an object by the signs of the object's tile
// relative to the player (Facing::OfSigns); on the player's own tile it
// keeps its facing. Toward a projectile's destination it turns by the
// world's facing rule (Facing::OfSector of 3 dx, 2 dy).

// An object event (70). 68: nothing. 24, the player struck a plain object
// that is not finished: a swing with the hit effect, the own figure strikes
// and faces it, and the third such hit gives a creature or a character its
// short-lived type (type + 5000; 10011 and 10012 never) with text 195, or
// on any other type counts on to its removal. 11: an object there vanishes
// with text 196. Any other value counts a hit on a plain, unfinished
// object. The tile-map lock comes before the world lock.
CaseEnd HandleObjectEvent(MVNPacket& packet);
// A melee blow (10001): both sides move to their places; the player's own
// blow swings at the defender with its status and turns toward it, another
// attacker's is queued on its moves.
CaseEnd HandleMeleeBlow(MVNPacket& packet);
// A ranged blow (10002): as a melee blow, with only the swing's sound for
// the player's own; a defender of 0 shows "DEFEND MISS ID NOT FOUND".
CaseEnd HandleRangedBlow(MVNPacket& packet);
// A skill's result (10003): read, and nothing more.
CaseEnd HandleSkillResult(MVNPacket& packet);
// A spell effect (64) as a new effect object with the next EffectIdCounter
// id, under the tile-map and the world lock for the whole case: an effect
// on a unit stays on it (owned by it), one on a spot stays there; a
// projectile starts at its caster and flies to the destination, leaving
// its impact effect there (never with a destination coordinate of 0); any
// other number starts at (x2, y2) and moves to (x, y) when both are not 0.
CaseEnd HandleSpellEffect(MVNPacket& packet);

// The impact effect a projectile hands to its flight; 0 for an effect that
// is no projectile.
uint16_t ProjectileImpact(uint16_t effect);

inline constexpr uint32_t kCombatTextColour = 0xFF6400;
inline constexpr int32_t kShortLivedText = 195;
inline constexpr int32_t kVanishedText = 196;
inline constexpr const char* kMissedDefenderText = "DEFEND MISS ID NOT FOUND";
