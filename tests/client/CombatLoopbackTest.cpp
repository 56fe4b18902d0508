// The whole client, headless, with its own threads against the stand-in
// server program over loopback, by the demo's rat meadow: a driver sends
// what the maintenance thread and the game-view mouse would (steps, a
// saying, a talk and its pages, a spell, blows) and the packets that come
// back are kept as the dispatcher handles them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/cases/PacketDispatcher.h"
#include "client/loop/DrawingThread.h"
#include "core/ClientConfig.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/SendToServer.h"
#include "server/CharacterStore.h"
#include "server/Combat.h"
#include "server/GameWorld.h"
#include "server/Npcs.h"
#include "server/PopulationFiles.h"
#include "tests/client/WorldLoopbackFixture.h"
#include "tools/DemoServerWorld.h"
#include "tools/DemoWorld.h"
#include "world/GameViewState.h"
#include "world/Player.h"
#include "world/VisualObject.h"
#include "world/VisualObjectList.h"

namespace {

using server_world::Place;
using testing_support::Eventually;
using testing_support::LoginServer;
using testing_support::ServerProgram;

// Two tiles east of Tobin, above the rats' meadow.
constexpr Place kMeadow{0, tools::kDemoTobin.x + 2, tools::kDemoTobin.y};
constexpr uint32_t kTobin = server_world::kFirstNpcId;
constexpr uint16_t kFireBolt = 14;
constexpr uint16_t kAppleAppearance = 146;
// Upper bound for the slow waits, 90 seconds: one for the rat's first blow, one for the whole
// exchange that ends in its death.
constexpr int kFightWaitMs = 90000;

// An object of the world list as a packet left it.
struct Seen {
  // Signed here, while the packets carry ids as uint32_t, so comparisons with a packet's id cast
  // it first. Effects the client adds itself have negative ids.
  int32_t id;
  uint16_t type;
  uint8_t overlayActive;
  uint16_t overlayType;
};
// One handled packet with the state it left. The list of objects stays empty for packet types that
// are not snapshotted and for a packet whose handling threw.
struct Received {
  MVNPacket packet;
  // After the cases that add or change objects: the world list's objects.
  std::vector<Seen> objects;
};

// Guards g_received, which the dispatcher appends to while the test body reads it. It is not held
// while the world list is locked for a snapshot, so the two locks are never nested here.
std::mutex g_mutex;
std::vector<Received> g_received;

// Copies the few fields the test compares, so that nothing points into the world list once the
// lock is released. The walk uses the list's own cursor, which is saved and restored under the
// same lock so that other users of it find it where they left it.
std::vector<Seen> ObjectsNow() {
  std::vector<Seen> seen;
  VisualObjectList& world = TheVisualObjectList;
  world.Lock(0);
  world.SaveCursor();
  world.objects.First();
  while (world.objects.Next()) {
    const VisualObject& o = *world.objects.Current();
    seen.push_back({o.id, o.type, o.overlayActive, o.overlayType});
  }
  world.RestoreCursor();
  world.Unlock(0);
  return seen;
}

void Keep(Received received) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_received.push_back(std::move(received));
}

// The game's dispatcher, each packet kept once it was handled (or failed).
void RecordAndHandle(MVNPacket& packet) {
  // The copy is made before handling, because HandlePacket gets a mutable reference and the test
  // decodes the kept packet later.
  Received received{packet, {}};
  try {
    HandlePacket(packet);
  } catch (...) {
    // A packet whose handling throws is still kept, so a wait that counts its type does not hang
    // on it; the exception then goes on to the caller as it would without the recording.
    Keep(std::move(received));
    throw;
  }
  const uint16_t type = received.packet.GetType();
  // The snapshot is taken right after handling and before Keep, so once a test can count the
  // packet, its objects are already with it. Only the types whose effect on the world list is
  // looked up later pay for the walk.
  if (type == game_packets::ChangeObjectType::kType || type == game_packets::SpellEffect::kType ||
      type == game_packets::ObjectAdded::kType)
    received.objects = ObjectsNow();
  Keep(std::move(received));
}

