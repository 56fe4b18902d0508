// The Ctrl+C callback: the world objects' highlighting between its two ways;
// the help pages' Ctrl keys are the game's.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <set>
#include <string_view>

#include "client/loop/GameHotkeys.h"
#include "core/ClientConfig.h"
#include "core/ThreadTimeStats.h"
#include "platform/threads/Thread.h"
#include "tools/DemoHelpKeys.h"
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

// Every Ctrl shortcut the game binds has its row among the help's boxes,
// and no row names one it does not bind.
TEST(GameHotkeys, TheHelpPagesListEveryCtrlKeyTheGameBinds) {
  HotkeyTable& keys = TheClientConfig.Hotkeys;
  keys.Clear();
  RegisterGameHotkeys();
  std::set<char> bound;
  keys.First();
  while (keys.Next()) {
    EXPECT_EQ(keys.Current()->modifier, 1);
    bound.insert(static_cast<char>(std::toupper(keys.Current()->key)));
  }
  keys.Clear();
  std::set<char> told;
  for (const tools::DemoHelpRow& row : tools::kDemoHelpRows) {
    const std::string_view what = row.what;
    if (row.part != tools::DemoHelpRow::kBoxKeys) continue;
    ASSERT_EQ(what.size(), 6u) << what;
    ASSERT_EQ(what.substr(0, 5), "Ctrl+") << what;
    told.insert(what[5]);
  }
  EXPECT_EQ(told, bound);
  EXPECT_EQ(bound, (std::set<char>{'I', 'K', 'S', 'C', 'L', 'P', 'E', 'A', 'T', 'G'}));
}

}  // namespace
