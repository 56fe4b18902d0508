// The Ctrl shortcuts: keys compared lower-cased, the first match only.
#include <gtest/gtest.h>

#include <vector>

#include "core/HotkeyTable.h"

namespace {

std::vector<uintptr_t> g_calls;

void Record(uintptr_t data) {
  g_calls.push_back(data);
}
void RecordTwice(uintptr_t data) {
  g_calls.push_back(data * 2);
}

TEST(HotkeyTable, KeysMatchAfterLowerCasingTheirCodes) {
  HotkeyTable table;
  // The shortcuts of the game, each with its letter as user data.
  for (uint32_t letter : {'I', 'K', 'S', 'C', 'L', 'P'}) table.Add(letter, 1, &Record, letter);
  struct Case {
    uint32_t key;
    uintptr_t reaches;
  };
  const Case cases[] = {
      {0x49, 'I'},  // I
      {0x70, 'P'},  // F1 is "p"
      {0x69, 'I'},  // numpad 9 is "i"
      {0x73, 'S'},  // F4 is "s"
      {0x63, 'C'},  // numpad 3 is "c"
      {0x6B, 'K'},  // numpad + is "k"
      {0x6C, 'L'},  // the separator is "l"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    g_calls.clear();
    table.Dispatch(c.key, 1);
    EXPECT_EQ(g_calls, std::vector<uintptr_t>{c.reaches});
    g_calls.clear();
    table.Dispatch(c.key, 0);  // without Ctrl
    EXPECT_TRUE(g_calls.empty());
  }
  g_calls.clear();
  table.Dispatch('X', 1);
  EXPECT_TRUE(g_calls.empty());
}

TEST(HotkeyTable, OfTwoRecordsForOneKeyOnlyTheFirstIsCalled) {
  HotkeyTable table;
  table.Add('Q', 1, &Record, 5);
  table.Add('q', 1, &RecordTwice, 5);
  g_calls.clear();
  table.Dispatch('Q', 1);
  table.Dispatch('Q', 1);
  EXPECT_EQ(g_calls, (std::vector<uintptr_t>{5, 5}));
  EXPECT_EQ(table.Count, 2);
  table.Clear();
  EXPECT_EQ(table.Count, 0);
}

}  // namespace