// Decodes the kept packets of one record type in the order they were handled, so front is the
// earliest and back the latest. The result is a copy, and packets arriving later do not change it.
template <class Record>
std::vector<Record> All() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<Record> out;
  for (Received& r : g_received)
    if (r.packet.GetType() == Record::kType) out.push_back(ReadPacket<Record>(r.packet));
  return out;
}
// The world list after the last packet of the type.
std::vector<Seen> ObjectsAfterLast(uint16_t type) {
  // Searches from the newest packet backwards. Empty means either that no such packet came or that
  // its type is not one RecordAndHandle snapshots.
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto r = g_received.rbegin(); r != g_received.rend(); ++r)
    if (r->packet.GetType() == type) return r->objects;
  return {};
}
size_t Count(uint16_t type) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<size_t>(
      std::count_if(g_received.begin(), g_received.end(),
                    [&](const Received& r) { return r.packet.GetType() == type; }));
}

// Where the server put an object last, from the lists and moves it sent.
std::optional<Place> LastPlaceOf(uint32_t id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Each match overwrites the one before, so the newest report wins; it stays empty if no list or
  // move named the id. Removals are not looked at, so an object that has gone keeps its last
  // place.
  std::optional<Place> at;
  auto look = [&](const ObjectRecord& o) {
    // The records hold only x and y, so the world is the one the player is in at the time of the
    // call.
    if (o.id == id) at = Place{static_cast<uint16_t>(ThePlayer.world), o.x, o.y};
  };
  for (Received& r : g_received) {
    switch (r.packet.GetType()) {
      case game_packets::ObjectMoved::kType:
        look(ReadPacket<game_packets::ObjectMoved>(r.packet).object);
        break;
      case game_packets::ObjectsInView::kType:
        for (const ObjectRecord& o : ReadPacket<game_packets::ObjectsInView>(r.packet).objects)
          look(o);
        break;
      case game_packets::ObjectsAround::kType:
        for (const ObjectRecord& o : ReadPacket<game_packets::ObjectsAround>(r.packet).objects)
          look(o);
        break;
      default:
        break;
    }
  }
  return at;
}

// Gives -1, 0 or 1: for -7 it is 0 - 1 = -1, for 3 it is 1 - 0 = 1.
int Sign(int v) {
  return (v > 0) - (v < 0);
}

// Inverts Step::OffsetOf by trying each step type in turn. The offsets must already be reduced to
// single tiles, as ChaseTo does with Sign; 0 means that no step type has that offset.
uint16_t DirectionOf(int dx, int dy) {
  for (uint16_t d = client_packets::Step::kFirstType; d <= client_packets::Step::kLastType; ++d) {
    const client_packets::Step::Offset o = client_packets::Step::OffsetOf(d);
    if (o.dx == dx && o.dy == dy) return d;
  }
  return 0;
}

class CombatLoopback : public testing_support::WorldLoopbackFixture {
 protected:
  void SetUp() override {
    WorldLoopbackFixture::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before the game folder is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // The account's character stands by the meadow.
    CharacterStore store(game_.HostPath("characters"));
    ASSERT_TRUE(store.Load());
    ASSERT_TRUE(store.Change(LoginServer::kAccount, [](CharacterRecord& c) {
      c.world = kMeadow.world;
      c.x = kMeadow.x;
      c.y = kMeadow.y;
    }));
    ASSERT_TRUE(store.Save());
    // The list is global and outlives a test, so each one starts it empty; the counts compared
    // with exact numbers below depend on that.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_received.clear();
  }
  void TearDown() override {
    // The base class tears down first, so packets kept during that are cleared as well.
    WorldLoopbackFixture::TearDown();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_received.clear();
  }

