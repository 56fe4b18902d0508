// The stand-in server's game over loopback: a client of the tests logs in
// and enters with its character, asks for its backpack, equipment,
// statistics and skills, changes what it wears and carries, and leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/LoginPackets.h"
#include "platform/time/Clock.h"
#include "server/AccountStore.h"
#include "server/CharacterStore.h"
#include "server/GameServer.h"
#include "server/GameWorld.h"
#include "server/LoginService.h"
#include "tests/server/TestClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoObjectArt.h"
#include "tools/DemoServerWorld.h"

namespace {

using testing_support::Eventually;
using testing_support::TestClient;

// 12:15:48 on day 3 of week 2, month 5, year 1001.
constexpr uint64_t kStartSeconds =
    1001 * WorldClock::kSecondsPerYear + 5 * 28 * WorldClock::kSecondsPerDay +
    (2 * 7 + 3) * WorldClock::kSecondsPerDay + 12 * 3600 + 15 * 60 + 48;

// Each test gets its own folder, stores, server and client, with two accounts, Guest owning Hero
// and Other owning Villain. Requests travel over loopback and are handled on the server's side
// while the test goes on, so a test waits for an answer or a log line before it looks at the
// stores. Member order matters: the world is built from the server, the store and the demo world
// declared above it.
class GameWorldTest : public testing::Test {
 protected:
  // Accounts, characters, log and handlers are all in place before Start, so the first packet to
  // arrive already finds them. The client connects last, because the server is given port 0 and
  // its real port is known once it has started.
  void SetUp() override {
    ASSERT_TRUE(accounts.Add("Guest", "guest password"));
    ASSERT_TRUE(accounts.Add("Other", "other password"));
    ASSERT_TRUE(characters.Add(GameWorld::StartCharacter(demo, "Guest", "Hero")));
    ASSERT_TRUE(characters.Add(GameWorld::StartCharacter(demo, "Other", "Villain")));
    log.Attach(server);
    InstallLoginService(server, "Hello", accounts);
    world.Install();
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(client.Connect(server.Address().port));
  }

  // No handler runs once the world goes.
  void TearDown() override { server.Stop(); }

  // Waits for one more answer of type 14 than there was before, so it also works on a client that
  // has logged in already. The answer's result is not looked at: a refused login shows up later,
  // as a request that gets no answer.
  void LogIn(const char* account = "Guest", const char* password = "guest password") {
    const size_t answers = client.Count(14);
    client.Send(client_packets::Login{account, password, 7, 0});
    // The hash is slow in a sanitized build.
    ASSERT_TRUE(Eventually([&] { return client.Count(14) > answers; }, 30000));
  }
  // The answer `type` the request brought, the n-th of its type.
  template <class Record>
  Record Answer(size_t n) {
    // Counts from 0, so the first answer needs a count above 0. On a timeout the failure is
    // recorded and an empty record is returned instead of reading past the end; the test then runs
    // on, and the checks after it may fail too.
    EXPECT_TRUE(Eventually([&] { return client.Count(Record::kType) > n; }));
    std::vector<MVNPacket> all = client.Of(Record::kType);
    if (all.size() <= n) return Record{};
    return ReadPacket<Record>(all[n]);
  }
  // The count taken before the request is the index of the answer it will bring: with two answers
  // of type 13 already here, n is 2 and the third is read. Reading the count after sending could
  // skip an answer that came quickly. A refusal is an answer as well and is returned the same way.
  game_packets::EnterWorld Enter(const char* name) {
    const size_t n = client.Count(13);
    client.Send(client_packets::EnterGame{name});
    return Answer<game_packets::EnterWorld>(n);
  }
  // Everything sent before has been handled once this request's answer is here.
  void Settle() {
    // Used before checking that something did not happen, where there is no answer to wait for. It
    // needs a logged-in client, since the list request is not answered before the login, and it
    // adds one answer of type 26 to the client's count. It orders the packets of this client, not
    // those of a second one.
    const size_t n = client.Count(26);
    client.Send(client_packets::CharacterListRequest{});
    Answer<login_packets::CharacterList>(n);
  }
  // A second client of the account that enters with "Hero".
  void SecondPeerPlaysHero(TestClient& second) {
    // An ASSERT in a helper leaves the helper alone and not the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE. The type 13 answer is awaited but its result is not checked.
    ASSERT_TRUE(second.Connect(server.Address().port));
    second.Send(client_packets::Login{"Guest", "guest password", 7, 0});
    ASSERT_TRUE(Eventually([&] { return second.Count(14) == 1; }, 30000));
    second.Send(client_packets::EnterGame{"Hero"});
    ASSERT_TRUE(Eventually([&] { return second.Count(13) == 1; }));
  }
  // Returns a copy, so a record taken earlier can be compared with a later one. The character must
  // exist, because the result of Find is dereferenced unchecked.
  CharacterRecord Hero() { return *characters.Find("Hero"); }
  // Searches the backpack alone: an item that is worn, dropped or destroyed gives 0. Take the id
  // before sending the packet that moves the item.
  uint32_t KitId(const char* name) {
    for (const CarriedItem& item : Hero().backpack)
      if (item.name == name) return item.id;
    return 0;
  }

