#pragma once

#include <string>
#include <vector>

#include "client/PacketDispatcher.h"

class MVNPacket;

// The server's entry answer (13): the character's identity, place,
// statistics and the time of day go to ThePlayer and TheGameClock, the view
// is placed; an accepted entry (every result but 3 to 8 and 12) then builds
// the world around the player, starts the drawing thread (made once, resumed
// at every entry), shows a new character the welcome page once a run and
// asks for the objects around (46). A refused entry returns to the main
// menu once the view is placed.
CaseEnd HandleEnterWorld(MVNPacket& packet);

// The menu code (38): code 0 returns to the main menu (ScreenMode and
// ReturnToMenuFlag; the screens run elsewhere, never on the packet thread).
CaseEnd HandleMenuCode(MVNPacket& packet);

// The welcome page's ten lines: a greeting, a proclamation, its dating line
// and a signature, each two "<>" apart.
std::vector<std::string> WelcomePageLines();
