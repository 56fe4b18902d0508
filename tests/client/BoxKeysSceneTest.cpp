// The Ctrl keys of the widget tree's boxes in the whole client, headless
// under the manual clock, in the world of the stand-in server's game
// in-process: each box opened by its key through the window, closed by the
// same key and by Escape, with the requests its opening sends; and Ctrl+C,
// which makes the mouse take every figure as one to attack.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "boxes/CharacterUI.h"
#include "boxes/ChatterUI.h"
#include "boxes/GroupPlayUI.h"
#include "boxes/InventoryUI.h"
#include "core/CAutoLock.h"
#include "tests/client/BoxSceneFixture.h"
#include "ui/BoxIds.h"
#include "ui/widgets/RootBoxUI.h"
#include "world/HitGrid.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace {

// The resident the demo places three tiles north of the start.
constexpr int32_t kAldo = 0x00010003;
// The class of a figure the mouse attacks.
constexpr int32_t kAttackClass = 2;

class BoxKeysScene : public testing_support::BoxSceneFixture {
 protected:
  bool Shown(GameUI* (*box)()) {
    return Query([box] {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      return box()->IsVisible();
    });
  }
  // The class the mouse finds under the view cell that shows the object.
  std::optional<int32_t> ClassUnder(int32_t id) {
    EXPECT_TRUE(FrameAfter());
    return Query([id]() -> std::optional<int32_t> {
      const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
      for (int32_t row = 0; row < IdGrid.Height(); ++row)
        for (int32_t column = 0; column < IdGrid.Width(); ++column)
          if (IdGrid.Get(column, row) == id) return ClassGrid.Get(column, row);
      return std::nullopt;
    });
  }

  int32_t OwnHighlight() {
    return Query([] {
      const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
      return int32_t(TheVisualObjectList.Own.playerObject.highlight);
    });
  }

  static GameUI* Inventory() { return InventoryUI::GetInstance(); }
  static GameUI* Sheet() { return CharacterUI::GetInstance(); }
  static GameUI* Chat() { return ChatterUI::GetInstance(); }
  static GameUI* Group() { return GroupPlayUI::GetInstance(); }
};

TEST_F(BoxKeysScene, EachBoxOpensByItsKeyAndClosesByItAndByEscape) {
  TheGameFlow().WelcomePagePending = 0;  // it would cover the boxes
  EnterTheWorld();
  const struct {
    char letter;
    GameUI* (*box)();
    std::vector<uint16_t> asks;  // what each opening sends
  } boxes[] = {
      {'E', &Inventory, {43, 19}},
      {'A', &Sheet, {43, 39}},
      {'T', &Chat, {75}},
      {'G', &Group, {}},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.letter);
    for (const bool byEscape : {false, true}) {
      const size_t mark = ReceivedCount();
      PressCtrl(b.letter);
      ASSERT_TRUE(Until([&] { return Shown(b.box); }));
      for (const uint16_t type : b.asks) ASSERT_TRUE(UntilReceived(type, mark)) << type;
      if (byEscape) {
        PressEscape();
      } else {
        PressCtrl(b.letter);
      }
      EXPECT_TRUE(Until([&] { return !Shown(b.box); }));
      // Escape was the box's: the options box did not open behind it.
      EXPECT_FALSE(Query([] { return BoxManager::IsBoxOpen(BoxIdOptions) != 0; }));
    }
    // The server's statistics (43) opened the statistics sheet behind the
    // box; Escape now closes that one.
    if (Query([] { return BoxManager::IsBoxOpen(BoxIdLargeStat) != 0; })) {
      PressEscape();
      ASSERT_TRUE(UntilBoxOpen(BoxIdLargeStat, false));
    }
  }
  // With nothing left to close, Escape opens the options.
  PressEscape();
  EXPECT_TRUE(UntilBoxOpen(BoxIdOptions));
  CloseTheClient();
}

TEST_F(BoxKeysScene, CtrlCMakesTheMouseTakeEveryFigureForAnAttackAndBack) {
  TheGameFlow().WelcomePagePending = 0;
  EnterTheWorld();
  const std::optional<int32_t> before = ClassUnder(kAldo);
  ASSERT_TRUE(before) << "Aldo is not in view";
  ASSERT_NE(*before, kAttackClass) << "Aldo is no creature to attack";
  PressCtrl('C');
  EXPECT_EQ(ClassUnder(kAldo), kAttackClass);
  EXPECT_EQ(OwnHighlight(), kAttackClass);
  PressCtrl('C');
  EXPECT_EQ(ClassUnder(kAldo), before);
  EXPECT_EQ(OwnHighlight(), 0);
  CloseTheClient();
}

}  // namespace
