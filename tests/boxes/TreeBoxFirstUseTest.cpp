// The boxes of the widget tree are built once, whichever thread asks first,
// while another thread that holds the UI lock asks for them too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "boxes/CharacterUI.h"
#include "boxes/ChatterUI.h"
#include "boxes/GroupPlayUI.h"
#include "boxes/InventoryUI.h"
#include "core/CAutoLock.h"
#include "graphics/SpritePack.h"
#include "tests/boxes/PlayerBoxesFixture.h"
#include "tools/DemoArt.h"
#include "tools/DemoChatArt.h"
#include "tools/DemoGroupArt.h"
#include "tools/DemoInventoryArt.h"
#include "tools/DemoSheetArt.h"
#include "tools/SpritePackWriter.h"
#include "ui/widgets/RootBoxUI.h"

namespace {

using namespace std::chrono_literals;

// The player's boxes with the art of all four.
class TreeBoxes : public testing_support::PlayerBoxes {
 protected:
  void SetUp() override {
    PlayerBoxes::SetUp();
    SpritePackWriter pack;
    tools::AddDemoChatArt(pack);
    tools::AddDemoSheetArt(pack);
    tools::AddDemoGroupArt(pack);
    tools::AddDemoInventoryArt(pack);
    tools::AddDemoLightBox(pack);
    ASSERT_TRUE(pack.Write(SpritePack::kFileNames[0]));
    TheSpritePack.Reset();
  }
  void TearDown() override {
    InventoryUI::DestroyInstance();
    PlayerBoxes::TearDown();
  }
};

// The first call for a box (a key's Toggle on the main thread) while a
// packet's case holds the UI lock and then asks for the box as well: one
// box for both, and neither waits for the other.
TEST_F(TreeBoxes, AFirstCallWhileAHolderOfTheUILockAsksTooBuildsOneBoxForBoth) {
  struct Case {
    const char* name;
    GameUI* (*get)();
    void (*destroy)();
  };
  const Case cases[] = {
      {"the sheet", []() -> GameUI* { return CharacterUI::GetInstance(); },
       &CharacterUI::DestroyInstance},
      {"the group box", []() -> GameUI* { return GroupPlayUI::GetInstance(); },
       &GroupPlayUI::DestroyInstance},
      {"the chat box", []() -> GameUI* { return ChatterUI::GetInstance(); },
       &ChatterUI::DestroyInstance},
      {"the inventory box", []() -> GameUI* { return InventoryUI::GetInstance(); },
       &InventoryUI::DestroyInstance},
  };
  for (const Case& c : cases) {
    c.destroy();
    std::promise<void> locked;
    std::future<GameUI*> holder = std::async(std::launch::async, [&] {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      locked.set_value();
      std::this_thread::sleep_for(50ms);  // the other's first call is under way
      return c.get();
    });
    locked.get_future().wait();
    std::future<GameUI*> first = std::async(std::launch::async, c.get);
    if (holder.wait_for(10s) != std::future_status::ready ||
        first.wait_for(10s) != std::future_status::ready) {
      ADD_FAILURE() << c.name << ": the two calls wait for each other";
      std::abort();  // the waiting threads cannot be joined
    }
    GameUI* const box = holder.get();
    EXPECT_NE(box, nullptr) << c.name;
    EXPECT_EQ(first.get(), box) << c.name;
  }
}

}  // namespace
