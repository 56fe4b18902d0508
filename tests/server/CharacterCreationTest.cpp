// The stand-in server's rules for a new character: names, the rolls and
// what the answers raise, and which character may be rolled again.
#include <gtest/gtest.h>

#include "server/CharacterCreation.h"

namespace {

TEST(CharacterCreationTest, ANameIsThreeToFifteenLetters) {
  struct Case {
    const char* name;
    bool valid;
  };
  // The limits from both sides: 3 and 15 letters pass, 2 and 16 do not. The last case ends in a
  // byte beyond ASCII, which does not count as a letter.
  const Case cases[] = {{"Cora", true},    {"Bob", true},   {"Abcdefghijklmno", true},
                        {"Al", false},     {"", false},     {"Abcdefghijklmnop", false},
                        {"Co ra", false},  {"Cor4", false}, {"Cora!", false},
                        {"Cor\xe9", false}};
  for (const Case& c : cases) EXPECT_EQ(CharacterCreation::IsValidName(c.name), c.valid) << c.name;
}

TEST(CharacterCreationTest, TheCountsRaiseTheirAttributesWithinSixToEighteen) {
  struct Case {
    // One count for each answer position; each case fills a single position, so its effect shows
    // alone.
    CharacterCreation::Counts counts;
    std::vector<size_t> raised;  // attributes 1 to 7 as indices 0 to 6
  };
  const Case cases[] = {
      {{4, 0, 0, 0, 0}, {3, 4}},  // position 4: intelligence, wisdom
      {{0, 4, 0, 0, 0}, {1}},     // position 3: dexterity
      {{0, 0, 4, 0, 0}, {0, 2}},  // position 1: strength, constitution
      {{0, 0, 0, 4, 0}, {5}},     // position 2: charisma
      {{0, 0, 0, 0, 4}, {6}},     // position 5: luck
  };
  CharacterCreation creation(7);
  for (const Case& c : cases) {
    // The rolls are random, so the bounds are tried on many of them.
    for (int round = 0; round < 50; ++round) {
      CharacterRecord record;
      creation.Roll(record, c.counts);
      for (size_t a = 0; a < 7; ++a) {
        const bool raised = std::find(c.raised.begin(), c.raised.end(), a) != c.raised.end();
        // An attribute that is not raised stays within 6 to 12, and a count of 4 puts it within 14
        // to 18.
        EXPECT_GE(record.attributes[a], raised ? 14 : 6);
        EXPECT_LE(record.attributes[a], raised ? 18 : 12);
      }
      // Index 2 is constitution: 12 gives 40 + 4 * 12 = 88 hit points.
      EXPECT_EQ(record.maxHitPoints, 40u + 4u * record.attributes[2]);
      EXPECT_EQ(record.hitPoints, record.maxHitPoints);
      // Indices 3 and 4 are intelligence and wisdom: 10 and 12 give 20 + 2 * 22 = 64 mana.
      EXPECT_EQ(record.maxMana, 20 + 2 * (record.attributes[3] + record.attributes[4]));
      EXPECT_EQ(record.mana, record.maxMana);
    }
  }
}

TEST(CharacterCreationTest, OnlyTheAccountsLastNewCharacterIsFreshUntilForgotten) {
  CharacterCreation creation(1);
  EXPECT_FALSE(creation.FreshOf("Guest"));
  creation.Remember("Guest", "Cora", {1, 2, 3, 4, 5});
  creation.Remember("Other", "Vic", {});
  // The same account in another case, so Dana takes Cora's place instead of standing beside her.
  creation.Remember("guest", "Dana", {0, 0, 1, 0, 0});
  // Stops here when nothing is remembered, since the next lines dereference the result.
  ASSERT_TRUE(creation.FreshOf("GUEST"));
  EXPECT_EQ(creation.FreshOf("GUEST")->name, "Dana");
  EXPECT_EQ(creation.FreshOf("GUEST")->counts, (CharacterCreation::Counts{0, 0, 1, 0, 0}));
  creation.Forget("cora");  // no longer the last: nothing changes
  EXPECT_EQ(creation.FreshOf("Guest")->name, "Dana");
  creation.Forget("DANA");
  EXPECT_FALSE(creation.FreshOf("Guest"));
  // Another account's fresh character is untouched by all of this.
  EXPECT_EQ(creation.FreshOf("Other")->name, "Vic");
}

}  // namespace
