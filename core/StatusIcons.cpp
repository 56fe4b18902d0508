/*
 * Defines the world-ready flag, which starts at 0, not ready.
 */
#include "core/StatusIcons.h"

std::atomic<uint8_t> WorldReadyFlag{0};
