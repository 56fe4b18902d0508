/*
 * Gives the shared cursor, menu, option and creation pictures their single definition.
 */
#include "client/state/MainPictures.h"

CursorImages::Sprites CursorSprites;
Sprite AttackCursorSprite;
Sprite MenuPalette;
Sprite OptionPalette;
SpriteHandle MenuPicture;
SpriteHandle OptionPicture;
Sprite CreationPictureP;
Sprite CreationPictureM;
