// The game view's quick cast as the game installs it: Ctrl held over a
// creature casts the quick-cast spell at it through the spellbook, one
// pass of the game-view mouse at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "boxes/QuickCastSpell.h"
#include "boxes/SpellbookBox.h"
#include "client/loop/GameMouse.h"
#include "client/loop/GameQuickCast.h"
#include "client/state/GameLoopState.h"
#include "input/MouseButtons.h"
#include "input/MouseDevice.h"
#include "net/BoxListPackets.h"
#include "tests/boxes/GameBoxesFixture.h"
#include "tests/client/GameResets.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

using testing_support::Bytes;
using testing_support::Hex;

constexpr int32_t kOwnId = 0x1234;
constexpr int32_t kCreature = 0x77;
// The creature stands (+2, -1) from the player at (100, 200); the mouse
// points at its view cell ((x + 32) / 32, (y - 8) / 16) = (13, 12).
constexpr int32_t kX = 400;
constexpr int32_t kY = 200;
// Bolt (type 1) at the creature's tile (102, 199).
const Bytes kBoltAtIt = Hex("00 20 00 0E 00 66 00 C7 00 00 00 77");

class GameQuickCastTest : public testing_support::GameBoxesTest {
 protected:
  GameQuickCastTest() {
    testing_support::ResetGameForTest();
    InstallGameQuickCast();
    ThePlayer.id = kOwnId;
    ThePlayer.x = 100;
    ThePlayer.y = 200;
    IdGrid.Set(13, 12, kCreature);
    ClassGrid.Set(13, 12, 2);  // attack
    TheVisualObjectList.Lock(0);
    TheVisualObjectList.AddObject(kCreature, 10, 102, 199, 0, 0, 0, 100);
    TheVisualObjectList.Unlock(0);
    SpellRecord bolt;
    bolt.spellId = 14;
    bolt.targetType = 1;
    QuickCastSpell.Set(bolt);
    instant_.Set(10000);
    Round(false, kX, kY);
    MouseDevice::SetPosition(kX, kY);
    TheWalk().CtrlDownFlag = 1;
  }
  ~GameQuickCastTest() override {
    testing_support::ResetGameForTest();
    QuickCastSpell.Clear();
  }

  // The left button down or up over the creature `afterMs` from now, then
  // one pass of the game-view mouse.
  void Pass(bool down, uint32_t afterMs) {
    instant_.Advance(afterMs);
    Round(down, kX, kY);
    HandleGameMouse();
  }
  // The open spellbooks.
  static std::vector<GameBox*> Books() {
    std::vector<GameBox*> books;
    for (GameBox* box : BoxManager::OpenBoxes())
      if (box->GetLayout()->id == BoxIdSpellbook) books.push_back(box);
    return books;
  }
  static SpellbookBox* Book() {
    const std::vector<GameBox*> books = Books();
    return books.empty() ? nullptr : static_cast<SpellbookBox*>(books.front());
  }
  // The 32s and 24s sent since the last call.
  std::vector<Bytes> CastsAndBlows() {
    std::vector<Bytes> out;
    for (Bytes& p : TakeSent())
      if (p.size() >= 2 && p[0] == 0 && (p[1] == 0x20 || p[1] == 0x18)) out.push_back(p);
    return out;
  }
};

TEST_F(GameQuickCastTest, CtrlOnACreatureCastsAtItOnceEvery250MsAndNeverStrikes) {
  SpellbookBox::OpenSpellList(game_packets::SpellList{1, 40, 60, {{14, 1, 5, "Bolt"}}});
  ASSERT_NE(Book(), nullptr);
  Book()->Hide();

  // The press casts at once at the creature under the mouse.
  Pass(true, 0);
  EXPECT_EQ(CastsAndBlows(), std::vector<Bytes>{kBoltAtIt});
  // Held: again only once more than 250 ms passed since.
  const struct {
    uint32_t afterMs;
    bool casts;
  } held[] = {{100, false}, {150, false}, {1, true}, {250, false}, {1, true}};
  for (const auto& step : held) {
    Pass(true, step.afterMs);
    EXPECT_EQ(CastsAndBlows(), step.casts ? std::vector<Bytes>{kBoltAtIt} : std::vector<Bytes>{});
  }
  // The release, within 250 ms of the last cast, casts nothing.
  Pass(false, 10);
  EXPECT_TRUE(CastsAndBlows().empty());
  EXPECT_EQ(Books().size(), 1u);
  EXPECT_TRUE(Book()->IsHidden());
}

TEST_F(GameQuickCastTest, WithTheBookClosedThePressOpensItHiddenAndTheClickAims) {
  ASSERT_EQ(Book(), nullptr);
  Pass(true, 0);
  ASSERT_NE(Book(), nullptr);
  EXPECT_TRUE(Book()->IsHidden());
  EXPECT_TRUE(CastsAndBlows().empty());
  // The click's release fires the aim at the creature under the mouse.
  Pass(false, 50);
  EXPECT_EQ(CastsAndBlows(), std::vector<Bytes>{kBoltAtIt});
  EXPECT_EQ(Books().size(), 1u);
}

}  // namespace
