#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// The game initialisation between the agreement dialog and the message loop,
// on the main thread, in 30 steps: the settings, the CD player and the sound
// manager, the sound pack checked or built, the login dialog, the settings
// written back, the font files and the hotkeys, the previous run's crash
// report mailed, the display, the fonts, the title picture, the shared
// sounds, the object sprites, the tile map, the cursors, icons and screen
// pictures, the frame timer and, last, the maintenance thread. Then the
// window's title and the debugger output say "Logged in as " and the
// account name. Returns at once, with QuitFlag set, when a step ended the
// program (the decoding or login dialog cancelled, a bad sound pack, a
// display that can't be made, game files that can't be read).
void InitGame();

inline constexpr std::string_view kLoggedInText = "Logged in as ";

// The sound pack a start without the marker requires, and its size.
inline constexpr const char* kSoundPackFile = "Game Files\\MRVGameFile.VSB";
inline constexpr uint64_t kSoundPackSize = 76791069;
// The marker of a sound pack still to be built from its archives.
inline constexpr const char* kDecodeMarkerFile = "Game Files\\MD.MD";
inline constexpr const char* kCorruptMusicText =
    "The music file is corrupt, make at least 100 megs of freespace on your hard drive and start "
    "MRV again, this will decompress the music again. Also, disable any program that act like a "
    "recycle bin (like Norton Protected Recycle bin).";
// The title picture.
inline constexpr const char* kTitlePicture = "ISP.PCX";

// Told the number (1 to 30) of each step as it begins (tests); empty in the
// program. Set it before InitGame runs.
using InitGameObserver = std::function<void(int step)>;
void SetInitGameObserver(InitGameObserver observer);
