#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/cases/PacketCase.h"

class MVNPacket;

// The server's entry answer (13): the character's identity, place,
// statistics and the time of day go to ThePlayer and TheGameClock, the view
// is placed; an accepted entry then builds the world around the player,
// starts the drawing thread (made once, resumed at every entry), shows a new
// character the welcome page once a run and asks for the objects around
// (46). A refused entry, once the view is placed, leaves the screens' error
// box (ScreenMode 14) saying why, and returns to them.
CaseEnd HandleEnterWorld(MVNPacket& packet);

// Whether an entry answer's result lets the player in: 0, 1, 2, 9, 10 and
// 11. The server refuses with 3 to 8 and 12; a result the client does not
// know refuses too.
bool EntersTheWorld(uint8_t result);

// The texts of "Language.Txt" the error box shows for a refused entry: the
// heading, then the reason: one text for each of the server's refusals, in
// the order 3 to 8, 12, and one with the result's number ("%d") for any
// other result.
inline constexpr int kEntryRefusedText = 205;
inline constexpr int kFirstRefusalText = 206;
inline constexpr int kUnknownRefusalText = 213;
// The number of the text that tells why the result refuses.
int EntryRefusalText(uint8_t result);

// The menu code (38): code 0 returns to the main menu (ScreenMode and
// ReturnToMenuFlag; the screens run elsewhere, never on the packet thread).
CaseEnd HandleMenuCode(MVNPacket& packet);

// The welcome page's ten lines: a greeting, a proclamation, its dating line
// and a signature, each two "<>" apart.
std::vector<std::string> WelcomePageLines();
