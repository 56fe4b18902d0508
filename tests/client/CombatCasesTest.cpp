// The cases of object events, blows and spell effects against a view that
// records the world list's calls with the locks around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/cases/CombatCases.h"
#include "client/cases/PositionView.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "tests/client/HandlerFixture.h"
#include "world/GameViewState.h"
#include "world/Player.h"

namespace {

using testing_support::HandlerFixture;
using testing_support::RecordingPositionView;
using Calls = std::vector<std::string>;

constexpr int32_t kOwnId = 1000001;
constexpr int32_t kRat = 42;
constexpr int16_t kHome = 1000;
const std::string kOwn = std::to_string(kOwnId);

class CombatCasesTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    SetPositionView(&view);
    ThePlayer.id = kOwnId;
    ThePlayer.x = ThePlayer.y = kHome;
    EffectIdCounter = -10000;
  }
  void TearDown() override {
    EXPECT_EQ(view.Faults(), Calls{});
    SetPositionView(nullptr);
    EffectIdCounter = -10000;
    HandlerFixture::TearDown();
  }
  // The calls since the last look.
  Calls Fresh() {
    const Calls all = view.Calls();
    Calls fresh(all.begin() + static_cast<ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }
  void Event(int32_t id, uint16_t event) {
    Handle(game_packets::ObjectEvent{static_cast<uint32_t>(id), event});
  }

  RecordingPositionView view;

 private:
  size_t seen_ = 0;
};

TEST_F(CombatCasesTest, ObjectEventsStrikeChangeRemoveAndCount) {
  view.objects[kRat] = {20003, 2, -1};
  view.objects[7] = {10011, -1, 0};             // a player's figure
  view.objects[8] = {20003, 1, 1, false};       // not plain
  view.objects[9] = {20003, 1, 1, true, true};  // finished

  Event(kRat, 68);
  EXPECT_EQ(Fresh(), Calls{});

  // Struck by the player: a swing, the own strike from its first frame,
  // facing up-right by the signs of (2, -1), and the hit asked for.
  const Calls struck = {"AddSwingEffect 42 0 [TW]", "StartOwnStrike 1 [TW]", "SetOwnFacing 9 [TW]",
                        "CountHit 42 1 [TW]"};
  Event(kRat, 24);
  EXPECT_EQ(Fresh(), struck);
  Event(kRat, 24);
  EXPECT_EQ(Fresh(), struck);
  EXPECT_TRUE(Messages().empty());
  // The third: its short-lived type and text 195.
  Event(kRat, 24);
  Calls third = struck;
  third.push_back("SetObjectType 42 25003 [TW]");
  EXPECT_EQ(Fresh(), third);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], (Message{TheLanguageText.GetText(195), 0xFF6400, 0}));

  // A player's figure never changes: its third hit counts on instead.
  for (int n = 0; n < 3; ++n) Event(7, 24);
  const Calls calls = Fresh();
  EXPECT_EQ(calls.back(), "CountHit 7 0 [TW]");
  for (const std::string& c : calls) EXPECT_EQ(c.find("SetObjectType"), std::string::npos) << c;
  EXPECT_EQ(Messages().size(), 1u);

  // Neither a form that is not plain nor a finished object is struck.
  Event(8, 24);
  Event(9, 24);
  Event(8, 5);
  EXPECT_EQ(Fresh(), Calls{});

  // Any other event counts a hit.
  Event(kRat, 5);
  EXPECT_EQ(Fresh(), Calls{"CountHit 42 0 [TW]"});

  // 11: gone, with text 196; not there, nothing.
  Event(kRat, 11);
  EXPECT_EQ(Fresh(), Calls{"RemoveObject 42 [TW]"});
  Event(kRat, 11);
  EXPECT_EQ(Fresh(), Calls{});
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[1], (Message{TheLanguageText.GetText(196), 0xFF6400, 0}));
  // Each took the tile map's lock first, at its own site.
  for (int32_t tag : view.SiteTags()) EXPECT_NE(tag, 0);
}

