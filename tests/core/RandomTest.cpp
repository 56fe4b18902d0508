#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/Random.h"

namespace {

struct RandomCase {
  int32_t minimum;
  int32_t maximum;
  uint32_t seed;
  std::vector<uint32_t> first;
};

// First numbers under the step 214013 / 2531011 mod 2^32.
const RandomCase kCases[] = {
    // state 1 -> 2745024 -> 3357800067 -> 415139642
    {0, 255, 1, {2745024u % 256, 3357800067u % 256, 415139642u % 256}},
    {0, 32767, 0, {2531011u % 32768, 505908858u % 32768}},
    {10, 19, 1, {10 + 2745024u % 10, 10 + 3357800067u % 10}},
    {-3, 3, 1, {static_cast<uint32_t>(-3) + 2745024u % 7}},
    {5, 5, 123, {5, 5, 5}},
    // Maximum 4294967295 wraps the limit to 0: the range is empty.
    {0, -1, 77, {0, 0}},
};

TEST(Random, FirstNumbersOfSeedsAndRanges) {
  for (const RandomCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " seed " << c.seed);
    Random r(c.minimum, c.maximum, c.seed);
    for (uint32_t expected : c.first) EXPECT_EQ(r.Draw(), expected);
  }
}

// The same generator written out by hand: literal first numbers, so a change
// of the step or of the range arithmetic shows here.
TEST(Random, LiteralFirstNumbers) {
  const RandomCase cases[] = {
      {0, 255, 0x1234, {39, 78, 217, 56}},     // a packet seal's 16-bit seed
      {0, 255, 0x4D525631, {48, 51, 42, 69}},  // the pack key table's seed
      {0, 32767, 1765000000, {21763, 27578, 17301, 26628}},
      {1, 6, 2026, {4, 3, 6, 5}},
      {0, 2147483647, 99, {23718298, 1522780661, 1331647716, 1665216535}},
      // A negative minimum: the result is the unsigned form (-43 first).
      {-100, 100, 7, {4294967253u, 70, 66, 88}},
      // The whole signed range: the limit wraps to the minimum, so it is empty.
      {INT32_MIN, INT32_MAX, 5, {2147483648u, 2147483648u}},
  };
  for (const RandomCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " seed " << c.seed);
    Random r(c.minimum, c.maximum, c.seed);
    for (uint32_t expected : c.first) EXPECT_EQ(r.Draw(), expected);
  }
}

TEST(Random, EmptyRangeStillSteps) {
  Random r(5, 5, 1);
  EXPECT_EQ(r.Next(), 5u);
  EXPECT_EQ(r.State(), 2745024u);
}

TEST(Random, SameSeedSameSequenceAndSetSeedReturnsTheFirstNumber) {
  Random a(0, 1000, 42), b(0, 1000, 42);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Next(), b.Next());
  Random c(0, 255, 999);
  EXPECT_EQ(c.SetSeed(1), 2745024u % 256);
  EXPECT_EQ(c.Reset(1, 0, 32767), 2745024u % 32768);
  EXPECT_EQ(c.SetRange(0, 9), 3357800067u % 10);
}

}  // namespace
