// The character sheet in the whole client, headless under the manual clock,
// in the world of the stand-in server's game in-process: shown by Ctrl+A
// through the window, a point spent and committed, and the server's statistics; a skill
// aimed at a unit used on the resident Aldo.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boxes/CharacterUI.h"
#include "core/CAutoLock.h"
#include "graphics/text/TextObject.h"
#include "tests/client/BoxSceneFixture.h"
#include "ui/BoxIds.h"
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
  static StaticTextUI* Points(CharacterUI& sheet) { return sheet.PointsLabel(); }
  // The first row shows attribute 1.
  static StaticTextUI* FirstValue(CharacterUI& sheet) { return sheet.ValueLabel(0); }
  static ListUI* Skills() { return CharacterUI::GetInstance()->SkillList(); }
  bool Shown() {
    return Query([] {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      return CharacterUI::GetInstance()->IsVisible();
    });
  }

  // The resident the demo places three tiles north of the start.
  static constexpr int32_t kAldo = 0x00010003;
};

TEST_F(CharacterSheetScene, CtrlAShowsTheSheetAndACommittedPointComesBackFromTheServer) {
  TheGameFlow().WelcomePagePending = 0;  // it would cover the boxes
  EnterTheWorld();
  const CharacterRecord start = *characters_.Find(LoginServer::kAccount);
  ASSERT_EQ(start.points, 3);
  const std::string base = std::to_string(start.attributes[0]);

  // Ctrl+A: 43 and 39, and the sheet filled from the answers.
  size_t mark = ReceivedCount();
  PressCtrl('A');
  ASSERT_TRUE(Until([&] { return Shown(); }));
  ASSERT_TRUE(UntilReceived(43, mark));
  ASSERT_TRUE(UntilReceived(39, mark));
  ASSERT_TRUE(Until([&] { return Text(&Points) == "3" && Text(&FirstValue) == base; }));

  // "+" on attribute 1 and the commit: 58; the points are spent at once and
  // the server's 43 agrees.
  ClickAt(MiddleOf([] { return CharacterUI::GetInstance()->UpButton(0); }));
  EXPECT_EQ(Text(&Points), "2");
  mark = ReceivedCount();
  const uint32_t statistics = HandledCount(43);
  ClickAt(MiddleOf([] { return CharacterUI::GetInstance()->CommitButton(); }));
  ASSERT_TRUE(UntilReceived(58, mark));
  EXPECT_EQ(Received(58, mark), std::vector<Bytes>{Hex("00 3A 01 00 00 00 00 00 00")});
  ASSERT_TRUE(UntilHandled(43, statistics));
  ASSERT_TRUE(Until([&] { return Text(&Points) == "2"; }));
  EXPECT_EQ(Text(&FirstValue), std::to_string(start.attributes[0] + 1));
  EXPECT_EQ(characters_.Find(LoginServer::kAccount)->points, 2);

  // A double click on "Taming" (used on a unit) hides the sheet and aims;
  // a click on Aldo: 42 with its id and Aldo's.
  ASSERT_EQ(ColumnTexts(&Skills),
            (std::vector<std::string>{" Swimming", " First Aid", " Tracking", " Taming"}));
  const uint16_t taming = Query([] {
    CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
    return static_cast<CharacterUI::SkillUI*>(Skills()->CellAt(0, 3))->GetSkill().id;
  });
  DoubleClickAt(RowOf(&Skills, 3));
  ASSERT_TRUE(Until([&] { return !Shown(); }));
  // The server's 43s opened the statistics box too, and no world object
  // is picked through it: Escape closes it, and the next frames' hit grids
  // hold the objects again.
  PressEscape();
  ASSERT_TRUE(UntilBoxOpen(BoxIdLargeStat, false));
  ASSERT_TRUE(FrameAfter());
  const std::optional<BoxPoint> aldo = WorldObjectPoint(kAldo);
  ASSERT_TRUE(aldo);
  mark = ReceivedCount();
  ClickAt(*aldo);
  ASSERT_TRUE(UntilReceived(42, mark));
  const std::vector<Bytes> used = Received(42, mark);
  ASSERT_EQ(used.size(), 1u);
  ASSERT_EQ(used[0].size(), 12u);
  EXPECT_EQ(Bytes(used[0].begin(), used[0].begin() + 4),
            (Bytes{0x00, 0x2A, uint8_t(taming >> 8), uint8_t(taming)}));
  EXPECT_EQ(Bytes(used[0].begin() + 8, used[0].end()), Hex("00 01 00 03"));
  CloseTheClient();
}

}  // namespace
