#include "graphics/ActivityIcons.h"

SpriteHandle LoadingIndicator;
SpriteHandle NetworkIndicator;
SpriteHandle MapLoadingIndicator;
