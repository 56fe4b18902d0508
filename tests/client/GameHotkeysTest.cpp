// The Ctrl+C callback: the world objects' highlighting between its two ways;
// the help pages' Ctrl keys are the game's, and README's keys the help's.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "client/loop/GameHotkeys.h"
#include "core/ClientConfig.h"
#include "core/ThreadTimeStats.h"
#include "platform/threads/Thread.h"
#include "tests/support/TreePaths.h"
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

// The Ctrl and function keys named in a text: "Ctrl+I", "F5".
std::set<std::string> KeysNamedIn(const std::string& text) {
  static const std::regex key(R"(\b(Ctrl\+[A-Z]|F[0-9]{1,2})\b)");
  std::set<std::string> keys;
  for (auto m = std::sregex_iterator(text.begin(), text.end(), key); m != std::sregex_iterator();
       ++m)
    keys.insert(m->str());
  return keys;
}

// The player reads the keys in README's table and in the game's help: both
// name the same Ctrl and function keys.
TEST(GameHotkeys, ReadmesKeysAreTheHelpPagesKeys) {
  std::ifstream file(testing_support::SourceFolderOf(__FILE__) / "../../README.md");
  ASSERT_TRUE(file) << "README.md beside the sources";
  std::stringstream readme;
  readme << file.rdbuf();
  const std::string text = readme.str();
  const size_t table = text.find("## Keys and mouse");
  ASSERT_NE(table, std::string::npos);
  const size_t end = text.find("\n## ", table + 1);
  // The world's rows: the screens before them have letters of their own.
  const size_t world = text.find("| In the world |", table);
  ASSERT_LT(world, end);
  const std::set<std::string> inReadme = KeysNamedIn(text.substr(world, end - world));

  std::string help;
  for (const tools::DemoHelpRow& row : tools::kDemoHelpRows) help += std::string(row.what) + "\n";
  EXPECT_EQ(inReadme, KeysNamedIn(help));
  EXPECT_TRUE(inReadme.count("Ctrl+G") && inReadme.count("F9")) << "the table was read";
}

}  // namespace
