/*
 * Defines the one TheGameLoopState object, which lives for the whole run.
 */
#include "client/GameLoopState.h"

GameLoopState TheGameLoopState;
