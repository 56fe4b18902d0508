// The Ctrl+C callback: the world objects' highlighting between its two ways.
#include <gtest/gtest.h>

#include <cstdint>

#include "client/GameHotkeys.h"
#include "core/ThreadTimeStats.h"
#include "platform/threads/Thread.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

TEST(GameHotkeys, CtrlCTwiceTogglesTheHighlightingUnderItsTagAndBack) {
  // The whole starts before this one filled the table with their threads.
  TheThreadTimeStats.Clear();
  TheThreadTimeStats.Enable();
  const auto hits = [] { return TheThreadTimeStats.SectionHits(platform::CurrentThreadId(), 109); };
  const uint64_t before = hits();
  const int32_t toggles = ThePlayer.HighlightToggleCount;
  // The player's figure: highlighted with every creature, or not by its class.
  const auto way = [toggles](int32_t more) { return (toggles + more) % 2 != 0 ? 2 : 0; };

  ToggleObjectDisplayMode(0);
  EXPECT_EQ(hits(), before + 1);
  EXPECT_EQ(ThePlayer.HighlightToggleCount, toggles + 1);
  EXPECT_EQ(TheVisualObjectList.Own.playerObject.highlight, way(1));

  ToggleObjectDisplayMode(0);
  EXPECT_EQ(hits(), before + 2);
  EXPECT_EQ(ThePlayer.HighlightToggleCount, toggles + 2);
  EXPECT_EQ(TheVisualObjectList.Own.playerObject.highlight, way(0)) << "back to the first way";
  TheThreadTimeStats.Disable();
}

}  // namespace
