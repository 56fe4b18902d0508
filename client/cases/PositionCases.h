#pragma once

#include <cstddef>
#include <cstdint>

#include "client/cases/PacketCase.h"
#include "core/Random.h"
#include "net/PacketFields.h"

class MVNPacket;

// The cases of the player's position and the world around it. They reach the
// tile map, the world list, the music and the sounds through ThePositionView
// and the walking through TheWalkingHooks. Every lock is taken around the
// one call it guards, the tile-map lock before the world lock. A position
// outside the world (x or y outside 0 to 3072, a world outside 0 to 2) ends
// the game: text 98 is shown, 2500 ms later the main window is asked to
// close, and the case's CPU time is not counted.

// Whether a place as the wire gives it (x, y and world, each signed 16-bit)
// lies in the worlds; the game's end on one that does not.
bool IsWorldPlace(uint16_t x, uint16_t y, uint16_t world);
CaseEnd EndOnImpossiblePosition();

// An object moved (1). The player's own: a confirmed step scrolls the view
// one tile (a longer correction is cut to one step), a jump of more than 10
// tiles rebuilds the view, the same position ends the walk; the target goes
// once it is 15 tiles away. Ignored for the player while a teleport is due.
// Another object's move is queued in the world list.
CaseEnd HandleObjectMoved(MVNPacket& packet);
// The same for a record read elsewhere.
CaseEnd ApplyObjectMove(const ObjectRecord& record);
// The player's own record in a packet that adds one object (10004): at the
// position the player holds only its light is taken; any other goes as the
// own object's move (1), so the view follows it or the game ends on it.
CaseEnd PlaceOwnObject(const ObjectRecord& record);

// The server's answer to a step or a position request (9). It first waits
// while the last confirmed step waits for its scroll and the view is on
// screen; the same position answers a time-out request by walking on, or
// ends a refused walk; another position moves the view one tile, asking the
// drawing thread to confirm a cut correction, or rebuilds it after a jump, a
// change of world, or while the view is not on screen.
CaseEnd HandleOwnPosition(MVNPacket& packet);

// Adds the object of a record to the world list, under the tile-map and
// the world lock taken at the site `tag`; the player's own is not a world
// object and is skipped.
void AddObjectRecord(const ObjectRecord& record, int32_t tag);

// Objects come into view (16), the player's own id skipped; a pending object
// list request is sent once.
CaseEnd HandleObjectsInView(MVNPacket& packet);

// The objects after an entry or a teleport (46): the view is on screen from
// now on and the music goes on. A packet shorter than its count keeps the
// objects read and leaves the music as it is.
CaseEnd HandleObjectListPacket(MVNPacket& packet);

// A pending object list request is sent once (60).
CaseEnd RepeatObjectRequest(MVNPacket& packet);

// The teleport (57): only the music is reset until the objects of the last
// entry or teleport have arrived; then the view is rebuilt at the new place
// behind a palette fade and the objects there are asked for.
CaseEnd HandleTeleportPacket(MVNPacket& packet);

// The server forgets the player's target (36).
CaseEnd HandleForgetTarget(MVNPacket& packet);

// The time of day (45), into TheGameClock.
CaseEnd HandleTimeOfDay(MVNPacket& packet);

// Lightning (47): the player is dead until the next entry, the daylight is
// applied at once and, 250 ms later, a thunder sounds: "Vampire Dying" for an
// even draw of LightningRandom, "Freeze" for an odd one.
CaseEnd HandleLightning(MVNPacket& packet);

// The sound entries lightning plays.
inline constexpr size_t kFreezeSoundId = 43;
extern Random LightningRandom;
