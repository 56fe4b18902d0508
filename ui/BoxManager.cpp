#include "ui/BoxManager.h"

std::atomic<GameBox*> BoxManager::active_{nullptr};
std::atomic<TextFont*> BoxManager::font_{nullptr};
