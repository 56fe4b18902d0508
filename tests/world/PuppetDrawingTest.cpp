/*
 * Checks how a puppet is dressed, painted and loaded. Dress turns an object's type and appearance
 * into a part for each layer and a mask of the layers to show, stored in the object's dressArea;
 * the draw calls then paint from that area, so a changed appearance needs a new Dress first.
 * Dressing tests use sprites that accept any name, drawing tests use real packs and read back the
 * order of painting. The loading test runs on a stepped clock against a linked server to time the
 * keep-alives.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/TraceLog.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "platform/process/DebugOutput.h"
#include "platform/time/Clock.h"
#include "tests/world/DrawingFixture.h"
#include "tests/world/LinkedServer.h"
#include "world/PuppetDrawing.h"
#include "world/VisualObject.h"

namespace {

using testing_support::DirectionalNames;
using testing_support::RecordingSprites;

// Answers every name without loading anything: the parts take their counts
// from the load and hold no frames.
class AnyNameSprites : public DrawingSprites {
 public:
  uint32_t Load(SpriteHandle&, const std::string& name, uint32_t) override {
    names.push_back(name);
    // The hook runs after the name is recorded, so it already counts the current load.
    if (onLoad) onLoad();
    return 0;
  }
  std::vector<std::string> names;
  std::function<void()> onLoad;
};

std::unique_ptr<VisualObject> Character(bool male,
                                        std::initializer_list<std::pair<int, uint8_t>> worn = {}) {
  auto obj = std::make_unique<VisualObject>();
  obj->type = male ? 10011 : 10012;
  for (const auto& [layer, value] : worn) obj->appearance[size_t(layer)] = value;
  return obj;
}

TEST(PuppetDressTest, TheAppearanceChoosesEachLayersPartAndWhichLayersShow) {
  AnyNameSprites sprites;
  PuppetDrawing doll(sprites);
  struct Case {
    const char* what;
    std::unique_ptr<VisualObject> obj;
    uint32_t mask;
    std::vector<std::pair<int, int16_t>> parts;  // layer, part
  };
  // Bit n of the mask stands for layer n. 0x80FF shows layers 0 to 7 and 15. Plate arms give
  // 0x80BE, which drops layers 0 and 6; the plate helm gives 0x08FF, which adds layer 11 and hides
  // 15, while the crown keeps both with 0x88FF.
  Case cases[] = {
      {"male, nothing worn",
       Character(true),
       0x80FF,
       {{0, 0}, {1, 3}, {2, 5}, {3, 6}, {4, 12}, {5, 22}, {6, 26}, {7, 29}, {15, 88}}},
      {"male plate arms", Character(true, {{1, 2}, {7, 2}}), 0x80BE, {{1, 4}, {7, 30}}},
      {"female robe arms", Character(false, {{1, 9}}), 0x80FD, {{0, 58}}},
      {"male robe arms", Character(true, {{1, 9}}), 0x80FF, {{1, 3}}},
      {"plate helm", Character(true, {{11, 2}}), 0x08FF, {{11, 23}}},
      {"crown", Character(false, {{11, 6}}), 0x88FF, {{11, 48}, {15, 72}}},
      {"female leather", Character(false, {{4, 1}, {13, 1}}), 0xA0FF, {{4, 73}, {13, 63}}},
      {"weapon and shield", Character(true, {{8, 12}, {9, 3}}), 0x83FF, {{8, 79}, {9, 44}}},
  };
  // Not const, because Dress writes its result into the object that the case owns.
  for (Case& c : cases) {
    doll.Dress(c.obj.get());
    EXPECT_EQ(c.obj->dressArea.layerMask, c.mask) << c.what;
    EXPECT_EQ(c.obj->dressArea.layerCount, 17) << c.what;
    for (const auto& [layer, part] : c.parts)
      EXPECT_EQ(c.obj->dressArea.layerParts[size_t(layer)], part) << c.what << ", layer " << layer;
  }
  // A value outside a layer's row shows the layer with the part it had.
  std::unique_ptr<VisualObject> held = Character(true);
  VisualObject& obj = *held;
  doll.Dress(&obj);
  // The first Dress has already put part 6 in layer 3. The value 200 selects no part, so the
  // second one must leave that 6 in place.
  obj.appearance[3] = 200;
  doll.Dress(&obj);
  EXPECT_TRUE(obj.dressArea.layerMask & (1u << 3));
  EXPECT_EQ(obj.dressArea.layerParts[3], 6);

  EXPECT_EQ(doll.boxWidth, 115);
  EXPECT_EQ(doll.boxHeight, 100);
  EXPECT_EQ(doll.boxX, -50);
  EXPECT_EQ(doll.boxY, -80);
  EXPECT_EQ(doll.kind, 0);
  EXPECT_EQ(doll.walkFrames, 13);
  EXPECT_EQ(doll.attackFrames, 9);
  EXPECT_EQ(*doll.GetCurrentVSF(2, 0, 2), FrameInfo{});
  EXPECT_FALSE(doll.IsExpired(0));
}

TEST(PuppetDressTest, PartsWornForTheFirstTimeLoadThen) {
  AnyNameSprites sprites;
  PuppetDrawing doll(sprites);
  std::unique_ptr<VisualObject> held = Character(true, {{4, 14}});
  VisualObject& obj = *held;
  doll.Dress(&obj);
  EXPECT_EQ(obj.dressArea.layerParts[4], 20);
  EXPECT_EQ(doll.Part(20).name, "PupArmoredRobeTop");
  // The first Dress has loaded the parts worn, so the second must add no names to this count.
  const size_t loads = sprites.names.size();
  doll.Dress(&obj);
  EXPECT_EQ(sprites.names.size(), loads);  // loaded already
}

class PuppetDrawTest : public testing_support::DrawingFixture {
 protected:
  // The frames of the parts a male with a sword and a shield wears.
  void SetUp() override {
    WritePacks([](SpritePackWriter& pack) {
      // Nine parts dress a bare male; 31 and 42 add the weapon and the shield. Each has 13 walking
      // frames and, under the name with an A, 9 attack frames.
      for (int part : {0, 3, 5, 6, 12, 22, 26, 29, 31, 42, 88}) {
        const std::string set = PuppetDrawing::PartName(part);
        AddFrames(pack, DirectionalNames(set, 13));
        AddFrames(pack, DirectionalNames(set + "A", 9));
      }
    });
  }
  std::vector<std::string> Sets() const {
    std::vector<std::string> sets;
    for (const RecordingSprites::Drawn& d : sprites_.drawn) sets.push_back(d.name);
    return sets;
  }
};

TEST_F(PuppetDrawTest, LayersPaintBackToFrontInTheOrderOfFacingAndFrame) {
  PuppetDrawing doll(sprites_);
  std::unique_ptr<VisualObject> held = Character(true, {{8, 1}, {9, 1}});
  VisualObject& obj = *held;
  doll.Dress(&obj);
  const DrawingCanvas on;

  // Facing 2, attack frame 6: the shield first, under everything.
  doll.DrawAttack(2, 6, 100, 200, on, &obj);
  std::vector<std::string> drawn = Sets();
  ASSERT_EQ(drawn.size(), 11u);
  // The name carries facing and frame: facing 2 is 000 and facing 8 is 180, while the letter
  // counts frames from a, so frame 6 is g and frame 12 is m.
  EXPECT_EQ(drawn.front(), "PupRomanShieldA000-g");
  EXPECT_EQ(drawn.back(), "PupNormalHairA000-g");
  // Frame 2: the shield last.
  sprites_.drawn.clear();
  doll.DrawAttack(2, 2, 100, 200, on, &obj);
  EXPECT_EQ(Sets().back(), "PupRomanShieldA000-c");

  // Walking, facing 8: the weapon first; hidden layers are skipped.
  obj.appearance[9] = 0;
  // Clearing the appearance alone would still paint the shield; dressing again takes its layer out
  // of the mask, leaving 10 of the 11.
  doll.Dress(&obj);
  sprites_.drawn.clear();
  doll.Draw(8, 12, 100, 200, 2, on, &obj);
  drawn = Sets();
  ASSERT_EQ(drawn.size(), 10u);
  EXPECT_EQ(drawn.front(), "PupBattleAxe180-m");
  EXPECT_EQ(drawn.back(), "PupNormalHair180-m");  // the capes and robes are hidden

  // The combat stance shows every part's attack frame 0.
  sprites_.drawn.clear();
  doll.Draw(2, 7, 100, 200, 3, on, &obj);
  ASSERT_EQ(Sets().size(), 10u);
  EXPECT_EQ(Sets().front(), "PupNakedFootA000-a");
}

TEST_F(PuppetDrawTest, FacingsOutsideTheEightFramesPastTheSetAndCorpsesDrawNothing) {
  PuppetDrawing doll(sprites_);
  std::unique_ptr<VisualObject> held = Character(true);
  VisualObject& obj = *held;
  doll.Dress(&obj);
  const DrawingCanvas on;
  // The facings are 1 to 9 without 5, so 0 and 10 lie just outside and 5 in the gap.
  for (int facing : {0, 5, 10, 255, -1}) {
    doll.Draw(facing, 0, 0, 0, 2, on, &obj);
    doll.Draw(facing, 0, 0, 0, 3, on, &obj);
    doll.DrawAttack(facing, 0, 0, 0, on, &obj);
  }
  // Walking frames run from 0 to 12 and attack frames from 0 to 8, so 13 here and 9 below are the
  // first past the end.
  doll.Draw(2, 13, 0, 0, 2, on, &obj);
  doll.Draw(2, -1, 0, 0, 2, on, &obj);
  doll.DrawAttack(2, 9, 0, 0, on, &obj);
  doll.DrawCorpse(0, 0, 0, on, 10, 20, &obj);
  doll.Draw(2, 0, 0, 0, 2, on, nullptr);
  EXPECT_TRUE(sprites_.drawn.empty());
  // The last valid frame paints all nine layers, which shows that the calls above drew nothing
  // because of their arguments and not for want of sprites.
  doll.Draw(2, 12, 0, 0, 2, on, &obj);
  EXPECT_EQ(sprites_.drawn.size(), 9u);
}

// A clock that a test moves; sleeps return at once, moving it on.
class SteppedClock final : public platform::Clock {
 public:
  // The clock in force is saved before this one replaces it, so the destructor can put it back.
  SteppedClock() : previous_(&platform::TheClock()) { platform::SetClock(this); }
  ~SteppedClock() override { platform::SetClock(previous_); }
  uint32_t NowMs() override { return now; }
  // 1000 ticks a millisecond match the frequency of 1000000, so both ways of reading time agree.
  // Widening first keeps the product from wrapping at 32 bits.
  uint64_t Counter() override { return uint64_t(now) * 1000; }
  uint64_t CounterFrequency() override { return 1000000; }
  void Sleep(uint32_t ms) override {
    // The hook runs before the time moves on, so it sees the moment the sleep began.
    if (onSleep) onSleep(ms);
    now += ms;
  }
  // Atomic because the connection's threads read it while the test moves it.
  std::atomic<uint32_t> now{100000};
  std::function<void(uint32_t)> onSleep;

 private:
  platform::Clock* previous_;
};

TEST(PuppetLoadTest, LoadPartsKeepsTheConnectionAliveBetweenGroups) {
  testing_support::LinkedServer server;
  ASSERT_TRUE(server.bound && server.connected);
  ServerConnection& connection = server.connection;

  SteppedClock clock;
  // The connection's threads read the clock in force while they wait: they end
  // before this one goes, on every way out of the test.
  struct CloseBeforeTheClock {
    ServerConnection& connection;
    ~CloseBeforeTheClock() { connection.Close(); }
  } closeFirst{connection};
  AnyNameSprites sprites;
  sprites.onLoad = [&clock] { clock.now += 1; };  // 110 ms a part
  PuppetDrawing doll(sprites, connection);
  std::vector<size_t> partsAtSleep;
  std::vector<bool> recentAtSleep;
  clock.onSleep = [&](uint32_t ms) {
    EXPECT_EQ(ms, 50u);
    // A part makes 110 loads of 1 ms, so names / 110 is the number of parts done. The first 15
    // take 1650 ms, over the limit of 1500; the shortest group, 48 to 61, takes 14 * 110 = 1540.
    // The twelve after part 76 take only 1320, so no sixth sleep follows.
    partsAtSleep.push_back(sprites.names.size() / 110);
    recentAtSleep.push_back(connection.CheckRecent());
  };
  // Without this jump the connection would still count as recently heard from, and CheckRecent
  // would prove nothing about LoadParts.
  clock.now += 1000000;  // the last-heard stamp is long past
  // Both captures start after the connection is made, so its own output stays out of the counts.
  platform::DebugOutputCapture dbg;
  TraceCapture trace;
  doll.LoadParts();

  // A keep-alive after the groups ending at parts 15, 32, 47, 61 and 76: each
  // the first time more than 1500 ms have passed; none after 91 and 92.
  EXPECT_EQ(partsAtSleep, (std::vector<size_t>{15, 32, 47, 61, 76}));
  EXPECT_EQ(recentAtSleep, std::vector<bool>(5, true));
  std::string expectedTrace;
  for (int i = 0; i < 5; ++i) expectedTrace += "* OUT = 10\r\n";
  EXPECT_EQ(trace.Text(), expectedTrace);
  int keepAlives = 0;
  MVNPacket got;
  // The count is tested first, so the loop ends after the fifth packet without waiting for
  // another.
  while (keepAlives < 5 && server.Receive(got, 10000)) {
    ASSERT_EQ(got.Data().size(), 6u);
    EXPECT_TRUE(got.Unseal());
    EXPECT_EQ(got.GetType(), 10);
    ++keepAlives;
  }
  EXPECT_EQ(keepAlives, 5);
  EXPECT_FALSE(server.Receive(got)) << "a sixth";
  EXPECT_EQ(sprites.names.size(), 88u * 110u);
  int loadLines = 0;
  for (const std::string& text : dbg.Texts()) loadLines += text == "*** LOAD SPRITE 2 [";
  EXPECT_EQ(loadLines, 88);
}

}  // namespace
