#pragma once

#include "boxes/CharacterUI.h"
#include "boxes/ChatterUI.h"
#include "boxes/GroupPlayUI.h"
#include "boxes/InventoryUI.h"
#include "tests/support/CloseAllBoxes.h"

namespace testing_support {

// The game's boxes as at the start of a process: every open box closed and
// the boxes made once per run (the chat box with its refresh thread and the
// settings it read, the inventory, the character sheet, the group box)
// gone, so that the next test's first use makes them afresh.
inline void ResetGameBoxesForTest() {
  CloseAllBoxes();
  ChatterUI::DestroyInstance();
  InventoryUI::DestroyInstance();
  CharacterUI::DestroyInstance();
  GroupPlayUI::DestroyInstance();
}

}  // namespace testing_support
