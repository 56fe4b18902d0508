#pragma once

#include "client/loop/GameKeys.h"
#include "client/loop/GameMouse.h"
#include "client/loop/TimedMessageList.h"
#include "client/state/GameLoopState.h"
#include "input/Cursor.h"
#include "input/MouseButtons.h"
#include "input/MouseDevice.h"
#include "tests/support/WorldResets.h"

// The game's state that the client's threads share, each kind through its
// one reset, as a process starts.

namespace testing_support {

// The game-view mouse, the cursor it sets, the pointer and the buttons.
inline void ResetMouseForTest() {
  ResetGameMouseForTest();
  CursorImageIndex = 0;
  MousePosition.x = MousePosition.y = 0;
  TheMouseButtons.Reset();
}

// The game's flow and walk, its keys (a key a box took keeps the next
// characters off the chat line until the next key-down), the timed messages
// (one posted under another test's clock would stay for hours of this
// one's), the mouse, what the view shares, the world list and the player.
inline void ResetGameForTest() {
  TheGameLoopState.ResetForTest();
  ResetGameKeysForTest();
  TheTimedMessageList.Clear();
  ResetMouseForTest();
  ResetViewStateForTest();
  ResetWorldListForTest();
  ResetPlayerForTest();
}

}  // namespace testing_support