  // Members are destroyed from the last to the first: the client goes first, then the world, the
  // server and the stores, and the folder holding the saved file goes last.
  testing_support::TempGameFolder folder;
  testing_support::ServerLog log;  // before the server: filled until its threads end
  // Both the characters made in SetUp and the expected start values come from this one world, so a
  // change to its start moves the two together where a test compares with demo.start.
  const server_world::World demo = tools::DemoServerWorld();
  AccountStore accounts;
  CharacterStore characters{folder.HostPath("characters")};
  GameServer server{{"127.0.0.1", 0}};
  GameWorld world{server, characters, demo, kStartSeconds};
  TestClient client;
};

TEST_F(GameWorldTest, OnlyALoggedInPeerGetsItsCharactersAndEntersWithItsOwn) {
  client.Send(client_packets::EnterGame{"Hero"});
  client.Send(client_packets::CharacterListRequest{});
  LogIn();
  // Handled in order: what came before the login had no answer.
  client.Send(client_packets::CharacterListRequest{});
  const login_packets::CharacterList list = Answer<login_packets::CharacterList>(0);
  EXPECT_EQ(client.Count(13), 0u);
  EXPECT_EQ(client.Count(26), 1u);
  EXPECT_EQ(list.characters, (std::vector<login_packets::CharacterEntry>{{"Hero", 10011, 1}}));

  // Another account's character, one that does not exist, and a name that merely begins with Hero,
  // which a match on the first letters would let in.
  for (const char* name : {"Villain", "Nobody", "Hero-with-a-name-of-21"}) {
    SCOPED_TRACE(name);
    const game_packets::EnterWorld refused = Enter(name);
    EXPECT_EQ(refused.result, CharacterSelection::kEntryRefused);
    EXPECT_EQ(refused.ownId, 0u);
    EXPECT_EQ(refused.x, demo.start.x);  // where the client places its view
  }
  client.Send(client_packets::Ready{});  // not in the world: no answer

  // Names are matched without regard to case, but the stored spelling is what counts afterwards:
  // the log line and the peer's state both say Hero.
  const game_packets::EnterWorld entry = Enter("hero");
  const CharacterRecord hero = Hero();
  EXPECT_EQ(entry.result, 0);
  EXPECT_EQ(entry.ownId, hero.id);
  EXPECT_EQ(entry.ownId, 1000001u);
  EXPECT_EQ(entry.x, 1590);
  EXPECT_EQ(entry.y, 1606);
  EXPECT_EQ(entry.world, 0);
  EXPECT_EQ(entry.hitPoints, 80u);
  EXPECT_EQ(entry.maxHitPoints, 100u);
  EXPECT_EQ(entry.mana, 40);
  EXPECT_EQ(entry.maxMana, 60);
  EXPECT_EQ(entry.experience.value, 0u);
  EXPECT_EQ(entry.nextLevel.value, 100u);
  EXPECT_EQ(entry.currentLevel.value, 0u);
  EXPECT_EQ(entry.base, hero.attributes);
  EXPECT_EQ(entry.money, 100u);
  EXPECT_EQ(entry.level, 1);
  // The server's time, 24 game seconds a real one after the start.
  EXPECT_EQ(entry.time.year, 1001);
  EXPECT_EQ(entry.time.month, 5);
  EXPECT_EQ(entry.time.week, 2);
  EXPECT_EQ(entry.time.dayOfWeek, 3);
  // The hour can be compared exactly although the clock runs: from 12:15:48 to 13:00:00 is 2652
  // game seconds, at 24 a real second about 110 real seconds. Minutes would already differ after a
  // few seconds, so they are left out here and in the log line.
  EXPECT_EQ(entry.time.hour, 12);
  EXPECT_TRUE(log.All().find("Hero enters at (1590, 1606) in world 0, game time 12:") !=
              std::string::npos)
      << log.All();

  client.Send(client_packets::Ready{});
  const game_packets::ObjectsAround around = Answer<game_packets::ObjectsAround>(0);
  EXPECT_TRUE(around.objects.empty());
  EXPECT_EQ(server.Peer(client.Address())->character, "Hero");
}

TEST_F(GameWorldTest, ADeletionTakesOnlyACharacterOfThePeersOwnAccount) {
  client.Send(client_packets::DeleteCharacter{"Hero"});  // before the login
  LogIn();
  // None of these brings an answer, so the Settle below is what shows that they were handled
  // before the store is read.
  for (const char* name : {"Villain", "Nobody", ""})
    client.Send(client_packets::DeleteCharacter{name});
  Settle();
  EXPECT_TRUE(characters.Find("Hero"));
  EXPECT_TRUE(characters.Find("Villain"));

  client.Send(client_packets::DeleteCharacter{"hero"});
  // The list request is queued behind the deletion, so its answer shows the account as the
  // deletion left it and no separate wait is needed.
  const size_t n = client.Count(26);
  client.Send(client_packets::CharacterListRequest{});
  EXPECT_TRUE(Answer<login_packets::CharacterList>(n).characters.empty());
  EXPECT_FALSE(characters.Find("Hero"));
  // Saved: the store read again has only the other account's character.
  CharacterStore reread{folder.HostPath("characters")};
  ASSERT_TRUE(reread.Load());
  EXPECT_FALSE(reread.Find("Hero"));
  EXPECT_TRUE(reread.Find("Villain"));
}

TEST_F(GameWorldTest, TheKitIsAnsweredAndWhatIsWornMovesOnlyForTheOwnersItems) {
  LogIn();
  ASSERT_EQ(Enter("Hero").result, 0);
  // The entry brings the kit without opening the bag; a request opens it.
  const game_packets::Backpack entered = Answer<game_packets::Backpack>(0);
  EXPECT_EQ(entered.open, 0);
  client.Send(client_packets::BackpackRequest{});
  // Backpack answers are read by index through the whole test: 0 is the entry's, 1 this request's,
  // 2 and 3 those of the two items put on, 4 that of the helmet taken off. A request added in
  // between that is answered with a backpack shifts the later ones.
  const game_packets::Backpack backpack = Answer<game_packets::Backpack>(1);
  EXPECT_EQ(backpack.open, 1);
  std::vector<game_packets::BackpackEntry> kit;
  for (const CarriedItem& item : Hero().backpack) kit.push_back({item.appearance, item.id});
  EXPECT_EQ(backpack.items, kit);
  EXPECT_EQ(entered.items, kit);
  ASSERT_EQ(kit.size(), 5u);
  EXPECT_EQ(kit[0].appearance, 1);  // the short sword

  client.Send(client_packets::SkillListRequest{});
  const game_packets::SkillList skills = Answer<game_packets::SkillList>(0);
  EXPECT_EQ(skills.skills, (std::vector<game_packets::SkillEntry>{{1, 0, 12, "Swimming"},
                                                                  {2, 1, 20, "First Aid"},
                                                                  {3, 2, 5, "Tracking"},
                                                                  {4, 3, 8, "Taming"}}));
  client.Send(client_packets::ItemDescriptionRequest{KitId("Ring")});
  EXPECT_EQ(Answer<game_packets::ItemName>(0).name, "Ring");

  // Nothing changes for another's item, an item no one wears, a position
  // never used or an empty one.
  const CharacterRecord before = Hero();
  // Villain's item has a real id, so the refusals below rest on who carries it and not on an
  // unknown id.
  const uint32_t villains = characters.Find("Villain")->backpack[0].id;
  client.Send(client_packets::Equip{villains});
  client.Send(client_packets::Equip{KitId("Rope")});
  client.Send(client_packets::TakeOff{5});
  client.Send(client_packets::TakeOff{16});
  client.Send(client_packets::TakeOff{0});
  client.Send(client_packets::ItemDescriptionRequest{villains});
  Settle();
  // Compares the whole record, so a refused request that changed anything else in it would show as
  // well. The counts below are those of the entry, the one backpack request and the Ring's
  // description.
  EXPECT_EQ(Hero(), before);
  EXPECT_EQ(client.Count(18), 2u);
  EXPECT_EQ(client.Count(43), 0u);
  EXPECT_EQ(client.Count(59), 1u);

  // The sword and the helmet worn: each answered with 18 (not opening the
  // box), 19 and 43, the current values with their bonuses.
  const uint32_t sword = KitId("Short Sword"), helmet = KitId("Helmet");
  client.Send(client_packets::Equip{sword});
  client.Send(client_packets::Equip{helmet});
  // Index 1 is the answer to the second item, so it holds the bonuses of both; the same goes for
  // index 3 of the backpacks, with 5 - 2 = 3 items left.
  const game_packets::Statistics stats = Answer<game_packets::Statistics>(1);
  const game_packets::Equipment worn = Answer<game_packets::Equipment>(1);
  const game_packets::Backpack left = Answer<game_packets::Backpack>(3);
  EXPECT_EQ(left.open, 0);
  EXPECT_EQ(left.items.size(), 3u);
  EXPECT_EQ(worn.positions[0], (game_packets::EquipmentEntry{sword, 1, "Short Sword"}));
  EXPECT_EQ(worn.positions[3],
            (game_packets::EquipmentEntry{helmet, tools::kDemoHelmetType, "Helmet"}));
  // Worn items raise the current values and leave the base alone: together the two add 2 to
  // attribute 0 and 1 to attribute 2, and attribute 1 stays as it was.
  EXPECT_EQ(stats.base, before.attributes);
  EXPECT_EQ(stats.current[0], before.attributes[0] + 2);
  EXPECT_EQ(stats.current[2], before.attributes[2] + 1);
  EXPECT_EQ(stats.current[1], before.attributes[1]);
  EXPECT_EQ(stats.attributePoints, 3);
  EXPECT_EQ(stats.statistic, 7);

  // Taken off, the helmet is carried again, last.
  client.Send(client_packets::TakeOff{3});
  const game_packets::Backpack back = Answer<game_packets::Backpack>(4);
  ASSERT_EQ(back.items.size(), 4u);
  EXPECT_EQ(back.items.back().itemId, helmet);
  EXPECT_FALSE(Hero().worn[3].has_value());
  ASSERT_TRUE(Hero().worn[0].has_value());
}

TEST_F(GameWorldTest, DroppedAndDestroyedItemsGoOnlyWhenTheWholeListIsTheSenders) {
  LogIn();
  ASSERT_EQ(Enter("Hero").result, 0);
  const uint32_t rope = KitId("Rope"), potion = KitId("Potion");
  const uint32_t villains = characters.Find("Villain")->backpack[0].id;
  // Hero carries the rope, but once: a list that repeats an id is refused, however often it is
  // repeated.
  client.Send(client_packets::DropItems{std::vector<uint32_t>(500, rope)});
  // One item of another's is enough to refuse the list, and the sender's own rope in it stays too.
  client.Send(client_packets::DropItems{{rope, villains}});
  client.Send(client_packets::DestroyItems{{potion, potion}});
  Settle();
  EXPECT_EQ(Hero().backpack.size(), 5u);
  EXPECT_EQ(client.Count(18), 1u);  // the entry's
  EXPECT_NE(log.All().find("Hero drops items it does not carry: refused"), std::string::npos);

  client.Send(client_packets::DropItems{{rope}});
  client.Send(client_packets::DestroyItems{{potion}});
  // The entry brought backpack 0, the drop 1 and the destruction 2, so this one shows both gone: 5
  // - 2 = 3 items.
  const game_packets::Backpack left = Answer<game_packets::Backpack>(2);
  EXPECT_EQ(left.open, 0);
  EXPECT_EQ(left.items.size(), 3u);
  EXPECT_EQ(KitId("Rope"), 0u);
  EXPECT_EQ(KitId("Potion"), 0u);
}

TEST_F(GameWorldTest, PointsAreSpentEachAtMostWhatIsLeftAndGainsAreAnswered) {
  LogIn();
  ASSERT_EQ(Enter("Hero").result, 0);
  const std::array<uint16_t, 7> base = Hero().attributes;
  // Hero starts with 3 points, spent from the first attribute on. The first asks for 2 and gets
  // them, the second asks for 5 and gets the 1 left, the last asks for 9 and gets none; asking for
  // too much shortens a request instead of refusing the whole packet.
  client.Send(client_packets::CommitAttributes{{2, 5, 0, 0, 0, 0, 9}});
  const game_packets::Statistics stats = Answer<game_packets::Statistics>(0);
  EXPECT_EQ(stats.attributePoints, 0);
  EXPECT_EQ(stats.base[0], base[0] + 2);
  EXPECT_EQ(stats.base[1], base[1] + 1);
  EXPECT_EQ(stats.base[6], base[6]);

  // Gains have no request from the client: the test calls the world itself, and the answer carries
  // the new total, 100 + 50 = 150, not the amount gained.
  world.GainMoney(client.Address(), 50);
  EXPECT_EQ(Answer<game_packets::Money>(0).value, 150u);
  // 450: past the thresholds of levels 2 (100) and 3 (400).
  world.GainExperience(client.Address(), 450);
  // One gain can pass several levels, and each is announced by itself with the threshold that
  // follows it: 450 is above 100 and 400 but below 900, so levels 2 and 3 are reported and level 3
  // stays.
  EXPECT_EQ(Answer<game_packets::ExperienceGained>(0).experience.value, 450u);
  const game_packets::LevelReached second = Answer<game_packets::LevelReached>(0);
  const game_packets::LevelReached third = Answer<game_packets::LevelReached>(1);
  EXPECT_EQ(second.level, 2);
  EXPECT_EQ(second.nextLevel.value, 400u);
  EXPECT_EQ(third.level, 3);
  EXPECT_EQ(third.nextLevel.value, 900u);
  // One more point makes 451, still below 900: the total is reported again but no further level
  // is.
  world.GainExperience(client.Address(), 1);
  EXPECT_EQ(Answer<game_packets::ExperienceGained>(1).experience.value, 451u);
  Settle();
  EXPECT_EQ(client.Count(37), 2u);
  EXPECT_EQ(Hero().level, 3);
  EXPECT_EQ(Hero().money, 150u);
}

TEST_F(GameWorldTest, ALeaveSavesAndForgetsThePeerAndARestartKeepsWhatChanged) {
  LogIn();
  ASSERT_EQ(Enter("Hero").result, 0);
  client.Send(client_packets::Equip{KitId("Short Sword")});
  // The answer shows that the sword is already worn in memory, so the missing file below means
  // that wearing an item does not write the store, unlike creating or deleting a character.
  Answer<game_packets::Statistics>(0);
  EXPECT_FALSE(folder.HostFileExists("characters"));  // not saved yet
  client.Send(client_packets::LeaveGame{});
  // Forgetting the peer and writing the file are awaited one by one, so the test does not depend
  // on which comes first.
  ASSERT_TRUE(Eventually([&] { return !server.Peer(client.Address()).has_value(); }));
  ASSERT_TRUE(Eventually([&] { return folder.HostFileExists("characters"); }));
  struct stat info {};
  ASSERT_EQ(stat(folder.HostPath("characters").c_str(), &info), 0);
  // The mask keeps the permission bits and drops the file type: the owner may read and write,
  // nobody else may do either.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  CharacterStore restarted(folder.HostPath("characters"));
  ASSERT_TRUE(restarted.Load());
  const CharacterRecord hero = *restarted.Find("Hero");
  // The record read back must equal the one in memory in full; the checks after it make sure that
  // the change was in it, with the sword worn and 5 - 1 = 4 items carried.
  EXPECT_EQ(hero, Hero());
  ASSERT_TRUE(hero.worn[0].has_value());
  EXPECT_EQ(hero.worn[0]->name, "Short Sword");
  EXPECT_EQ(hero.backpack.size(), 4u);
  EXPECT_EQ(hero.x, 1590);
  EXPECT_EQ(hero.y, 1606);
}

// What a client sends as a matter of course is taken as it comes, with no
// "no handler": its answers to the keep-alives (not logged at all), a closed
// backpack, a leave from the screens before it entered.
TEST_F(GameWorldTest, TheClientsRoutinePacketsAreTakenSilently) {
  LogIn();
  client.Send(client_packets::KeepAliveAnswer{});
  ASSERT_EQ(Enter("Hero").result, 0);
  client.Send(client_packets::KeepAliveAnswer{});
  client.Send(client_packets::BackpackClosed{});
  Settle();
  EXPECT_NE(log.All().find(": type 83, "), std::string::npos) << log.All();

  // A second client on the other account, so that its leave can be told from the first peer, which
  // must stay known.
  TestClient onTheScreens;
  ASSERT_TRUE(onTheScreens.Connect(server.Address().port));
  onTheScreens.Send(client_packets::Login{"Other", "other password", 7, 0});
  ASSERT_TRUE(Eventually([&] { return onTheScreens.Count(14) == 1; }, 30000));
  onTheScreens.Send(client_packets::CharacterListRequest{});
  ASSERT_TRUE(Eventually([&] { return onTheScreens.Count(26) == 1; }));
  onTheScreens.Send(client_packets::LeaveGame{});
  // Logged once handled.
  ASSERT_TRUE(Eventually([&] { return log.All().find(": type 20, ") != std::string::npos; }))
      << log.All();
  EXPECT_FALSE(server.Peer(onTheScreens.Address()).has_value());
  EXPECT_TRUE(server.Peer(client.Address()).has_value());
  EXPECT_EQ(log.All().find("no handler"), std::string::npos) << log.All();
  // This search also finds types 100 to 109, as it has no comma after the number, so this test
  // should send none of those.
  EXPECT_EQ(log.All().find("type 10"), std::string::npos) << log.All();
}

TEST_F(GameWorldTest, APlayingPeerIsSavedOnceSilentForTwoMinutesOrForgotten) {
  LogIn();
  ASSERT_EQ(Enter("Hero").result, 0);
  client.Send(client_packets::Equip{KitId("Short Sword")});
  Answer<game_packets::Statistics>(0);
  const uint32_t heard = server.Peer(client.Address())->lastHeardMs;
  // The time is passed in, so the test need not wait two minutes. One millisecond short of the
  // limit nothing is written.
  world.SaveSilent(heard + CharacterSelection::kSilenceSaveMs - 1);
  EXPECT_FALSE(folder.HostFileExists("characters"));
  // (Its keep-alive answers only make it less silent meanwhile.)
  world.SaveSilent(heard + CharacterSelection::kSilenceSaveMs + 60000);
  ASSERT_TRUE(folder.HostFileExists("characters"));
  CharacterStore saved(folder.HostPath("characters"));
  ASSERT_TRUE(saved.Load());
  EXPECT_TRUE(saved.Find("Hero")->worn[0].has_value());

  // Still there, it plays on; once the server forgets it, its character is
  // saved with it.
  client.Send(client_packets::TakeOff{0});
  Answer<game_packets::Statistics>(1);
  server.ForgetPeer(client.Address());
  // Hardly any time has passed since the last packet, so the silence limit cannot be the reason
  // for this save: the character is written because its peer is gone.
  world.SaveSilent(platform::NowMs());
  ASSERT_TRUE(saved.Load());
  EXPECT_FALSE(saved.Find("Hero")->worn[0].has_value());
}

TEST_F(GameWorldTest, AnotherPeerEnteringWithTheCharacterTakesItOver) {
  LogIn();
  ASSERT_EQ(Enter("Hero").result, 0);
  TestClient second;
  ASSERT_NO_FATAL_FAILURE(SecondPeerPlaysHero(second));
  // The first peer is still known and logged in, it just has no character any more. That is why
  // Settle, which needs a login, still works for it below.
  EXPECT_EQ(server.Peer(client.Address())->character, "");
  EXPECT_EQ(server.Peer(second.Address())->character, "Hero");
  client.Send(client_packets::StatisticsRequest{});
  second.Send(client_packets::StatisticsRequest{});
  ASSERT_TRUE(Eventually([&] { return second.Count(43) == 1; }));
  // The second client's answer says nothing about the first client's request, so the first is
  // settled by itself before its missing answer is checked.
  Settle();
  EXPECT_EQ(client.Count(43), 0u);
}

}  // namespace

