/*
 * Defines the shared drawing word, which starts at 0: no box drawn.
 */
#include "core/BoxDrawingWord.h"

std::atomic<int32_t> BoxDrawingWord{0};
