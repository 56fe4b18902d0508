#pragma once

#include <cstddef>
#include <cstdint>

#include "client/cases/PacketCase.h"

class MVNPacket;

// The cases of what the server says about the objects in view: removal,
// type, overhead speech, text position, name, worn appearance, light and
// one object added. They reach the world list and the player's own figure
// through ThePositionView, each call under the world lock (and the
// tile-map lock before it where the call reaches the tile map). An id the
// world list does not know changes nothing.

// An object goes (11); the player's own id is not a world object.
CaseEnd HandleRemoveObject(MVNPacket& packet);
// An object's type (12), already remapped: for the own id the player's own
// type. Both reach the tile map (the player's drawing, the grids).
CaseEnd HandleChangeObjectType(MVNPacket& packet);
// Overhead speech (27), always drawn in kSpeechColour whatever the packet
// says; the first object of type 20028 always speaks facing down. An empty
// text changes nothing. The player's own text is stored with the time, and
// a real direction turns the own figure (0 keeps it); another object's text
// turns it by the facing.
CaseEnd HandleSpeechPacket(MVNPacket& packet);
// Where an object's overhead text starts (34); 0 or past its end removes it.
CaseEnd HandleTextOffset(MVNPacket& packet);
// An object's name (35), kept to kMaxObjectName characters, shown as its
// label.
CaseEnd HandleObjectName(MVNPacket& packet);
// The eight appearance words an object wears (68), in packet order.
CaseEnd HandleWornAppearance(MVNPacket& packet);
// An object's light and status (69); for the own id only the player's light.
CaseEnd HandleObjectLightPacket(MVNPacket& packet);
// One object added (10004, type 0 read as 274). The player's own record
// goes to the position cases (PlaceOwnObject).
CaseEnd HandleObjectAdded(MVNPacket& packet);

inline constexpr uint32_t kSpeechColour = 0xBEBE00;
inline constexpr size_t kMaxObjectName = 99;
