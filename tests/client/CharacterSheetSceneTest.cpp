// The character sheet in the whole client, headless under the manual clock,
// in the world of the stand-in server's game in-process: shown by its
// Toggle, a point spent and committed, and the server's statistics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxes/CharacterUI.h"
#include "client/PacketTypeStats.h"
#include "core/CAutoLock.h"
#include "graphics/text/TextObject.h"
#include "tests/client/BoxSceneFixture.h"
#include "ui/widgets/RootBoxUI.h"

namespace {

using testing_support::Hex;
using testing_support::LoginServer;

class CharacterSheetScene : public testing_support::BoxSceneFixture {
 protected:
  // What a label of the sheet reads, under the UI lock.
  std::string Text(StaticTextUI* (*label)(CharacterUI&)) {
    return Query([label]() -> std::string {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      const StaticTextUI* shown = label(*CharacterUI::GetInstance());
      return shown->GetTextObject() ? shown->GetTextObject()->GetText() : std::string();
    });
  }
  // How many statistics packets (43) the client handled.
  static uint32_t StatisticsArrived() {
    return PacketTypeStats.PacketCount(PacketStatistics::SlotOf(43));
  }
  static StaticTextUI* Points(CharacterUI& sheet) { return sheet.PointsLabel(); }
  // The first row shows attribute 1.
  static StaticTextUI* FirstValue(CharacterUI& sheet) { return sheet.ValueLabel(0); }
};

TEST_F(CharacterSheetScene, ToggleShowsTheSheetAndACommittedPointComesBackFromTheServer) {
  WelcomePagePending = 0;  // it would cover the boxes
  EnterTheWorld();
  const CharacterRecord start = *characters_.Find(LoginServer::kAccount);
  ASSERT_EQ(start.points, 3);
  const std::string base = std::to_string(start.attributes[0]);

  // Toggle: 43 and 39, and the sheet filled from the answers.
  size_t mark = ReceivedCount();
  Act([] { CharacterUI::GetInstance()->Toggle(); });
  ASSERT_TRUE(UntilReceived(43, mark));
  ASSERT_TRUE(UntilReceived(39, mark));
  ASSERT_TRUE(Until([&] { return Text(&Points) == "3" && Text(&FirstValue) == base; }));

  // "+" on attribute 1 and the commit: 58; the points are spent at once and
  // the server's 43 agrees.
  ClickAt(MiddleOf([] { return CharacterUI::GetInstance()->UpButton(0); }));
  EXPECT_EQ(Text(&Points), "2");
  mark = ReceivedCount();
  const uint32_t statistics = StatisticsArrived();
  ClickAt(MiddleOf([] { return CharacterUI::GetInstance()->CommitButton(); }));
  ASSERT_TRUE(UntilReceived(58, mark));
  EXPECT_EQ(Received(58, mark), std::vector<Bytes>{Hex("00 3A 01 00 00 00 00 00 00")});
  ASSERT_TRUE(Until([&] { return StatisticsArrived() > statistics; }));
  ASSERT_TRUE(Until([&] { return Text(&Points) == "2"; }));
  EXPECT_EQ(Text(&FirstValue), std::to_string(start.attributes[0] + 1));
  EXPECT_EQ(characters_.Find(LoginServer::kAccount)->points, 2);
  CloseTheClient();
}

}  // namespace
