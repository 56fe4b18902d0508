#pragma once

#include "ui/BoxManager.h"

namespace testing_support {

// Closes and deletes every open box, so that a test leaves the box manager
// as it found it (the manager keeps what is open for the whole run).
inline void CloseAllBoxes() {
  for (GameBox* box : BoxManager::OpenBoxes()) BoxManager::RemoveBox(box, 1);
}

}  // namespace testing_support
