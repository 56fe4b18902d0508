#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "boxes/CharacterUI.h"
#include "boxes/GroupPlayUI.h"
#include "core/ScopedLock.h"
#include "graphics/SpritePack.h"
#include "input/MouseButtons.h"
#include "input/MouseDevice.h"
#include "tests/boxes/ChatFixture.h"
#include "tests/support/GameBoxResets.h"
#include "tests/support/WorldResets.h"
#include "tools/DemoChatArt.h"
#include "tools/DemoGroupArt.h"
#include "tools/DemoSheetArt.h"
#include "tools/SpritePackWriter.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/SkillRecord.h"
#include "world/VisualObjectList.h"

namespace testing_support {

// The character sheet and the group box beside the chat box (whose ignore
// set the group box asks), with the demo art of all three, the player
// 0x1234 at (100, 200), empty view grids and the mouse's buttons up.
class PlayerBoxes : public ChatBox {
 protected:
  static constexpr int32_t kOwnId = 0x1234;

  void SetUp() override {
    // Before the chat box names the player's account.
    ResetPlayerForTest();
    ResetViewStateForTest();
    ChatBox::SetUp();
    SpritePackWriter pack;
    tools::AddDemoChatArt(pack);
    tools::AddDemoSheetArt(pack);
    tools::AddDemoGroupArt(pack);
    ASSERT_TRUE(pack.Write(SpritePack::kFileNames[0]));
    TheSpritePack.Reset();
    ThePlayer.id = kOwnId;
    ThePlayer.x = 100;
    ThePlayer.y = 200;
    TheMouseButtons.Reset();
    Round(false, 0, 0);
  }
  void TearDown() override {
    ResetGameBoxesForTest();
    TheMouseButtons.Reset();
    ResetWorldListForTest();
    ResetViewStateForTest();
    ResetPlayerForTest();
    ChatBox::TearDown();
  }

  struct Skill {
    const char* name;
    uint16_t id;
    uint32_t value;
    uint8_t useKind;
  };
  // The player's skill list replaced, as packet 39 replaces it: the old
  // records are freed.
  static void SetSkills(const std::vector<Skill>& skills) {
    CursorList<SkillRecord>& list = ThePlayer.skills;
    ScopedLock<CursorList<SkillRecord>> guard(list);
    list.First();
    while (list.Current()) list.DeleteCurrent();
    for (const Skill& s : skills) {
      auto* record = new SkillRecord;
      record->name = s.name;
      record->skillId = s.id;
      record->value = s.value;
      record->useKind = s.useKind;
      list.AddTail(record);
    }
  }

  // An object of the world list at (dx, dy) from the player.
  static void AddObject(int32_t id, int32_t dx, int32_t dy) {
    TheVisualObjectList.Lock(0);
    TheVisualObjectList.AddObject(id, 10, ThePlayer.x + dx, ThePlayer.y + dy, 0, 0, 0, 100);
    TheVisualObjectList.Unlock(0);
  }

  // A double click through the root, after the last click's time.
  void DoubleClick(int x, int y) {
    clock_->Advance(300);
    Root().LeftMouseDown(x, y);
    Root().LeftMouseUp(x, y);
    clock_->Advance(50);
    Root().LeftMouseDown(x, y);
    Root().LeftMouseUp(x, y);
  }

  // One round of the mouse thread at the time now, the left button down or up.
  static void Round(bool down, int32_t x, int32_t y) {
    const uint8_t bytes[MouseButtons::kButtons] = {uint8_t(down ? 0x80 : 0), 0, 0, 0};
    TheMouseButtons.Recognise(bytes, x, y, platform::NowMs());
  }
  // A left click on the game view as the mouse thread sees it, then the
  // game-view mouse's reading of the buttons, which runs an armed aiming
  // click: the left button's state.
  MouseButtonState ViewClick(int32_t x, int32_t y) {
    MouseDevice::SetPosition(x, y);
    clock_->Advance(280);
    Round(true, x, y);
    clock_->Advance(20);
    Round(false, x, y);
    int32_t mx = 0, my = 0;
    MouseButtonState states[MouseButtons::kButtons];
    MouseDevice::GetButtonStates(mx, my, states);
    return states[0];
  }

  // The payloads sent since the last call, as spaced hexadecimal ("00 3A 01").
  std::vector<std::string> TakeSentHex() {
    std::vector<std::string> out;
    for (const std::string& bytes : SentBytes()) {
      std::string hex;
      for (unsigned char c : bytes) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        if (!hex.empty()) hex += ' ';
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
      }
      out.push_back(hex);
    }
    ClearSent();
    return out;
  }

  void Draw() {
    BackSurface->ColorFill(nullptr, 0);
    Root().Draw(nullptr);
  }
};

}  // namespace testing_support
