#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempGameFolder.h"
#include "tools/DemoSkills.h"

namespace {

TEST(DemoSkillsTest, TheDemoSkillsTrainerAndSpellsAreWrittenLineByLine) {
  testing_support::TempGameFolder folder;
  ASSERT_TRUE(demo_skills::Write());
  EXPECT_EQ(folder.ReadHostFile("Server/Skills.txt"),
            "# skill ID KIND NAME, then start ID VALUE\r\n"
            "skill 1 0 Swimming\r\n"
            "skill 2 1 First Aid\r\n"
            "skill 3 2 Tracking\r\n"
            "skill 4 3 Taming\r\n"
            "start 1 12\r\n"
            "start 2 20\r\n"
            "start 3 5\r\n"
            "start 4 8\r\n");
  EXPECT_EQ(folder.ReadHostFile("Server/Trainers.txt"),
            "# trainer ID DX DY POINTS, then how he trains and what he teaches\r\n"
            "trainer 0x00010002 -2 -2 3\r\n"
            "trains 5 10\r\n"
            "teaches 5 50 1 Herbalism\r\n"
            "teaches 6 80 0 Lockpicking\r\n");
  EXPECT_EQ(folder.ReadHostFile("Server/Spells.txt"),
            "# mana MANA MAXIMUM, then spell ID TYPE MANA NAME\r\n"
            "mana 40 60\r\n"
            "spell 10 5 5 Light\r\n"
            "spell 11 6 5 Firewall\r\n"
            "spell 12 0 5 Heal\r\n"
            "spell 13 7 5 Curse\r\n"
            "spell 14 1 5 Bolt\r\n");
}

}  // namespace
