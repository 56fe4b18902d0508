#include "client/state/GameLoopState.h"

GameLoopState TheGameLoopState;
