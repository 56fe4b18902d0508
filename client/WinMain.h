#pragma once

#include <array>
#include <atomic>
#include <string_view>

#include "graphics/Sprite.h"
#include "graphics/SpriteHandle.h"
#include "input/CursorImages.h"

// The client's entry point: sets up the crash handler, refuses a second copy
// and the launcher's running patcher, takes over the launcher's updates,
// loads the language texts, makes the main window, checks the launch word,
// then runs the start-up dialogs, the game initialisation and the message
// loop until the quit flag is set. The result is the process's exit code:
// 1 after a quit, 3 for a wrong launch word, a WM_QUIT's code.
int WinMain(void* instance, void* previousInstance, std::string_view commandLine, int showCommand);

// The launcher's updates, in order: copied over their targets (the sources
// stay), then the sound archives moved to their names unless those exist.
// Failures are ignored.
void ApplyLauncherUpdates();

// The texts the login dialog shows, filled at start with language texts 48,
// 49, 50, 52, 82, 83, 84, 159, 160 and 161, each cut to 999 characters.
inline constexpr std::array<int, 10> kLoginTextNumbers = {48, 49, 50,  52,  82,
                                                          83, 84, 159, 160, 161};
extern char LoginTexts[10][1000];
// The entry of LoginTexts that holds language text n; null for another number.
const char* LoginText(int n);

// The main module's pictures, empty until the game initialisation loads
// them; the login and creation screens show them. The module's other
// globals live with their types: TheClientConfig, the hit grids,
// GameSoundTable, TheThreadTimeStats and TheRegKeyHandler (the main key).
extern CursorImages::Sprites CursorSprites;
extern Sprite AttackCursorSprite;   // "Attack Cursor", the highlight-all sign
extern Sprite MenuPalette;          // "PMenu", a palette holder
extern Sprite OptionPalette;        // "MRVOptionP", a palette holder
extern SpriteHandle MenuPicture;    // "Menu"
extern SpriteHandle OptionPicture;  // "MRVOption"
extern Sprite CreationPictureP;     // "P"
extern Sprite CreationPictureM;     // "M"

// The window procedure and the flags it shares are in MainWindow.h.
