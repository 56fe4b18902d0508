// The skill box in use mode in the whole client, headless under the manual
// clock, in the world of the stand-in server's game in-process: Ctrl+K and
// the server's skill list, a skill used at once and one aimed at a tile of
// the map.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boxes/SkillBox.h"
#include "tests/client/BoxSceneFixture.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

using testing_support::Hex;

// The box's Use button, relative to it.
constexpr BoxPoint kUse{332, 73};
// A point of the map clear of the boxes and of the own figure.
constexpr BoxPoint kOnTheMap{400, 300};

class SkillScene : public testing_support::BoxSceneFixture {
 protected:
  struct UseBox {
    bool hidden = false;
    std::vector<std::string> names;
    int32_t rowPitch = 0;
  };
  // The open skill box in use mode, or nothing.
  std::optional<UseBox> OpenUseBox() {
    return Query([]() -> std::optional<UseBox> {
      auto* box = static_cast<SkillBox*>(BoxManager::FindBox(BoxIdSkill));
      if (!box) return std::nullopt;
      std::optional<UseBox> seen;
      if (box->GetMode() == SkillBox::kUse) {
        seen = UseBox{box->IsHidden() != 0, {}, int32_t(box->List().RowHeight()) + 2};
        for (uint32_t row = 0; row < box->List().RowCount(); ++row)
          seen->names.push_back(box->List().GetItem(row, 0)->text);
      }
      box->Unlock();
      return seen;
    });
  }
  // Ctrl+K, answered by the server's list of the player's skills.
  void OpenTheSkills(const std::vector<std::string>& names) {
    const size_t mark = ReceivedCount();
    PressCtrl('K');
    ASSERT_TRUE(UntilReceived(39, mark));
    ASSERT_TRUE(Until([&] {
      const std::optional<UseBox> box = OpenUseBox();
      return box && !box->hidden && box->names == names;
    }));
  }
  // The row of the list chosen, then Use.
  void Use(uint32_t row) {
    const int32_t pitch = OpenUseBox()->rowPitch;
    ClickOnBox(BoxIdSkill, {100, 32 + int32_t(row) * pitch + pitch / 2});
    ClickOnBox(BoxIdSkill, kUse);
  }
  // Where the player stands.
  std::pair<int32_t, int32_t> Own() {
    return Query([] {
      TheVisualObjectList.Lock(0);
      const std::pair<int32_t, int32_t> at{ThePlayer.x, ThePlayer.y};
      TheVisualObjectList.Unlock(0);
      return at;
    });
  }
};

TEST_F(SkillScene, CtrlKListsTheSkillsAndUseSendsASkillAtOnceOrOnTheClickedTile) {
  WelcomePagePending = 0;  // it would cover the boxes
  EnterTheWorld();
  const std::vector<std::string> skills = {"Swimming", "First Aid", "Tracking", "Taming"};
  OpenTheSkills(skills);

  // "First Aid" acts at once: 42 with no tile and no target; the box hides
  // until the next list.
  size_t mark = ReceivedCount();
  Use(1);
  ASSERT_TRUE(UntilReceived(42, mark));
  EXPECT_EQ(Received(42, mark), std::vector<Bytes>{Hex("00 2A 00 02 00 00 00 00 00 00 00 00")});
  EXPECT_TRUE(OpenUseBox()->hidden);
  OpenTheSkills(skills);

  // "Tracking" waits for a click on the map: 42 with that tile.
  mark = ReceivedCount();
  Use(2);
  ASSERT_TRUE(Until([&] { return OpenUseBox()->hidden; }));
  EXPECT_TRUE(Received(42, mark).empty());
  ClickAt(kOnTheMap);
  ASSERT_TRUE(UntilReceived(42, mark));
  // Player::ScreenToTile: 96 / 32 = 3 tiles east, 36 / 16 = 2 south.
  const auto [x, y] = Own();
  const Bytes tile = {0x00,
                      0x2A,
                      0x00,
                      0x03,
                      uint8_t((x + 3) >> 8),
                      uint8_t(x + 3),
                      uint8_t((y + 2) >> 8),
                      uint8_t(y + 2),
                      0x00,
                      0x00,
                      0x00,
                      0x00};
  EXPECT_EQ(Received(42, mark), std::vector<Bytes>{tile});
  CloseTheClient();
}

}  // namespace
