/*
 * Defines the table's storage, to which the header's named references bind.
 */
#include "audio/GameSoundTable.h"

std::array<SoundObject, kGameSoundCount> GameSoundTable;