namespace {

// Creation answers, read whole (result 0) or as the result alone.
class CreationTest : public GameWorldTest {
 protected:
  // Returns the answer whether the character was made or refused; in a refusal the result is the
  // field to look at. The default counts add up to four, as do those the reroll test passes.
  login_packets::CreationAnswer Create(const std::string& name, uint8_t choice = 0,
                                       std::array<uint8_t, 5> counts = {1, 0, 2, 1, 0}) {
    const size_t n = client.Count(25);
    client.Send(client_packets::CreateCharacter{counts, choice, name});
    return Answer<login_packets::CreationAnswer>(n);
  }
  // The bounds hold for a new character and again after each reroll. The values are random, so
  // tests check this range and not exact numbers.
  static void ExpectRolled(const CharacterRecord& c) {
    for (uint16_t value : c.attributes) {
      EXPECT_GE(value, 6);
      EXPECT_LE(value, 18);
    }
  }
};

TEST_F(CreationTest, ACharacterIsMadeAtTheStartOrRefusedByItsName) {
  LogIn();
  const login_packets::CreationAnswer made = Create("Cora", 1);
  ASSERT_EQ(made.result, 0);
  const std::optional<CharacterRecord> cora = characters.Find("Cora");
  ASSERT_TRUE(cora);
  EXPECT_EQ(cora->account, "Guest");
  EXPECT_EQ(cora->figure, 10012);
  EXPECT_EQ(cora->level, 1);
  EXPECT_EQ(cora->experience, 0u);
  EXPECT_EQ(cora->x, demo.start.x);
  EXPECT_EQ(cora->backpack.size(), demo.start.kit.size());
  ExpectRolled(*cora);
  // The answer must match what was stored, and a created character starts with full hit points and
  // mana, unlike Hero from SetUp, who enters with 80 of 100.
  for (size_t a = 0; a < 7; ++a) EXPECT_EQ(made.base[a], cora->attributes[a]);
  EXPECT_EQ(made.maxHitPoints, cora->maxHitPoints);
  EXPECT_EQ(made.hitPoints, cora->maxHitPoints);
  EXPECT_EQ(made.maxMana, cora->maxMana);
  EXPECT_EQ(made.mana, cora->maxMana);
  EXPECT_NE(log.All().find("Guest creates Cora (figure 10012, answers 1 0 2 1 0)"),
            std::string::npos);
  // Saved at once.
  CharacterStore reread{folder.HostPath("characters")};
  ASSERT_TRUE(reread.Load());
  EXPECT_TRUE(reread.Find("Cora"));

  struct Case {
    const char* name;
    uint8_t result;
  };
  // Result 8 is for the form of the name: two letters, none, sixteen, a digit, a space. Result 5
  // is for a name already taken, whatever its case and whichever account has it, as VILLAIN shows.
  const Case refused[] = {
      {"Al", 8},    {"", 8},     {"Abcdefghijklmnop", 8}, {"Cor4", 8},
      {"Co ra", 8}, {"cora", 5}, {"VILLAIN", 5},          {"Hero", 5},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Create(c.name).result, c.result);
  }
  // Hero and Cora: none of the refused names left a character behind.
  EXPECT_EQ(characters.OfAccount("Guest").size(), 2u);
  // Fifteen letters are a name; the account then has three, and no fourth.
  EXPECT_EQ(Create("Abcdefghijklmno").result, 0);
  // Dana is well formed and not taken, so result 4 can come from nothing but the full account.
  EXPECT_EQ(Create("Dana").result, 4);
  EXPECT_FALSE(characters.Find("Dana"));
  // The entry serves the new character as made.
  const game_packets::EnterWorld entry = Enter("Cora");
  EXPECT_EQ(entry.result, 0);
  EXPECT_EQ(entry.experience.value, 0u);
  EXPECT_EQ(entry.level, 1);
  EXPECT_EQ(entry.base, cora->attributes);
}

