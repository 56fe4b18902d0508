/*
 * Checks what the object list does when something happens to an object: attacks, hits, worn items,
 * speech, type changes, sounds and name requests. The tests add objects, call the list, and then
 * read the objects, their move queues and the sound table. ExpireTexts ends whatever lasts for a
 * time, be it a text, an overlay, a timed sound or an unused drawing, so those tests move the
 * clock and call it at the limit and again 1 ms past it. Random picks are predicted with a second
 * TileRandom on the same seed.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/TraceLog.h"
#include "tests/world/LinkedServer.h"
#include "tests/world/ObjectListFixture.h"
#include "world/ObjectCatalogue.h"

namespace {

using testing_support::FixedFrameDrawing;
using testing_support::kPlayerId;
using testing_support::kPlayerX;
using testing_support::kPlayerY;

class ActionsTest : public testing_support::ObjectListFixture {
 protected:
  // Reads the step at the head of the queue, so an older step has to be cleared first or it is the
  // one reported. An empty queue and a step without a sound both give an empty string.
  std::string FirstSound(int32_t id) {
    const MoveStep* step = Find(id)->moveQueue.Front();
    return step && step->sound1 ? step->sound1->Name() : "";
  }
  // The clock only moves forward from the fixture's 5000 ms: the sound
  // threads wait on it.
  void At(uint32_t ms) { clock_->Set(ms + 10000); }
};

TEST_F(ActionsTest, AnAttackTakesTheTargetsHitSoundAndMakesAnEnemyOfThePlayersAttacker) {
  StartSounds({{98, "Male Hit 1"},
               {99, "Male Hit 2"},
               {53, "Female Hit 1"},
               {54, "Female Hit 2"},
               {33, "Goblin Dying"},
               {34, "Goblin Hit"}});
  Add(1, 10001, 1, 0);
  Add(2, 10001, 2, 0);
  // Slot 3 holds the dying sound and slots 4 and 5 the hit sound, so a draw of 0 is told apart
  // from the others, while 1 and 2 sound alike.
  Find(2)->sounds[3].Duplicate(GameSoundTable[33]);
  Find(2)->sounds[4].Duplicate(GameSoundTable[34]);
  Find(2)->sounds[5].Duplicate(GameSoundTable[34]);

  // The same seed picks the same sounds: the first draw % 3 decides.
  list_.random.Seed(7);
  const uint32_t first = TileRandom(7).Next() % 3;
  list_.QueueAction(1, 2, 0, true, 40);
  // Each Duplicate puts "Copy of " before the name: once from the table into the slot, and once
  // from the slot into the step. The player's sounds further down carry it once, as they come
  // straight from the table.
  EXPECT_EQ(FirstSound(1),
            first == 0 ? "Copy of Copy of Goblin Dying" : "Copy of Copy of Goblin Hit");
  EXPECT_EQ(Find(2)->health, 40);
  // Attacking another object leaves the attacker's class at 1; the attacks on the player below
  // turn it into 3 and set the highlight.
  EXPECT_EQ(Find(1)->objectClass, 1);
  const MoveStep& step = *Find(1)->moveQueue.Front();
  EXPECT_EQ((std::array<int32_t, 3>{step.kind, step.facing, step.noFirstSound}),
            (std::array<int32_t, 3>{MoveStep::kActionOnTarget, 6, 0}));

  for (uint16_t body : {uint16_t(10011), uint16_t(10012)}) {
    list_.Own.playerObject.type = body;
    for (uint32_t seed = 0; seed < 6; ++seed) {
      // Without this the front step would still be the one from the previous round.
      Find(1)->moveQueue.Clear();
      list_.random.Seed(seed);
      // A remainder of 0 takes the first of the two sounds, and 1 or 2 takes the second.
      const bool one = TileRandom(seed).Next() % 3 == 0;
      list_.QueueAction(1, kPlayerId, 0, false, 0);
      const std::string expected = body == 10011 ? (one ? "Male Hit 1" : "Male Hit 2")
                                                 : (one ? "Female Hit 1" : "Female Hit 2");
      EXPECT_EQ(FirstSound(1), "Copy of " + expected) << body << " seed " << seed;
      EXPECT_EQ(Find(1)->moveQueue.Front()->noFirstSound, 1);
    }
  }
  EXPECT_EQ(Find(1)->objectClass, 3);
  EXPECT_EQ(Find(1)->highlight, 2);
  EXPECT_EQ(IdGrid.Get(11 + 1, 16), 0);  // rasterized again: its footprint has no rows

  list_.QueueAction(404, 2, 0, true, 0);  // no attacker: nothing queued anywhere
  EXPECT_EQ(Find(2)->moveQueue.Count(), 0u);
  // A target of 0 gives a plain kAction step instead of kActionOnTarget.
  list_.QueueAction(2, 0, 0, true, 0);
  EXPECT_EQ(Find(2)->moveQueue.Front()->kind, MoveStep::kAction);
}

TEST_F(ActionsTest, TheThirdHitPutsAHitEffectOnThePlayersTileOwnedByTheObject) {
  Preload(ObjectCatalogue::DrawingNumberOf(30022));
  Add(5, 10001, 3, 2);
  EXPECT_FALSE(list_.CountHit(5, false));
  EXPECT_FALSE(list_.CountHit(5, false));
  EXPECT_TRUE(list_.CountHit(5, true));
  EXPECT_FALSE(list_.CountHit(404, true));
  // Read after the call with true, so the effect found under this id comes from the call with
  // false that follows, even though that one returns false. Effect ids count down, hence effectId
  // - 1 afterwards.
  const int32_t effectId = EffectIdCounter;
  EXPECT_FALSE(list_.CountHit(5, false));
  const VisualObject* effect = Find(effectId);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->type, 30022);
  EXPECT_EQ((std::array<int32_t, 3>{effect->viewX, effect->viewY, effect->ownerId}),
            (std::array<int32_t, 3>{0, 0, 5}));
  EXPECT_EQ(EffectIdCounter, effectId - 1);
  ASSERT_NE(Find(5), nullptr);
  // The object that owns the effect is marked for removal and counts the effect as a dependant.
  EXPECT_EQ(Find(5)->removeWhenDone, 1);
  EXPECT_EQ(Find(5)->dependants, 1);
  // The counter is global, so a fixed value here keeps later ids from depending on how many
  // effects this test made.
  EffectIdCounter = -10000;
}

TEST_F(ActionsTest, WornItemsSetTheAppearanceBytesInTheirOrder) {
  struct Case {
    size_t slot;  // p1 is 0
    uint16_t item;
    std::vector<std::pair<size_t, uint8_t>> bytes;
  };
  const std::vector<Case> cases = {
      {7, 287, {{12, 11}, {14, 11}}},
      {5, 4, {{8, 7}}},
      {5, 296, {{8, 15}}},
      {3, 267, {{5, 2}, {11, 2}}},
      {3, 281, {{11, 7}}},
      {2, 263, {{6, 2}, {0, 2}}},
      {4, 284, {{3, 9}, {16, 9}}},
      {1, 288, {{2, 10}, {10, 10}}},
      {6, 282, {{9, 3}}},
      {0, 8, {{4, 1}, {7, 1}, {1, 1}, {13, 1}}},
      {0, 262, {{4, 2}}},
      {0, 9, {}},
      {6, 287, {}},  // an item in another slot's list
  };
  // One slot is filled per case and the whole array is compared, so a byte written beyond the
  // listed ones fails too.
  for (const Case& c : cases) {
    std::array<uint16_t, 8> items{};
    items[c.slot] = c.item;
    std::array<uint8_t, 32> got{};
    VisualObjectList::FillAppearance(got, items);
    std::array<uint8_t, 32> expected{};
    for (const auto& [byte, value] : c.bytes) expected[byte] = value;
    EXPECT_EQ(got, expected) << "p" << c.slot + 1 << " = " << c.item;
  }
  // p1's robe overrides the legs of p5 and the boots of p2.
  std::array<uint8_t, 32> got{};
  // In the table above, p5 writes byte 3 and p2 writes bytes 2 and 10. Here these hold 5, the same
  // value the robe 278 gives to bytes 4, 1 and 7.
  VisualObjectList::FillAppearance(got, {278, 213, 0, 0, 187, 0, 0, 0});
  EXPECT_EQ((std::array<uint8_t, 6>{got[4], got[1], got[7], got[3], got[2], got[10]}),
            (std::array<uint8_t, 6>{5, 5, 5, 5, 5, 5}));

  // Without the paper doll loaded the bytes and the flag are set, and the
  // doll dresses it when it loads.
  Add(3, 10001);
  // A leftover value that must be gone after the call, because the bytes are built anew and not
  // merged with the old ones.
  Find(3)->appearance[20] = 9;
  list_.SetObjectEquipment(3, {8, 0, 0, 0, 0, 0, 0, 287});
  EXPECT_EQ(Find(3)->dressed, 1);
  EXPECT_EQ(Find(3)->appearance[20], 0);
  EXPECT_EQ(Find(3)->appearance[13], 1);
  EXPECT_EQ(Find(3)->appearance[14], 11);
  // With drawing 71 loaded, the next call dresses the doll itself and leaves the dressed flag at
  // 0.
  FixedFrameDrawing& doll = Preload(71);
  list_.SetObjectEquipment(kPlayerId, {0, 0, 0, 0, 0, 0, 0, 287});
  EXPECT_EQ(list_.Own.playerObject.appearance[12], 11);
  EXPECT_EQ(list_.Own.playerObject.dressed, 0);
  EXPECT_EQ(doll.dresses, 1);
}

TEST_F(ActionsTest, TextsLabelsAndOverlaysExpireAfterTheirTimes) {
  At(10000);
  list_.Own.playerObject.overheadText = "Me";
  list_.Own.playerObject.textTime = platform::NowMs();
  Add(1, 10001);
  list_.SetObjectText(1, "Hello", 0xFF00FF, 0);
  list_.SetObjectName(1, "Orc");
  EXPECT_EQ(Find(1)->textColor, 0xFF00FFu);
  EXPECT_EQ(Find(1)->moveQueue.Count(), 0u);

  struct Check {
    uint32_t at;
    bool label, playerText, text;
  };
  // Times count from 10000: the label lasts 3500 ms, the player's text 10000 and the object's text
  // 25000, and each is still there at exactly its limit.
  const Check checks[] = {{13500, true, true, true},   {13501, false, true, true},
                          {20000, false, true, true},  {20001, false, false, true},
                          {35000, false, false, true}, {35001, false, false, false}};
  for (const Check& c : checks) {
    At(c.at);
    const bool changed = list_.ExpireTexts();
    EXPECT_EQ(!Find(1)->nameLabel.empty(), c.label) << c.at;
    EXPECT_EQ(!list_.Own.playerObject.overheadText.empty(), c.playerText) << c.at;
    EXPECT_EQ(!Find(1)->overheadText.empty(), c.text) << c.at;
    // The player's own text goes at 20001, but that is not reported as a change.
    EXPECT_EQ(changed, c.at == 13501 || c.at == 35001) << c.at;
  }
  EXPECT_EQ(Find(1)->name, "Orc");
}

TEST_F(ActionsTest, AnOverlayTakesItsTypeAfterHalfASecondAndGoesAfterFive) {
  StartSounds({{40, "Goblin Dying"}});
  At(1000);
  Add(1, 10001);
  VisualObject& obj = *Find(1);
  obj.sounds[7].Duplicate(GameSoundTable[40]);
  obj.sounds[8].Duplicate(GameSoundTable[40]);
  // Given values other than 0 so that the clearing at the type change can be seen.
  obj.hitTop = 3;
  obj.offsetX = 16;
  list_.SetObjectType(1, 15001);
  At(1500);
  list_.ExpireTexts();
  EXPECT_EQ(obj.type, 10001);
  At(1501);
  list_.ExpireTexts();
  EXPECT_EQ(obj.type, 15001);
  EXPECT_EQ(obj.overlayActive, 0);
  EXPECT_EQ(
      (std::array<int32_t, 5>{obj.hitTop, obj.hitLeft, obj.hitBottom, obj.hitRight, obj.offsetX}),
      (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
  EXPECT_TRUE(obj.sounds[7].IsPlaying() || obj.sounds[8].IsPlaying());
  EXPECT_EQ(obj.removeWhenDone, 0);
  // The five seconds run from SetObjectType at 1000, not from the switch of type at 1501.
  At(6000);
  list_.ExpireTexts();
  EXPECT_EQ(obj.removeWhenDone, 0);
  At(6001);
  list_.ExpireTexts();
  EXPECT_EQ(obj.removeWhenDone, 1);
}

TEST_F(ActionsTest, ATimedSoundPlaysAfter150MsAndGoesAfter2500) {
  StartSounds({{4, "Whooshh 1"}, {11, "Whooshh 2"}, {12, "Whooshh 3"}, {34, "Goblin Hit"}});
  At(2000);
  Add(1, 10001);
  // The same hit sound fills the three slots, so the random pick among them does not affect the
  // test.
  for (size_t s : {3u, 4u, 5u}) Find(1)->sounds[s].Duplicate(GameSoundTable[34]);
  list_.AddSwingEffect(1, 30);
  EXPECT_EQ(Find(1)->health, 30);
  // The swing is heard at once as one of three sounds, while the hit sound waits in timedSounds.
  EXPECT_TRUE(GameSoundTable[4].IsPlaying() || GameSoundTable[11].IsPlaying() ||
              GameSoundTable[12].IsPlaying());
  ASSERT_EQ(list_.timedSounds.Count, 1);
  list_.timedSounds.First();
  // Refers to the entry inside the list, so it must not be read after the last ExpireTexts, which
  // removes that entry.
  TimedSound& timed = *list_.timedSounds.Current();
  At(2150);
  list_.ExpireTexts();
  EXPECT_EQ(timed.played, 0);
  At(2151);
  list_.ExpireTexts();
  EXPECT_EQ(timed.played, 1);
  EXPECT_TRUE(timed.sound.IsPlaying());
  // The 2500 ms also count from the swing at 2000, not from the moment the sound was played.
  At(4500);
  list_.ExpireTexts();
  EXPECT_EQ(list_.timedSounds.Count, 1);
  At(4501);
  list_.ExpireTexts();
  EXPECT_EQ(list_.timedSounds.Count, 0);
}

TEST_F(ActionsTest, ADrawingUnusedForAnHourGoesButThePlayersStays) {
  At(100000);
  Preload(3);
  Preload(13);
  // Both drawings are equally old at the end; being the player's drawing is what spares 13.
  list_.Own.playerDrawing = 13;
  At(100000 + 3600000);
  list_.ExpireTexts();
  EXPECT_EQ(list_.drawingTable.drawingLoaded[3], 1);
  At(100000 + 3600001);
  list_.ExpireTexts();
  EXPECT_EQ(list_.drawingTable.drawingLoaded[3], 0);
  EXPECT_EQ(list_.drawingTable.drawings[3], nullptr);
  EXPECT_EQ(list_.drawingTable.drawingLoaded[13], 1);
  EXPECT_NE(list_.drawingTable.drawings[13], nullptr);
}

TEST_F(ActionsTest, ANameIsAskedForAtMostOnceASecondWithTheObjectsOwnTile) {
  testing_support::LinkedServer server;
  ASSERT_TRUE(server.bound && server.connected);
  // A separate list, tied to the linked server's connection, lets the test read back the request
  // it sends.
  VisualObjectList list(tiles_, sprites_, server.connection, gameClock_);
  list.SetViewSize(20, 30);
  At(10000);
  list.AddObject(77, 10001, 500, 600, 0, 0, 0, 100);
  PendingStep.active = 1;  // the view position is off by the pending step
  PendingStep.dx = 1;
  TraceCapture trace;
  list.UpdateObjectText(77);
  At(11000);
  list.UpdateObjectText(77);  // within the second
  // Exactly 1000 ms later still counts as within the second, so the two calls trace one packet.
  EXPECT_EQ(trace.Text(), "* OUT = 35\r\n");
  MVNPacket got;
  ASSERT_TRUE(server.ReceiveAsTimePasses(clock_.clock(), got));
  EXPECT_TRUE(got.Unseal());
  EXPECT_EQ(got.GetType(), 35);
  // After the first six bytes come the id in four bytes and the tile in two bytes for each
  // coordinate, high byte first: 0x4D is 77, 0x01F4 is 500 and 0x0258 is 600. The pending step has
  // not shifted them.
  EXPECT_EQ(std::vector<uint8_t>(got.Data().begin() + 6, got.Data().end()),
            (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x4D, 0x01, 0xF4, 0x02, 0x58}));

  // A known name becomes the label at once and ends the speech.
  list.SetObjectText(77, "Buy my wares", 0xFFFFFF, 0);
  list.SetObjectName(77, "Merchant");
  // Empties the label but keeps the name, which is what lets the next UpdateObjectText bring the
  // label back.
  list.ClearObjectName(77);
  list.objects.First();
  VisualObject& obj = *list.objects.Current();
  EXPECT_TRUE(obj.nameLabel.empty());
  list.UpdateObjectText(77);
  EXPECT_EQ(obj.nameLabel, "Merchant");
  EXPECT_TRUE(obj.overheadText.empty());
  list.ReleaseAll();
}

TEST_F(ActionsTest, PagingPastTheEndOfATextClearsIt) {
  Add(1, 10001);
  list_.SetObjectText(1, "Twelve chars", 0xFFFFFF, 0);
  list_.SetObjectTextOffset(1, 5);
  EXPECT_EQ(Find(1)->textScroll, 5);
  EXPECT_EQ(Find(1)->overheadText, "Twelve chars");
  // The text has 12 characters, so offset 12 is the first one past its end, while 5 merely
  // scrolls.
  list_.SetObjectTextOffset(1, 12);
  EXPECT_EQ(Find(1)->textScroll, 0);
  EXPECT_TRUE(Find(1)->overheadText.empty());
  list_.SetObjectTextOffset(1, 3);  // an empty text counts as the end
  EXPECT_TRUE(Find(1)->overheadText.empty());
}

}  // namespace
