/*
 * Has the demo trainer and spells written into a temporary game folder and compares both files
 * whole, so a change in order, spacing or CRLF line ends fails. One Write call makes both files,
 * and it takes no path, so the folder must be set up before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempGameFolder.h"
#include "tools/DemoSkills.h"

namespace {

TEST(DemoSkillsTest, TheDemoTrainerAndSpellsAreWrittenLineByLine) {
  testing_support::TempGameFolder folder;
  ASSERT_TRUE(demo_skills::Write());
  EXPECT_EQ(folder.ReadHostFile("Server/Trainers.txt"),
            "# trainer ID DX DY POINTS, then how he trains and what he teaches\r\n"
            "trainer 0x00010002 -2 -2 3\r\n"
            "trains 5 10\r\n"
            "teaches 5 50 1 Herbalism\r\n"
            "teaches 6 80 0 Lockpicking\r\n");
  EXPECT_EQ(folder.ReadHostFile("Server/Spells.txt"),
            "# mana MANA MAXIMUM, then spell ID TYPE MANA RANGE EFFECT DAMAGE NAME\r\n"
            "mana 40 60\r\n"
            "spell 10 5 5 0 30001 0 Light\r\n"
            "spell 11 6 5 8 30005 3 Firewall\r\n"
            "spell 12 0 5 8 30018 -15 Heal\r\n"
            "spell 13 7 5 8 30015 2 Curse\r\n"
            "spell 14 1 5 8 30002 6 Bolt\r\n");
}

}  // namespace