TEST_F(CombatCasesTest, TheOwnBlowTurnsTowardTheDefenderBySigns) {
  struct Case {
    int32_t tx, ty;
    const char* facing;  // null: unchanged
  };
  const Case cases[] = {{-1, 0, "4"},  {3, 0, "6"}, {0, 2, "2"},  {0, -1, "8"},   {-3, 2, "1"},
                        {-1, -5, "7"}, {4, 1, "3"}, {1, -2, "9"}, {0, 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tx) + ", " + std::to_string(c.ty));
    view.objects[kRat] = {20003, c.tx, c.ty};
    const uint16_t x = static_cast<uint16_t>(kHome + c.tx), y = static_cast<uint16_t>(kHome + c.ty);
    Handle(game_packets::MeleeBlow{kOwnId, kRat, 0, 0, 70, {kHome, kHome, x, y}});
    Calls expected = {
        "MoveObject " + kOwn + " 1000 1000 0 0 -1 0 0 0 [W]",
        "MoveObject 42 " + std::to_string(x) + " " + std::to_string(y) + " 0 0 -1 0 0 0 [W]",
        "AddSwingEffect 42 70 [W]", "StartOwnStrike 1 [W]"};
    if (c.facing) expected.push_back(std::string("SetOwnFacing ") + c.facing + " [W]");
    EXPECT_EQ(Fresh(), expected);
  }
  EXPECT_TRUE(SentTypes().empty());
}

TEST_F(CombatCasesTest, BlowsAskForUnknownSidesAndQueueOtherAttackers) {
  // Neither side known: 71 for each, with its place, before both move.
  Handle(game_packets::MeleeBlow{500, 501, 0, 0, 40, {1001, 1002, 1003, 1004}});
  ASSERT_EQ(SentTypes(), (std::vector<uint16_t>{71, 71}));
  EXPECT_EQ(SentAs<client_packets::UnknownCombatant>(0),
            (client_packets::UnknownCombatant{500, 1001, 1002}));
  EXPECT_EQ(SentAs<client_packets::UnknownCombatant>(1),
            (client_packets::UnknownCombatant{501, 1003, 1004}));
  EXPECT_EQ(Fresh(),
            (Calls{"MoveObject 500 1001 1002 0 0 -1 0 0 0 [W]",
                   "MoveObject 501 1003 1004 0 0 -1 0 0 0 [W]", "QueueAction 500 501 1 1 40 [W]"}));

  // A known creature strikes the player: nothing asked, its strike queued.
  ForgetSent();
  view.objects[kRat] = {20003, 1, 0};
  Handle(game_packets::MeleeBlow{kRat, kOwnId, 0, 0, 55, {1001, 1000, 1000, 1000}});
  EXPECT_TRUE(SentTypes().empty());
  EXPECT_EQ(Fresh().back(), "QueueAction 42 " + kOwn + " 1 1 55 [W]");

  // A ranged blow at no one: the message in white, the attacker moved.
  Handle(game_packets::RangedBlow{kRat, 0, {1004, 1000, 0, 0}});
  EXPECT_EQ(Messages(), (std::vector<Message>{{"DEFEND MISS ID NOT FOUND", 0xFFFFFF, 0}}));
  EXPECT_EQ(Fresh(), (Calls{"MoveObject 42 1004 1000 0 0 -1 0 0 0 [W]",
                            "MoveObject 0 0 0 0 0 -1 0 0 0 [W]", "QueueAction 42 0 1 0 -1 [W]"}));
  EXPECT_TRUE(SentTypes().empty());

  // The player's own shot: the swing's sound only, a strike keeping the
  // second action byte, and a turn toward the defender.
  Handle(game_packets::RangedBlow{kOwnId, kRat, {1000, 1000, 1001, 1000}});
  EXPECT_EQ(Fresh(), (Calls{"MoveObject " + kOwn + " 1000 1000 0 0 -1 0 0 0 [W]",
                            "MoveObject 42 1001 1000 0 0 -1 0 0 0 [W]", "AddSwingEffect 0 0 [W]",
                            "StartOwnStrike 0 [W]", "SetOwnFacing 6 [W]"}));
  // An unknown defender of a ranged blow is asked for too.
  Handle(game_packets::RangedBlow{kOwnId, 600, {1000, 1000, 1005, 1006}});
  ASSERT_EQ(SentTypes(), (std::vector<uint16_t>{71}));
  EXPECT_EQ(SentAs<client_packets::UnknownCombatant>(0),
            (client_packets::UnknownCombatant{600, 1005, 1006}));
}

