/*
 * Pins the order that NoCaseLess gives C strings, null included, and shows that a set keyed by it
 * holds one entry per name whatever the case.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "boxes/NoCaseLess.h"

namespace {

TEST(NoCaseLess, OrdersBytesUnsignedWithOnlyAToZFolded) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // "[" is 0x5B, between "Z" (0x5A) and "a" (0x61), so it sorts before "A" only if capitals fold
  // down to small letters.
  const Case cases[] = {
      {"a", "B", true},     {"B", "a", false},    {"Bob", "bob", false},     {"bob", "Bob", false},
      {"\xE4", "a", false}, {"a", "\xE4", true},  {"[", "a", true},          {"[", "A", true},
      {"bo", "BOB", true},  {"BOB", "bo", false}, {nullptr, "a", true},      {"a", nullptr, false},
      {nullptr, "", false}, {"", nullptr, false}, {nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    // std::string must not be built from null.
    SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " < " + (c.b ? c.b : "(null)"));
    EXPECT_EQ(NoCaseLess()(c.a, c.b), c.less);
  }
}

TEST(NoCaseLess, NamesThatDifferInCaseAreOneKey) {
  std::set<std::string, NoCaseLess> names = {"bob", "Carl"};
  EXPECT_FALSE(names.insert("Bob").second);
  EXPECT_EQ(names.count("BOB"), 1u);
  EXPECT_EQ(names.erase("CARL"), 1u);
  EXPECT_EQ(names, (std::set<std::string, NoCaseLess>{"bob"}));
  EXPECT_EQ(*names.begin(), "bob");  // the first spelling stays
}

}  // namespace
