/*
 * Checks how BoxManager opens, removes, draws and finds boxes, and in which order its locks may be
 * taken. FindBox hands a box back locked, and the caller must unlock it before asking the manager
 * for anything else; the UI lock has to be taken before both. Breaches of that order are collected
 * in Violations, which the tests compare and clear step by step. The last test runs drawing
 * against finding, removing and opening on two threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "audio/GameSoundTable.h"
#include "audio/SoundManager.h"
#include "core/CAutoLock.h"
#include "core/ClientConfig.h"
#include "graphics/packs/SoundPack.h"
#include "tests/audio/SoundBufferProbe.h"
#include "tests/support/CloseAllBoxes.h"
#include "tests/support/Eventually.h"
#include "tests/support/Sanitizers.h"
#include "tests/ui/BoxManagerFixture.h"
#include "tools/SoundPackWriter.h"
#include "tools/SoundSynth.h"
#include "ui/BoxManager.h"
#include "ui/widgets/RootBoxUI.h"

namespace {

using namespace testing_support;

// "Open Box" in the sound pack, loaded as start-up loads it, on the headless device.
class OpenBoxTest : public BoxManagerTest {
 protected:
  // The order matters: a pack loaded earlier is dropped, the new one written and the sound manager
  // started before the sound is loaded.
  OpenBoxTest() {
    TheSoundPack.Unload();
    EXPECT_TRUE(tools::WriteSoundPack(
        {{"Open Box", 22050, 16, tools::GenerateTone({22050, 16, 1}, 880, 500)}}));
    manager_.Init(nullptr, 44100, 16, 2);
    OpenBoxSound.Load("Open Box", SoundBuffer::kModeStatic);
  }
  // The boxes go first because each holds its own copy of the sound. manager_ is a member, so it
  // is still alive while this body runs. The configuration is reset because the test changes the
  // sound volume.
  ~OpenBoxTest() override {
    testing_support::CloseAllBoxes();
    OpenBoxSound.Release(true);
    TheClientConfig.ResetForTest();
  }
  SoundManager manager_;
};

TEST_F(OpenBoxTest, AnOpenedBoxIsInFrontAndActiveAndPlaysItsSoundAtTheEffectsVolume) {
  ASSERT_TRUE(OpenBoxSound.IsLoaded());
  RecordingBox* back = Open(1, {10, 10, 100, 100});
  // Set between the two openings, so the volume checked below has to be read when a box opens.
  TheClientConfig.SoundVolume = 7;
  RecordingBox* front = Open(2, {50, 50, 150, 150});
  EXPECT_EQ(Order(), (std::vector<int>{2, 1}));
  EXPECT_EQ(BoxManager::GetActive(), front);
  EXPECT_EQ(front->GetOpenSound().Name(), "Copy of Open Box");
  EXPECT_EQ(StatusOf(front->GetOpenSound()), platform::kAudioStatusPlaying);
  EXPECT_EQ(VolumeOf(front->GetOpenSound()), SoundObject::VolumeOfLevel(7));
  EXPECT_EQ(instant_.Sleeps(), (std::vector<uint32_t>{10, 10}));  // one pause a box
  const LightRequest applied{1, 0, 0, 100};
  EXPECT_EQ(LightRequests(), (std::vector<LightRequest>{applied, applied}));

  // At level 0 the opening sound is not started at all, rather than played silently.
  TheClientConfig.SoundVolume = 0;
  RecordingBox* silent = Open(3, {60, 60, 160, 160});
  EXPECT_EQ(StatusOf(silent->GetOpenSound()), 0u);
  (void)back;
}

TEST_F(BoxManagerTest, RemoveBoxSendsTheClosingEventFirstAndDeletesOnlyWhenAsked) {
  RecordingBox* one = Open(1, {10, 10, 100, 100});
  RecordingBox* two = Open(2, {20, 20, 110, 110});
  RecordingBox* three = Open(3, {30, 30, 120, 120});
  two->Hide();
  BoxLog().clear();
  // Drops the requests made by the three openings, so that the count at the end covers just the
  // calls to RemoveBox.
  ForgetLightRequests();

  // With 0 as the second argument the box leaves the list and gets its closing event, but the
  // caller still owns it and has to delete it. Box 2 is now in front but hidden, so box 1 becomes
  // active.
  BoxManager::RemoveBox(three, 0);  // kept by the caller
  EXPECT_EQ(NamesOf(BoxEventClosing), std::vector<int>{3});
  EXPECT_EQ(NamesOf(BoxEntry::kDeleted), std::vector<int>{});
  EXPECT_EQ(Order(), (std::vector<int>{2, 1}));
  EXPECT_EQ(BoxManager::GetActive(), one);  // the first visible one
  delete three;

  BoxLog().clear();
  BoxManager::RemoveBox(one, 1);
  ASSERT_EQ(BoxLog().size(), 2u);
  EXPECT_EQ(BoxLog()[0].type, uint32_t{BoxEventClosing});
  EXPECT_FALSE(BoxLog()[0].hasPoint);
  EXPECT_EQ(BoxLog()[1].type, BoxEntry::kDeleted);
  EXPECT_EQ(BoxManager::GetActive(), two);  // none visible: the last box

  BoxManager::RemoveBox(two, 1);
  EXPECT_EQ(BoxManager::GetActive(), nullptr);
  EXPECT_EQ(Order(), std::vector<int>{});
  BoxManager::RemoveBox(nullptr, 1);
  EXPECT_EQ(BoxManager::GetActive(), nullptr);
  const LightRequest applied{1, 0, 0, 100};
  EXPECT_EQ(LightRequests(), std::vector<LightRequest>(4, applied));  // one a call, null too
}

// Box 3 is active, so it is drawn after box 4, and hidden box 2 is left out: 1, 4, 3. The drawing
// word each box records is 1 for the active box and 0 for the others.
TEST_F(BoxManagerTest, DrawAllDrawsTheVisibleBoxesBackToFrontAndTheActiveBoxLast) {
  Open(1, {10, 10, 100, 100});
  RecordingBox* hidden = Open(2, {20, 20, 110, 110});
  RecordingBox* active = Open(3, {30, 30, 120, 120});
  Open(4, {40, 40, 130, 130});
  hidden->Hide();
  BoxManager::SetActive(active);
  BoxLog().clear();

  BoxManager::DrawAll();
  ASSERT_EQ(BoxLog().size(), 3u);
  EXPECT_EQ(NamesOf(BoxEntry::kDrawn), (std::vector<int>{1, 4, 3}));
  EXPECT_EQ(BoxLog()[0].drawingWord, 0);
  EXPECT_EQ(BoxLog()[1].drawingWord, 0);
  EXPECT_EQ(BoxLog()[2].drawingWord, 1);
  EXPECT_EQ(BoxManager::IsDrawingActive(), 1);  // until the next pass

  BoxLog().clear();
  BoxManager::DrawAll();
  // The word was still 1 from the previous pass, so the first box shows that a pass resets it
  // before drawing.
  EXPECT_EQ(BoxLog()[0].drawingWord, 0);

  // Hiding the active box does not pass its role on: box 4 is drawn as an ordinary box and the
  // word stays 0.
  active->Hide();
  BoxLog().clear();
  BoxManager::DrawAll();
  EXPECT_EQ(NamesOf(BoxEntry::kDrawn), (std::vector<int>{1, 4}));
  for (const BoxEntry& e : BoxLog()) EXPECT_EQ(e.drawingWord, 0);
  EXPECT_EQ(BoxManager::IsDrawingActive(), 0);
}

// A box whose background sprite is its own, freed with it.
class SpriteBox : public RecordingBox {
 public:
  SpriteBox() : RecordingBox(1, {100, 100, 300, 200}) {
    sprite_.Load("Panel");
    Style().sprite = &sprite_;
    // Leaves the drag unanswered, so that it becomes a window drag showing this sprite.
    answer = 0;
  }

 private:
  SpriteHandle sprite_;
};

// Deleting the box frees the sprite that the drag would go on drawing at the mouse, so RemoveBox
// has to end the drag as well, even when called from another thread. The later drop then finds no
// drag and no box and returns 0.
TEST_F(BoxManagerTest, ABoxRemovedDuringItsWindowDragEndsTheDrag) {
  auto* box = new SpriteBox;
  BoxManager::OpenBox(box);
  EXPECT_EQ(Send(BoxEventDrag, 150, 150), 1);
  ASSERT_TRUE(BoxManager::IsDragging());
  std::thread packets([box] { BoxManager::RemoveBox(box, 1); });
  packets.join();
  EXPECT_FALSE(BoxManager::IsDragging());
  BoxManager::DrawAll();
  EXPECT_EQ(Drawn(), std::set<Pixel>{});  // no freed sprite at the mouse
  EXPECT_EQ(Send(BoxEventDrop, 20, 460), 0);
  EXPECT_EQ(Order(), std::vector<int>{});
}

TEST_F(BoxManagerTest, FindBoxReturnsTheBoxLockedAndIsBoxOpenKnowsTheIds) {
  RecordingBox* box = Open(1, {10, 10, 100, 100}, 9);
  EXPECT_EQ(BoxManager::IsBoxOpen(9), 1);
  EXPECT_EQ(BoxManager::IsBoxOpen(4), 0);
  EXPECT_EQ(BoxManager::FindBox(4), nullptr);
  // The lock now belongs to this thread until the Unlock below. The FindBox above that returned
  // null left nothing to unlock.
  ASSERT_EQ(BoxManager::FindBox(9), box);
  std::atomic<bool> locked{false};
  std::thread other([&] {
    box->Lock();
    locked = true;
    box->Unlock();
  });
  // Gives the other thread time to reach Lock, where it has to wait. The flag is atomic because it
  // is read while that thread is still running.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(locked.load());
  box->Unlock();
  other.join();
  EXPECT_TRUE(locked.load());
}

TEST_F(BoxManagerTest, AskingTheManagerWhileHoldingABoxFailsTheLockOrderCheck) {
  if (testing_support::kUnderThreadSanitizer)
    GTEST_SKIP() << "the thread sanitizer reports the inversion this test makes on purpose";
  RecordingBox* held = Open(1, {10, 10, 100, 100}, 9);
  RecordingBox* other = Open(2, {20, 20, 110, 110});
  ASSERT_EQ(BoxManager::FindBox(9), held);
  // Box 9 is still locked by FindBox, so even removing a different box breaks the order. The
  // breach is recorded and the call goes on.
  BoxManager::RemoveBox(other, 1);
  EXPECT_EQ(Violations(), std::vector<std::string>{"RemoveBox"});
  held->Unlock();
  Violations().clear();
  // A lock taken directly counts just like one from FindBox, and so does a search for an id that
  // no box has.
  held->Lock();
  BoxManager::FindBox(3);
  held->Unlock();
  EXPECT_EQ(Violations(), std::vector<std::string>{"FindBox"});
  Violations().clear();
  BoxManager::RemoveBox(held, 1);  // released first: fine
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

// The UI lock comes before the manager's locks: taken first it may be taken
// again inside them; taken inside a box's drawing (under the manager lock) or
// while holding a found box, the check fails.
TEST_F(BoxManagerTest, TakingTheUiLockUnderTheBoxLocksFailsTheLockOrderCheck) {
  if (testing_support::kUnderThreadSanitizer)
    GTEST_SKIP() << "the thread sanitizer reports the inversion this test makes on purpose";
  // Takes the UI lock while it is being drawn, which is when the manager's lock is already held.
  struct UiLockingBox : RecordingBox {
    using RecordingBox::RecordingBox;
    void Draw() override {
      const CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      RecordingBox::Draw();
    }
  };
  CLock& ui = RootBoxUI::GetInstance()->GetUILock();
  BoxManager::OpenBox(new UiLockingBox(1, {10, 10, 100, 100}, 9));
  {
    // With the UI lock already held by this thread, the one inside Draw only takes it again, so
    // the order is kept.
    const CAutoLock first(ui);
    BoxManager::DrawAll();
  }
  EXPECT_EQ(Violations(), std::vector<std::string>{});

  BoxManager::DrawAll();
  EXPECT_EQ(Violations(), std::vector<std::string>{"UI lock"});
  Violations().clear();

  GameBox* found = BoxManager::FindBox(9);
  ASSERT_TRUE(found);
  { const CAutoLock late(ui); }
  found->Unlock();
  EXPECT_EQ(Violations(), std::vector<std::string>{"UI lock"});
  Violations().clear();
  { const CAutoLock alone(ui); }
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(BoxManagerTest, DrawingWhileAnotherThreadFindsRemovesAndOpensBoxes) {
  Open(1, {10, 10, 100, 100}, 9)->Style().fillColor = 7;
  std::atomic<bool> done{false};
  std::atomic<int> passes{0};
  std::thread drawing([&] {
    while (!done.load()) {
      BoxManager::DrawAll();
      ++passes;
    }
  });
  // The rounds go on until the drawing thread has had its turns among them:
  // back-to-back rounds can keep it from the manager's lock for a while.
  constexpr int kRounds = 10000, kPasses = 50;
  auto round = [] {
    GameBox* box = BoxManager::FindBox(9);
    if (!box) return false;
    // Has to come before RemoveBox, which must not be called with a box locked. The pointer stays
    // good after the unlock because no other thread removes boxes here.
    box->Unlock();
    BoxManager::RemoveBox(box, 1);
    auto* next = new RecordingBox(1, {10, 10, 100, 100}, 9);
    next->Style().fillColor = 7;
    BoxManager::OpenBox(next);
    return true;
  };
  bool found = true;
  for (int i = 0; i < kRounds && found; ++i) found = round();
  // Then on, with pauses between the rounds, until it has drawn enough; the
  // passes are checked below.
  (void)testing_support::Eventually(
      [&] {
        // Once a round fails, found stays false and no further round is run, so the wait ends
        // early instead of using up its time.
        found = found && round();
        return !found || passes.load() >= kPasses;
      },
      60000);
  // Must be set before the join, as the drawing loop ends on nothing else.
  done = true;
  drawing.join();
  EXPECT_TRUE(found) << "box 9 went missing";
  EXPECT_GE(passes.load(), kPasses);
  EXPECT_EQ(Order(), std::vector<int>{1});
}

}  // namespace