TEST_F(CombatCasesTest, SpellEffectsArePlacedMovedAndNumbered) {
  using game_packets::SpellEffect;
  view.objects[kRat] = {20003, 3, 0};  // three tiles east
  view.objects[50] = {10005, -2, 1};
  const uint32_t own = kOwnId;
  struct Case {
    const char* what;
    SpellEffect effect;
    Calls calls;
  };
  const Case cases[] = {
      {"a spot effect on the own id",
       {30001, 50, own, 7, 8, 0, 0},
       {"AddObject -10000 30001 1000 1000 0 0 " + kOwn + " 100 [TW]"}},
      {"one on a creature in view",
       {30003, own, kRat, 7, 8, 0, 0},
       {"AddObject -10001 30003 1003 1000 0 0 42 100 [TW]"}},
      {"one on a creature not in view",
       {30003, own, 99, 7, 8, 0, 0},
       {"AddObject -10002 30003 7 8 0 0 99 100 [TW]"}},
      {"one without a target",
       {30004, own, 0, 1010, 990, 0, 0},
       {"AddObject -10003 30004 1010 990 0 0 0 100 [TW]"}},
      {"one without a target or a spot, on its caster",
       {30004, kRat, 0, 0, 0, 0, 0},
       {"AddObject -10004 30004 1003 1000 0 0 42 100 [TW]"}},
      {"a bolt from the player at the creature",
       {30002, own, kRat, 0, 0, 5, 5},
       {"SetOwnFacing 6 [TW]", "AddObject -10005 30002 1000 1000 0 0 0 100 [TW]",
        "MoveObject -10005 1003 1000 1 30016 100 30002 0 100 [TW]"}},
      {"a bolt from a caster in view at the player",
       {30014, 50, own, 0, 0, 5, 5},
       {"FaceObject 50 " + kOwn + " 1 [TW]", "AddObject -10006 30014 998 1001 0 0 0 100 [TW]",
        "MoveObject -10006 1000 1000 1 30009 100 30014 0 100 [TW]"}},
      {"a bolt from an unknown caster to a spot with x 0",
       {30017, 98, 0, 0, 1005, 1001, 1002},
       {"AddObject -10007 30017 1001 1002 0 0 0 100 [TW]"}},
      {"another number",
       {40000, 98, 0, 1010, 1011, 1001, 1002},
       {"AddObject -10008 40000 1001 1002 0 0 0 100 [TW]",
        "MoveObject -10008 1010 1011 1 0 100 40000 0 100 [TW]"}},
      {"another number without a destination",
       {40000, 98, 0, 1010, 0, 1001, 1002},
       {"AddObject -10009 40000 1001 1002 0 0 0 100 [TW]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle(c.effect);
    EXPECT_EQ(Fresh(), c.calls);
  }
  EXPECT_EQ(EffectIdCounter.load(), -10010);
  // One site each, the tile map's lock around the whole case.
  EXPECT_EQ(view.SiteTags().size(), std::size(cases));
}

TEST_F(CombatCasesTest, TheOwnFacingTowardAProjectilesDestination) {
  struct Case {
    int32_t dx, dy;
    const char* facing;
  };
  // By the world's facing rule (3 dx, 2 dy), the player's own tile 3.
  const Case cases[] = {{-1, 0, "4"}, {0, 0, "3"},  {-1, -1, "7"}, {3, 0, "6"},  {1, 2, "3"},
                        {0, 3, "2"},  {-1, 3, "1"}, {2, -3, "9"},  {-2, -1, "4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    Handle(game_packets::SpellEffect{30002, kOwnId, 0, static_cast<uint16_t>(kHome + c.dx),
                                     static_cast<uint16_t>(kHome + c.dy), 0, 0});
    EXPECT_EQ(Fresh().front(), std::string("SetOwnFacing ") + c.facing + " [TW]");
  }
}

}  // namespace