  // A field of an object of the world list, read under the world lock.
  template <class Field>
  static std::optional<Field> FieldOf(int32_t id, Field VisualObject::*field) {
    // Empty when the id is not in the list. An empty optional compares unequal to any value, so a
    // wait on an equality simply goes on until the object appears.
    VisualObjectList& world = TheVisualObjectList;
    std::optional<Field> value;
    world.Lock(0);
    world.SaveCursor();
    world.objects.First();
    while (world.objects.Next())
      if (world.objects.Current()->id == id) value = world.objects.Current()->*field;
    world.RestoreCursor();
    world.Unlock(0);
    return value;
  }
  static std::string OwnText() {
    TheVisualObjectList.Lock(0);
    const std::string text = TheVisualObjectList.Own.playerObject.overheadText;
    TheVisualObjectList.Unlock(0);
    return text;
  }
  static int64_t Experience() {
    // Experience is read under the player's own lock, not the world list's.
    ThePlayer.Lock();
    const int64_t experience = ThePlayer.experience;
    ThePlayer.Unlock();
    return experience;
  }
  // Steps toward the creature until it stands next to the player, by where
  // the server put it last; false when it is not known or no step helps.
  bool ChaseTo(uint32_t id) {
    // The place is looked up anew for each step because the creature may move meanwhile. From dx
    // 3, dy -1 the step is (1, -1), leaving 2, 0 if it stands still; the next is (1, 0), leaving
    // 1, 0, which counts as adjacent. Diagonal neighbours count too, and the 100 rounds bound a
    // chase that never closes in.
    for (int n = 0; n < 100; ++n) {
      const std::optional<Place> at = LastPlaceOf(id);
      if (!at) return false;
      const Place me = Own();
      const int dx = at->x - me.x, dy = at->y - me.y;
      if (std::max(std::abs(dx), std::abs(dy)) <= 1) return true;
      if (!Step(DirectionOf(Sign(dx), Sign(dy)))) return false;
    }
    return false;
  }
  // The blows the player's own and the rat's were.
  std::vector<game_packets::MeleeBlow> BlowsBy(uint32_t attacker) {
    std::vector<game_packets::MeleeBlow> blows;
    for (const auto& b : All<game_packets::MeleeBlow>())
      if (b.attackerId == attacker) blows.push_back(b);
    return blows;
  }
};

