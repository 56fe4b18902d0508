#pragma once

#include "graphics/Sprite.h"
#include "graphics/SpriteHandle.h"
#include "input/CursorImages.h"

// The main module's pictures, empty until the game initialisation loads
// them; the login and creation screens show them, the tile map's frames
// take the attack cursor and the quit routine lets it go. The module's other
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