TEST_F(CreationTest, NoCharacterIsMadeWhileAnotherPeerOfTheAccountPlays) {
  LogIn();
  TestClient second;
  ASSERT_NO_FATAL_FAILURE(SecondPeerPlaysHero(second));
  EXPECT_EQ(Create("Cora").result, 1);
  EXPECT_FALSE(characters.Find("Cora"));
  second.Send(client_packets::LeaveGame{});
  // The two clients' packets have no order between them, so the leave must be seen in the log
  // before the next creation is sent; otherwise that one could still meet the playing peer.
  ASSERT_TRUE(
      Eventually([&] { return log.All().find("Hero leaves: saved") != std::string::npos; }));
  EXPECT_EQ(Create("Cora").result, 0);
}

TEST_F(CreationTest, TheLastNewCharacterIsRolledAgainUntilItIsPlayed) {
  LogIn();
  // With no character created on this connection there is nothing to roll again, and Hero, made in
  // SetUp, does not count as one.
  client.Send(client_packets::Reroll{});  // nothing made yet
  Settle();
  EXPECT_EQ(client.Count(31), 0u);
  // All four counts go to one place, which gives the floor of 14 checked below for attributes 0
  // and 2.
  ASSERT_EQ(Create("Cora", 0, {0, 0, 4, 0, 0}).result, 0);
  const CharacterRecord first = *characters.Find("Cora");

  std::vector<CharacterRecord> rolls;
  for (size_t n = 0; n < 3; ++n) {
    client.Send(client_packets::Reroll{});
    const auto rolled = Answer<login_packets::RerolledAttributes>(n);
    // Read again after each answer: a reroll changes the stored character itself, and the answer
    // must show the same values.
    const CharacterRecord c = *characters.Find("Cora");
    ExpectRolled(c);
    for (size_t a = 0; a < 7; ++a) EXPECT_EQ(rolled.base[a], c.attributes[a]);
    EXPECT_EQ(rolled.maxHitPoints, c.maxHitPoints);
    EXPECT_EQ(rolled.hitPoints, c.hitPoints);
    // The four answers of position 1 raise strength and constitution.
    EXPECT_GE(c.attributes[0], 14);
    EXPECT_GE(c.attributes[2], 14);
    rolls.push_back(c);
  }
  // Two rolls are compared with the first because a single one could match it by chance.
  EXPECT_TRUE(rolls[0].attributes != first.attributes || rolls[1].attributes != first.attributes);

  // Played once, it is rolled no more.
  ASSERT_EQ(Enter("Cora").result, 0);
  client.Send(client_packets::Reroll{});
  Settle();
  // Three rerolls were answered and the one after the entry was not; the attributes stay those of
  // the last roll.
  EXPECT_EQ(client.Count(31), 3u);
  EXPECT_EQ(characters.Find("Cora")->attributes, rolls.back().attributes);
}

}  // namespace