// The scopes run in order on one game and build on each other: the bolt and the blows need the
// place of the rat found before. Reading the first or last packet of a type also relies on this
// order.
TEST_F(CombatLoopback, BesideTheRatItsBlowsDeathAndDropSpeechTalkAndAFireBolt) {
  // The demo's rat, by its place among the spawns.
  const std::vector<server_world::Spawn> spawns = tools::DemoGround().spawns;
  // The position in the spawn list gives the creature's id: a rat at index 2 would have
  // kFirstCreatureId + 2.
  const auto ratSpawn = std::find_if(spawns.begin(), spawns.end(),
                                     [](const auto& s) { return s.type == tools::kDemoRatType; });
  ASSERT_NE(ratSpawn, spawns.end());
  const uint32_t rat =
      server_world::kFirstCreatureId + static_cast<uint32_t>(ratSpawn - spawns.begin());

  ServerProgram program;
  StartServer(program, {"--seed", "1"});
  StartAndEnter();
  ASSERT_TRUE(Arrived(kMeadow));
  // In place of the game's from now on; the objects around asked for again,
  // to know where they stand.
  SetPacketDispatcher(&RecordAndHandle);
  SendToServer(client_packets::Ready{});
  // Recording began with an empty list, so one such packet is the answer to this request. Without
  // it LastPlaceOf could know nothing of a creature that has not moved since.
  ASSERT_TRUE(Eventually([] { return Count(game_packets::ObjectsAround::kType) == 1; }));
  const uint32_t own = static_cast<uint32_t>(ThePlayer.id);

  {
    SCOPED_TRACE("said");
    SendToServer(client_packets::Say{own, 0, TheClientConfig.ChatTextColour.load(), "hello"});
    EXPECT_TRUE(Eventually([] { return OwnText() == "hello"; }));
  }

  {
    SCOPED_TRACE("Tobin's speech, paged to its end");
    SendToServer(client_packets::Talk{tools::kDemoTobin.x, tools::kDemoTobin.y, kTobin, 4,
                                      TheClientConfig.ChatTextColour.load(), ""});
    const server_world::Npc tobin = tools::DemoPopulation().npcs[0];
    const std::string speech = Npcs::SpeechOf(tobin);
    EXPECT_TRUE(Eventually([&] { return FieldOf(kTobin, &VisualObject::overheadText) == speech; }));
    // Each page asked for from past the start of the one shown.
    std::vector<uint16_t> offsets, expected;
    // Each sentence takes its length plus one character in the speech. Lengths of 10, 20 and 5
    // would give page starts 11 and 32, and the closing 0 says that no page is left.
    uint16_t start = 0;
    for (size_t n = 0; n + 1 < tobin.sentences.size(); ++n) {
      start = static_cast<uint16_t>(start + tobin.sentences[n].size() + 1);
      expected.push_back(start);
    }
    expected.push_back(0);
    uint16_t from = 1;
    for (size_t page = 0; page < expected.size(); ++page) {
      // Counted before the request goes out, so the wait ends on a new answer and not on one from
      // an earlier page.
      const size_t n = Count(game_packets::TextOffset::kType);
      SendToServer(client_packets::NextTextRequest{kTobin, from});
      ASSERT_TRUE(Eventually([&] { return Count(game_packets::TextOffset::kType) > n; }));
      const uint16_t next = All<game_packets::TextOffset>().back().value;
      offsets.push_back(next);
      // A 0 ends the talk, and no scroll position is waited for. If it never came, the loop would
      // still stop after the expected number of pages and the comparison below would fail.
      if (next == 0) break;
      EXPECT_TRUE(Eventually([&] {
        return FieldOf(kTobin, &VisualObject::textScroll) == static_cast<int16_t>(next);
      }));
      from = static_cast<uint16_t>(next + 1);
    }
    EXPECT_EQ(offsets, expected);
    EXPECT_TRUE(Eventually([&] { return FieldOf(kTobin, &VisualObject::overheadText) == ""; }));
  }

  {
    SCOPED_TRACE("beside the rat, its blows");
    ASSERT_TRUE(ChaseTo(rat)) << "at " << testing::PrintToString(Own());
    ASSERT_TRUE(Eventually([&] { return !BlowsBy(rat).empty(); }, kFightWaitMs));
    const game_packets::MeleeBlow bite = BlowsBy(rat)[0];
    EXPECT_EQ(bite.defenderId, own);
    ASSERT_TRUE(Eventually([&] { return Count(game_packets::HitPoints::kType) > 0; }));
    const uint32_t left = All<game_packets::HitPoints>()[0].value;
    EXPECT_LT(left, 80u);
    // At most, not equal: further bites may have lowered the hit points since the first packet,
    // whose value is compared here.
    EXPECT_TRUE(Eventually([&] { return Stat(&Player::hitPoints) <= static_cast<int32_t>(left); }));
  }

  {
    SCOPED_TRACE("a fire bolt");
    // Read before the cast, because the next effect takes the counter's current value as its id
    // and the counter then goes down by one. From -10000 the bolt gets -10000 and its impact
    // -10001, which leaves -10002, the bolt - 2 waited for below.
    const int32_t bolt = EffectIdCounter.load();
    const std::optional<Place> at = LastPlaceOf(rat);
    ASSERT_TRUE(at);
    SendToServer(client_packets::CastSpell{kFireBolt, at->x, at->y, rat});
    ASSERT_TRUE(Eventually([&] { return Count(game_packets::SpellEffect::kType) == 1; }));
    const game_packets::SpellEffect effect = All<game_packets::SpellEffect>()[0];
    EXPECT_EQ(effect.effect, 30002);
    EXPECT_EQ(effect.casterId, own);
    EXPECT_EQ(effect.targetId, rat);
    // Added at once as the bolt's effect; its impact follows when it lands.
    const std::vector<Seen> objects = ObjectsAfterLast(game_packets::SpellEffect::kType);
    // Looked for in the snapshot from when the packet was handled, since the live list may have
    // lost the bolt by now.
    EXPECT_NE(std::find_if(objects.begin(), objects.end(),
                           [&](const Seen& o) { return o.id == bolt && o.type == 30002; }),
              objects.end());
    EXPECT_TRUE(Eventually([&] { return EffectIdCounter.load() <= bolt - 2; }));
    EXPECT_TRUE(Eventually([] { return Stat(&Player::mana) == 35; }));
    EXPECT_EQ(All<game_packets::Mana>().back().mana, 35);
  }

  {
    SCOPED_TRACE("the player's blows to the rat's death");
    // One deadline covers all rounds, as each round's own waits are short and a missed blow only
    // leads to another try.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFightWaitMs);
    while (Count(game_packets::ChangeObjectType::kType) == 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), until);
      ASSERT_TRUE(ChaseTo(rat));
      // Needs no check before use: ChaseTo returned true, so a place is known, and kept packets
      // are not removed during the test.
      const std::optional<Place> at = LastPlaceOf(rat);
      const size_t before = BlowsBy(own).size();
      SendToServer(client_packets::Attack{at->x, at->y, rat});
      (void)Eventually([&] { return BlowsBy(own).size() > before; }, 3000);  // missed: chase on
      // The server takes one blow a second.
      std::this_thread::sleep_for(std::chrono::milliseconds(Combat::kBlowMs + 100));
    }
    const std::vector<game_packets::MeleeBlow> blows = BlowsBy(own);
    ASSERT_FALSE(blows.empty());
    // The defender's status may stay the same from one blow to the next but must not rise, and the
    // last blow must bring it to 0. A run of 70, 70, 30, 0 passes.
    for (size_t n = 1; n < blows.size(); ++n)
      EXPECT_LE(blows[n].defenderStatus, blows[n - 1].defenderStatus) << n;
    EXPECT_EQ(blows.back().defenderStatus, 0);
    EXPECT_EQ(blows[0].defenderId, rat);
  }

  {
    SCOPED_TRACE("its death, the experience and its drop");
    EXPECT_EQ(All<game_packets::ChangeObjectType>()[0],
              (game_packets::ChangeObjectType{25003, 25003, rat}));
    const std::vector<Seen> dying = ObjectsAfterLast(game_packets::ChangeObjectType::kType);
    EXPECT_NE(std::find_if(dying.begin(), dying.end(),
                           [&](const Seen& o) {
                             // The death shows in the overlay fields, so those are compared and
                             // not the object's own type.
                             return o.id == static_cast<int32_t>(rat) && o.overlayActive != 0 &&
                                    o.overlayType == 25003;
                           }),
              dying.end());
    EXPECT_TRUE(Eventually([] { return Experience() == 25; }));
    ASSERT_TRUE(Eventually([] { return Count(game_packets::ObjectAdded::kType) > 0; }));
    // The first object added since recording began is taken as the drop, then found by id and type
    // in the client's world list to show that the packet was applied.
    const ObjectRecord apple = All<game_packets::ObjectAdded>()[0].object;
    EXPECT_EQ(apple.type, kAppleAppearance);
    const std::vector<Seen> laid = ObjectsAfterLast(game_packets::ObjectAdded::kType);
    EXPECT_NE(std::find_if(laid.begin(), laid.end(),
                           [&](const Seen& o) {
                             return o.id == static_cast<int32_t>(apple.id) &&
                                    o.type == kAppleAppearance;
                           }),
              laid.end());
    EXPECT_TRUE(Eventually([&] { return program.Printed(" kills Rat"); }));
  }
  EndTheRun(program);
}

}  // namespace
