/*
 * Checks how the character store gives out ids, which names it takes, and how it writes and reads
 * its file. Most records come from the demo world's start character. The file tests compare a
 * second store with the first, or load hand-written text in which one added line is wrong. A last
 * test covers the experience needed for each level.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "server/CharacterStore.h"
#include "server/GameWorld.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoServerWorld.h"

namespace {

// A new character as the demo world starts it; its final ids come from the store when it is added.
CharacterRecord Demo(const std::string& account, const std::string& name) {
  return GameWorld::StartCharacter(tools::DemoServerWorld(), account, name);
}

TEST(CharacterStore, ACharacterComesBackAsSavedWithItsIdsAndTheNextOnes) {
  testing_support::TempGameFolder folder;
  const std::string path = folder.HostPath("characters");
  CharacterStore store(path);
  ASSERT_TRUE(store.Load());  // no file yet: empty
  CharacterRecord hero = Demo("Guest", "Hero");
  // The id 0 here is replaced by Add, as the check of worn[0] below shows.
  hero.worn[0] = CarriedItem{0, 1, "Short Sword"};
  ASSERT_TRUE(store.Add(hero));
  ASSERT_TRUE(store.Add(Demo("guest", "Second")));
  // A copy, so it can be compared with the reloaded record further down.
  const CharacterRecord stored = *store.Find("hERO");
  EXPECT_EQ(stored.id, 1000001u);
  ASSERT_EQ(stored.backpack.size(), 5u);
  // Item ids from 0x00100000, the backpack first, then what is worn.
  EXPECT_EQ(stored.backpack[0].id, 0x00100000u);
  EXPECT_EQ(stored.backpack[4].id, 0x00100004u);
  EXPECT_EQ(stored.worn[0]->id, 0x00100005u);
  EXPECT_EQ(store.Find("Second")->id, 1000002u);
  ASSERT_TRUE(store.Save());

  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The file may be read and written by its owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  CharacterStore again(path);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.Find("Hero"), stored);
  EXPECT_EQ(again.OfAccount("GUEST").size(), 2u);
  EXPECT_TRUE(again.OfAccount("Other").empty());
  ASSERT_TRUE(again.Add(Demo("Other", "Third")));
  EXPECT_EQ(again.Find("Third")->id, 1000003u);
  // The counters go on after a reload. Hero used six item ids (five carried, one worn) and Second
  // five, so Third starts at offset 11; its own five leave 16 as the next.
  EXPECT_EQ(again.Find("Third")->backpack[0].id, 0x00100000u + 11);
  EXPECT_EQ(again.NewItemId(), 0x00100000u + 16);
}

TEST(CharacterStore, ANameIsOneToTwentyPrintableCharactersAndOneCharacterInTheStore) {
  CharacterStore store;  // in memory
  ASSERT_TRUE(store.Add(Demo("Guest", "Hero")));
  std::string error;
  // The order matters: "HERO" comes last, so the error checked after the loop is the one for a
  // taken name, which differs from "Hero" only in case.
  for (const std::string& name :
       std::vector<std::string>{"", std::string(21, 'a'), "Tab\tname", "Del\x7F", "HERO"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(store.Add(Demo("Other", name), &error));
  }
  EXPECT_EQ(error, "the name is taken");
  EXPECT_TRUE(store.Add(Demo("Other", std::string(20, 'a'))));
  EXPECT_TRUE(store.Add(Demo("Other", "With blanks ok")));
  // Hero and the two accepted names; the refused ones left nothing behind.
  EXPECT_EQ(store.Size(), 3u);
  EXPECT_TRUE(store.Save());  // nowhere to write: nothing to fail
}

TEST(CharacterStore, AFileThatDoesNotHoldItsRecordsIsRefusedWholeAndKept) {
  testing_support::TempGameFolder folder;
  const std::string good =
      "next\t1000002\t1048580\n"
      "character\tGuest\tHero\t1000001\t10011\n"
      "place\t0\t1590\t1606\n"
      "values\t80\t100\t40\t60\t1\t0\t3\t7\t100\n"
      "attributes\t10\t12\t12\t13\t14\t15\t16\n"
      "carried\t1048576\t142\tRope\n"
      "worn\t3\t1048577\t11\tHelmet\n";
  struct Case {
    const char* what;
    std::string text;
    // The message without the file's path, which Load puts in front.
    const char* error;
  } cases[] = {
      {"a value before any character", "place\t0\t1\t1\n", "line 1: a value before any character"},
      {"world 3", good + "place\t3\t1\t1\n", "line 8: not a character record"},
      {"a position worn twice", good + "worn\t3\t1048578\t11\tHelmet\n",
       "line 8: not a character record"},
      {"position 16", good + "worn\t16\t1048578\t11\tHelmet\n", "line 8: not a character record"},
      {"a name twice", good + "character\tOther\thero\t1000009\t10011\n",
       "line 8: the name is there already"},
      {"a word unknown", good + "gold\t5\n", "line 8: not a character record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.WriteHostFile("characters", c.text);
    CharacterStore store(folder.HostPath("characters"));
    std::string error;
    EXPECT_FALSE(store.Load(&error));
    EXPECT_EQ(error, folder.HostPath("characters") + " " + c.error);
    // Hero's record before the bad line is valid, yet it is not kept either: a load takes the
    // whole file or nothing.
    EXPECT_EQ(store.Size(), 0u);
    // A refused load leaves the file as it was.
    EXPECT_EQ(folder.ReadHostFile("characters"), c.text);
  }
  folder.WriteHostFile("characters", good);
  CharacterStore store(folder.HostPath("characters"));
  ASSERT_TRUE(store.Load());
  const CharacterRecord hero = *store.Find("Hero");
  EXPECT_EQ(hero.backpack, (std::vector<CarriedItem>{{1048576, 142, "Rope"}}));
  EXPECT_EQ(hero.worn[3], (CarriedItem{1048577, 11, "Helmet"}));
  EXPECT_EQ(hero.money, 100u);
  // The next ids never repeat one in use.
  EXPECT_EQ(store.NewItemId(), 1048580u);
}

TEST(CharacterStore, EachLevelStartsAtAHundredTimesTheSquareOfTheLevelsBefore) {
  EXPECT_EQ(ExperienceOfLevel(1), 0u);
  EXPECT_EQ(ExperienceOfLevel(2), 100u);
  // 100 * (3 - 1)^2 = 400.
  EXPECT_EQ(ExperienceOfLevel(3), 400u);
  // Level 0 gives 0 and not 100 * (0 - 1)^2 = 100.
  EXPECT_EQ(ExperienceOfLevel(0), 0u);
  // 100 * 65534^2 is about 4.3 * 10^11, so the result stops at the largest 32-bit value instead of
  // wrapping.
  EXPECT_EQ(ExperienceOfLevel(65535), 0xFFFFFFFFu);  // as far as 32 bits go
}

}  // namespace
