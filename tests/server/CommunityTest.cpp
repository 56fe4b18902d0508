// The stand-in server's people over loopback, with the demo's merchant,
// trainer, resident Aldo, spells and channels: two clients of the tests,
// Ann and Bob, in the world at the demo's start, shouting, paging and
// talking in channels, grouping, trading and training.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "net/BoxListPackets.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/LoginPackets.h"
#include "server/AccountStore.h"
#include "server/CharacterStore.h"
#include "server/GameServer.h"
#include "server/GameWorld.h"
#include "server/LoginService.h"
#include "tests/server/TestClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoServerWorld.h"
#include "tools/DemoShops.h"
#include "tools/DemoSkills.h"
#include "tools/ServerChatData.h"

namespace {

using testing_support::Eventually;
using testing_support::TestClient;

// The three ids follow each other, and the first test relies on that when it picks the figures out
// by range.
constexpr uint32_t kMerchant = 0x00010001;
constexpr uint32_t kTrainer = 0x00010002;
constexpr uint32_t kAldo = 0x00010003;

server_world::Society DemoSociety() {
  server_world::Society society;
  society.shops = demo_shops::DemoShops();
  society.trainers = demo_skills::DemoTrainers();
  const tools::ServerChatData chat = tools::DemoServerChatData();
  society.channels = chat.channels;
  society.residents = chat.residents;
  return society;
}

// The spells every character knows, and nothing else of what lives there.
server_world::Population DemoSpells() {
  server_world::Population population;
  population.spells = demo_skills::DemoSpellBook();
  return population;
}

// Runs a real server on loopback with two clients. A test sends packets and waits for answers by
// type and index. What a client has received stays with it, so indices and counts run on through a
// test. The clock is the fixture's own and stands still until a test moves it.
class CommunityTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each name serves both as the account and as its character, so a client can log in and enter
    // with the same string.
    for (const char* name : {"Ann", "Bob"}) {
      ASSERT_TRUE(accounts.Add(name, "password"));
      ASSERT_TRUE(characters.Add(GameWorld::StartCharacter(demo, name, name)));
    }
    // The log and both services are attached before Start, so they are in place for the first
    // connection.
    log.Attach(server);
    InstallLoginService(server, "Hello", accounts);
    // The game reads this value as its time, so limits of seconds are tested without waiting.
    world.SetTimeSource([this] { return nowMs.load(); });
    world.Install();
    ASSERT_TRUE(server.Start());
  }
  // Members are destroyed in reverse order, the world before the server, so the server has to stop
  // before that begins.
  void TearDown() override { server.Stop(); }

  // Logged in and in the world, its objects asked for.
  void Enter(TestClient& client, const char* name) {
    // The server was asked for port 0, so the system chose one and it has to be read back.
    ASSERT_TRUE(client.Connect(server.Address().port));
    client.Send(client_packets::Login{name, "password", 7, 0});
    // The wait spans the password check, and argon2 is slow by design.
    ASSERT_TRUE(Eventually([&] { return client.Count(14) > 0; }, 30000));
    client.Send(client_packets::EnterGame{name});
    // Each step waits for its answer before the next packet goes out.
    ASSERT_TRUE(Eventually([&] { return client.Count(13) > 0; }));
    client.Send(client_packets::Ready{});
    ASSERT_TRUE(Eventually([&] { return client.Count(46) > 0; }));
  }
  void EnterBoth() {
    Enter(ann, "Ann");
    Enter(bob, "Bob");
  }
  // Everything the client sent before has been handled.
  static void Settle(TestClient& client) {
    // Works because one connection's packets are handled in order: once this request is answered,
    // those before it are done, and their answers to this client have come. The count is taken
    // first, so an older list is not mistaken for the new one. It does not wait for what other
    // clients are to receive.
    const size_t n = client.Count(26);
    client.Send(client_packets::CharacterListRequest{});
    ASSERT_TRUE(Eventually([&] { return client.Count(26) > n; }));
  }
  // Reads every packet of one type received so far, oldest first. Nothing is used up, so a later
  // call gives the same records and any new ones behind them.
  template <class Record>
  static std::vector<Record> All(TestClient& client) {
    std::vector<Record> out;
    for (MVNPacket& p : client.Of(Record::kType)) out.push_back(ReadPacket<Record>(p));
    return out;
  }
  // The n-th record of its type the client got, waited for.
  template <class Record>
  static Record Nth(TestClient& client, size_t n) {
    // Counting starts at 0, so the record n is there once more than n have come.
    EXPECT_TRUE(Eventually([&] { return client.Count(Record::kType) > n; }));
    const std::vector<Record> all = All<Record>(client);
    // After a wait that ran out the test is marked failed but goes on, so an empty record is
    // returned instead of reading past the end.
    return all.size() > n ? all[n] : Record{};
  }
  // The welcome sent on entering is among them, so a client's list starts with it.
  static std::vector<std::string> Notices(TestClient& client) {
    std::vector<std::string> out;
    for (const auto& n : All<game_packets::TimedMessage>(client)) out.push_back(n.text);
    return out;
  }
  uint32_t IdOf(const char* name) { return characters.Find(name)->id; }
  // A copy, so a record taken before a trade can be compared with the one after it.
  CharacterRecord Record(const char* name) { return *characters.Find(name); }

  testing_support::TempGameFolder folder;
  testing_support::ServerLog log;
  const server_world::World demo = tools::DemoServerWorld();
  AccountStore accounts;
  CharacterStore characters{folder.HostPath("characters")};
  // Port 0 lets the system pick a free one, so test runs do not fight over a fixed port.
  GameServer server{{"127.0.0.1", 0}};
  // Atomic, because the test moves the time while the server may be reading it.
  std::atomic<uint32_t> nowMs{50000};
  // Built from the server, the characters and the demo world, so it has to be declared after them.
  GameWorld world{server, characters, demo, 0, {}, {}, 1, DemoSpells(), DemoSociety()};
  TestClient ann;
  TestClient bob;
};

TEST_F(CommunityTest, TheFiguresStandByTheStartListedAsCharacters) {
  Enter(ann, "Ann");
  const game_packets::ObjectsAround around = Nth<game_packets::ObjectsAround>(ann, 0);
  std::vector<ObjectRecord> figures;
  for (const ObjectRecord& o : around.objects)
    if (o.id >= kMerchant && o.id <= kAldo) figures.push_back(o);
  ASSERT_EQ(figures.size(), 3u);
  const uint16_t x = demo.start.x, y = demo.start.y;
  // The figures stand at fixed offsets from the start. The casts are needed because the sums are
  // ints, which braces do not narrow to 16 bits.
  EXPECT_EQ(figures[0],
            (ObjectRecord{uint16_t(x + 2), uint16_t(y - 2), 10005, 10005, kMerchant, 0, 1, 0}));
  EXPECT_EQ(figures[1],
            (ObjectRecord{uint16_t(x - 2), uint16_t(y - 2), 10006, 10006, kTrainer, 0, 1, 0}));
  EXPECT_EQ(figures[2], (ObjectRecord{x, uint16_t(y - 3), 10007, 10007, kAldo, 0, 1, 0}));
  // The notice after the entry.
  EXPECT_TRUE(Eventually([&] { return !Notices(ann).empty(); }));
  EXPECT_EQ(Notices(ann)[0], "Welcome to Morvane, Ann.");
}

TEST_F(CommunityTest, AShoutGoesToEveryPlayerInItsOwnNameOnly) {
  EnterBoth();
  // Sent first, so if it were passed on it would reach Bob ahead of the valid shout and the count
  // of one below would fail.
  ann.Send(client_packets::Shout{"Bob", 48830, "I am Bob"});
  // The name matches in any case. Control characters are dropped and the text is cut to 255
  // characters, so "hello" leaves room for 250 of the 300 letters.
  ann.Send(client_packets::Shout{"ann", 48830, "hel\x01lo\r" + std::string(300, 'o')});
  ASSERT_TRUE(Eventually([&] { return bob.Count(28) > 0 && ann.Count(28) > 0; }));
  Settle(ann);
  const std::vector<game_packets::Shout> heard = All<game_packets::Shout>(bob);
  ASSERT_EQ(heard.size(), 1u);
  // The listeners see the character's own spelling, not the one in the packet.
  EXPECT_EQ(heard[0].name, "Ann");
  EXPECT_EQ(heard[0].ignored, 48830u);  // the colour
  EXPECT_EQ(heard[0].text, "hello" + std::string(250, 'o'));
  // The shouter hears her own shout, the same as the others do.
  EXPECT_EQ(All<game_packets::Shout>(ann), heard);
  EXPECT_NE(log.All().find("Ann shouts under another name: dropped"), std::string::npos);
}

TEST_F(CommunityTest, AtMostFiveChatPacketsInTenSecondsGetThrough) {
  EnterBoth();
  // The clock stands still, so all seven fall into one span: n0 to n4 pass, n5 and n6 are dropped.
  for (int n = 0; n < 7; ++n) ann.Send(client_packets::Shout{"Ann", 0, "n" + std::to_string(n)});
  // All seven must be handled before the clock moves, or the last of them could count as later
  // ones and pass.
  Settle(ann);
  nowMs += Chat::kBurstMs;
  ann.Send(client_packets::Shout{"Ann", 0, "later"});
  // Five from the first span and one from the next.
  ASSERT_TRUE(Eventually([&] { return bob.Count(28) == 6; }));
  Settle(ann);
  std::vector<std::string> texts;
  for (const auto& s : All<game_packets::Shout>(bob)) texts.push_back(s.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"n0", "n1", "n2", "n3", "n4", "later"}));
}

TEST_F(CommunityTest, APageReachesANameThatTakesPagesElseANoticeAnswers) {
  EnterBoth();
  ann.Send(client_packets::Page{"BOB", "psst"});  // Bob has not allowed pages yet
  ann.Send(client_packets::Page{"Cid", "psst"});  // nobody of that name
  Settle(ann);
  bob.Send(client_packets::PagesAllowed{1});
  // Ann's next page comes over another connection, and nothing orders the two; without settling,
  // it could be handled before Bob allows pages.
  Settle(bob);
  ann.Send(client_packets::Page{"bob", " psst"});
  // The blank at the start of the text is kept, and the sender is named by the server.
  EXPECT_EQ(Nth<game_packets::Page>(bob, 0), (game_packets::Page{"Ann", " psst"}));
  // The refusal names Bob in his own spelling, an unknown name is repeated as it was typed, and
  // the page that got through brings no notice.
  EXPECT_EQ(Notices(ann),
            (std::vector<std::string>{"Welcome to Morvane, Ann.", "Bob takes no pages.",
                                      "Nobody named Cid is in the world."}));
  // Aldo echoes a page to one who takes pages.
  ann.Send(client_packets::PagesAllowed{1});
  ann.Send(client_packets::Page{"aldo", "hi"});
  EXPECT_EQ(Nth<game_packets::Page>(ann, 0), (game_packets::Page{"Aldo", "You said: hi"}));
}

TEST_F(CommunityTest, ChannelsAreMadeByTheirFirstJoinerWhosePasswordTheyKeep) {
  EnterBoth();
  ann.Send(client_packets::JoinChannel{"town", "secret"});
  // The demo's three channels come first and the new one goes to the end.
  EXPECT_EQ(Nth<game_packets::ChannelList>(ann, 0).channels,
            (std::vector<game_packets::NamedFlag>{
                {"General", 0}, {"Trade", 0}, {"Guild", 0}, {"town", 1}}));
  // Channel names match in any case, and the notice uses the spelling of the one who made the
  // channel.
  bob.Send(client_packets::JoinChannel{"Town", "guess"});
  bob.Send(client_packets::JoinChannel{"Guild", "acorn"});
  // Bob is not a member, so this must not reach Ann; her count of channel messages is still 0
  // below.
  bob.Send(client_packets::ChannelMessage{"town", "let me in"});
  Settle(bob);
  EXPECT_EQ(Notices(bob),
            (std::vector<std::string>{"Welcome to Morvane, Bob.", "Wrong password for town.",
                                      "Wrong password for Guild."}));
  // Passwords tried or set, right or wrong, must stay out of the log.
  EXPECT_EQ(log.All().find("guess"), std::string::npos);
  EXPECT_EQ(log.All().find("acorn"), std::string::npos);
  EXPECT_EQ(log.All().find("secret"), std::string::npos);
  EXPECT_EQ(ann.Count(49), 0u);

  bob.Send(client_packets::JoinChannel{"town", "secret"});
  bob.Send(client_packets::ChannelMessage{"TOWN", "hi"});
  EXPECT_EQ(Nth<game_packets::ChannelMessage>(ann, 0),
            (game_packets::ChannelMessage{"town", "Bob", "hi"}));
  // The sender gets his own line back like any other listener.
  EXPECT_EQ(Nth<game_packets::ChannelMessage>(bob, 0),
            (game_packets::ChannelMessage{"town", "Bob", "hi"}));
  // Ann stops listening: the users show it, and the lines pass her by.
  ann.Send(client_packets::ListenToChannel{"town", 0});
  ann.Send(client_packets::ChannelUsersRequest{"town"});
  // Waiting for this answer also makes sure that Ann's wish not to listen was handled before Bob
  // speaks again.
  EXPECT_EQ(Nth<game_packets::ChannelUsers>(ann, 0),
            (game_packets::ChannelUsers{"town", {{"Ann", 0}, {"Bob", 1}}}));
  bob.Send(client_packets::ChannelMessage{"town", "again"});
  // Bob's copy shows that the line was handled; settling Ann then leaves time for a copy to her,
  // if one had been sent.
  EXPECT_EQ(Nth<game_packets::ChannelMessage>(bob, 1).text, "again");
  Settle(ann);
  // Still only the "hi" from before.
  EXPECT_EQ(ann.Count(49), 1u);

  // With its last member the channel goes, and its next joiner sets a new password.
  ann.Send(client_packets::LeaveChannel{"town"});
  bob.Send(client_packets::LeaveChannel{"town"});
  // The two leave over separate connections. Both must be done before Bob joins again, or the
  // channel could still stand with its old password.
  Settle(ann);
  Settle(bob);
  bob.Send(client_packets::JoinChannel{"town", "other"});
  Settle(bob);
  // The welcome and the two refusals from before: the new password brought no third refusal.
  EXPECT_EQ(Notices(bob).size(), 3u);
  EXPECT_NE(log.All().find("Bob joins town"), std::string::npos);
}

TEST_F(CommunityTest, AldoGreetsTheJoinersOfGeneral) {
  EnterBoth();
  bob.Send(client_packets::JoinChannel{"General", ""});
  // Makes sure Bob is in before Ann, so that the greetings and the list of users have a fixed
  // order.
  Settle(bob);
  ann.Send(client_packets::JoinChannel{"general", "anything"});  // General has no password
  // A greeting goes to the whole channel, so Bob hears his own first and Ann's second.
  EXPECT_EQ(Nth<game_packets::ChannelMessage>(bob, 1),
            (game_packets::ChannelMessage{"General", "Aldo", "Welcome, Ann!"}));
  EXPECT_EQ(Nth<game_packets::ChannelMessage>(bob, 0).text, "Welcome, Bob!");
  bob.Send(client_packets::ChannelUsersRequest{"General"});
  EXPECT_EQ(Nth<game_packets::ChannelUsers>(bob, 0).users,
            (std::vector<game_packets::NamedFlag>{{"Aldo", 1}, {"Bob", 1}, {"Ann", 1}}));
}

TEST_F(CommunityTest, AnInvitationAcceptedMakesAGroupOfTwoWhichALeaverDisbands) {
  EnterBoth();
  const uint32_t annId = IdOf("Ann"), bobId = IdOf("Bob");
  ann.Send(client_packets::GroupInvite{bobId, 0, 0});
  EXPECT_EQ(Nth<game_packets::GroupInvitation>(bob, 0),
            (game_packets::GroupInvitation{annId, "Ann"}));
  bob.Send(client_packets::AcceptInvitation{});
  const game_packets::GroupMembers group = Nth<game_packets::GroupMembers>(ann, 0);
  // The one who invited leads and is listed first; her flag is 1 and Bob's is 0.
  EXPECT_EQ(group,
            (game_packets::GroupMembers{0, {{annId, 1, 80, 1, "Ann"}, {bobId, 1, 80, 0, "Bob"}}}));
  // Both members get the same list.
  EXPECT_EQ(Nth<game_packets::GroupMembers>(bob, 0), group);

  // A member expels nobody; the leader's auto-share reaches both.
  bob.Send(client_packets::ExpelMember{annId});
  bob.Send(client_packets::GroupAutoShare{1});
  // Bob's two requests are handled before Ann's, so if one of them had any effect, it would show
  // in the counts below.
  Settle(bob);
  ann.Send(client_packets::GroupAutoShare{1});
  EXPECT_EQ(Nth<game_packets::AutoShare>(bob, 0).value, 1);
  EXPECT_EQ(ann.Count(80), 0u);
  EXPECT_EQ(bob.Count(80), 0u);
  EXPECT_EQ(ann.Count(76), 1u);

  bob.Send(client_packets::LeaveGroup{});
  // With one member left the group ends, and the leaver and the one left behind get different
  // packets.
  ASSERT_TRUE(Eventually([&] { return bob.Count(80) == 1 && ann.Count(82) == 1; }));
}

TEST_F(CommunityTest, AldoAcceptsAtOnceInvitesOnJoinAndIsHurtTenSecondsLater) {
  EnterBoth();
  const uint32_t annId = IdOf("Ann"), bobId = IdOf("Bob");
  ann.Send(client_packets::GroupInvite{kAldo, 0, 0});
  EXPECT_EQ(Nth<game_packets::GroupMembers>(ann, 0).members,
            (std::vector<game_packets::GroupMember>{{annId, 1, 80, 1, "Ann"},
                                                    {kAldo, 1, 100, 0, "Aldo"}}));
  // One millisecond short of the limit, so this tick must not hurt him yet; the next one, a
  // millisecond later, does.
  nowMs += Groups::kHurtMs - 1;
  world.Tick();
  Settle(ann);
  EXPECT_EQ(ann.Count(87), 0u);
  nowMs += 1;
  world.Tick();
  // Half of the 100 hit points he joined with.
  EXPECT_EQ(Nth<game_packets::MemberHitPoints>(ann, 0), (game_packets::MemberHitPoints{kAldo, 50}));

  // Bob says "join" beside Aldo (three tiles): Aldo invites him into his group.
  bob.Send(client_packets::Say{bobId, 0, 0, "join"});
  Settle(bob);
  EXPECT_EQ(bob.Count(78), 0u);  // Aldo is in Ann's group: a member does not invite
  ann.Send(client_packets::LeaveGroup{});
  // Ann's leaving frees Aldo. It has to be handled before Bob speaks again, as his words come over
  // another connection.
  Settle(ann);
  bob.Send(client_packets::Say{bobId, 0, 0, "join"});
  EXPECT_EQ(Nth<game_packets::GroupInvitation>(bob, 0),
            (game_packets::GroupInvitation{kAldo, "Aldo"}));
  bob.Send(client_packets::AcceptInvitation{});
  const game_packets::GroupMembers withAldo = Nth<game_packets::GroupMembers>(bob, 0);
  ASSERT_EQ(withAldo.members.size(), 2u);
  // The roles are turned round: Aldo invited, so he leads and comes first.
  EXPECT_EQ(withAldo.members[0].id, kAldo);
  EXPECT_EQ(withAldo.members[0].leader, 1);
}

TEST_F(CommunityTest, TheMerchantOffersSellsAndBuysWithinTheMoney) {
  Enter(ann, "Ann");
  const CharacterRecord start = Record("Ann");
  ann.Send(client_packets::Talk{0, 0, kMerchant, 6, 0, ""});
  EXPECT_EQ(Nth<game_packets::Speech>(ann, 0).id, kMerchant);
  const game_packets::MerchantOffer offer = Nth<game_packets::MerchantOffer>(ann, 0);
  EXPECT_EQ(
      offer,
      (game_packets::MerchantOffer{
          100, {{101, 0, 40, 1, "Rope"}, {102, 0, 25, 1, "Bread"}, {103, 0, 300, 0, "Lamp"}}}));
  // Acts answer what he sells and what he would buy in turn, what he
  // sells again after a selection.
  ann.Send(client_packets::Act{0, 0, kMerchant});
  EXPECT_EQ(Nth<game_packets::MerchantOffer>(ann, 1), offer);
  ann.Send(client_packets::Act{0, 0, kMerchant});
  // One line for each item she carries.
  EXPECT_EQ(Nth<game_packets::PurchaseOffer>(ann, 0).items.size(), start.backpack.size());
  ann.Send(client_packets::Talk{0, 0, kMerchant, 6, 0, ""});
  ann.Send(client_packets::Act{0, 0, kMerchant});
  // The fourth offer: two came from talking and one from the first act. Without the new selection,
  // this act's place in the turn would depend on the acts before it.
  EXPECT_EQ(Nth<game_packets::MerchantOffer>(ann, 3), offer);

  // Beyond the money (2 ropes and a lamp), a quantity of 100, an item he
  // does not sell and 51 lines change nothing.
  ann.Send(client_packets::Buy{0, 0, kMerchant, {{101, 2}, {103, 1}}});
  ann.Send(client_packets::Buy{0, 0, kMerchant, {{102, 100}}});
  ann.Send(client_packets::Buy{0, 0, kMerchant, {{104, 1}}});
  ann.Send(
      client_packets::Buy{0, 0, kMerchant, std::vector<client_packets::IdAndAmount>(51, {102, 1})});
  Settle(ann);
  // The whole record is compared, so neither money nor backpack may have moved.
  EXPECT_EQ(Record("Ann"), start);
  EXPECT_EQ(ann.Count(53), 0u);
  EXPECT_NE(log.All().find("Ann cannot pay 380: nothing bought"), std::string::npos);

  ann.Send(client_packets::Buy{0, 0, kMerchant, {{101, 1}, {102, 2}}});
  // 40 + 2 * 25 = 90, which leaves 10 of her 100.
  EXPECT_EQ(Nth<game_packets::Money>(ann, 0).value, 10u);
  const CharacterRecord bought = Record("Ann");
  // Each piece bought is an entry of its own: one rope and two loaves of bread, in the order of
  // the lines.
  ASSERT_EQ(bought.backpack.size(), start.backpack.size() + 3);
  EXPECT_EQ(bought.backpack.back().name, "Bread");
  EXPECT_EQ(Nth<game_packets::Backpack>(ann, 1).items.size(), bought.backpack.size());

  // "sell": what he pays for each carried item, half its price.
  ann.Send(client_packets::Talk{0, 0, kMerchant, 6, 0, "sell"});
  // The second such offer of this test; the first answered an act above.
  const game_packets::PurchaseOffer purchase = Nth<game_packets::PurchaseOffer>(ann, 1);
  ASSERT_EQ(purchase.items.size(), bought.backpack.size());
  EXPECT_EQ(purchase.items[0],
            (game_packets::PurchaseItem{bought.backpack[0].id, 0, 30, "Short Sword"}));
  ann.Send(client_packets::Sell{0, 0, kMerchant, bought.backpack[0].id});
  // 10 + 30, the price he named for the sword.
  EXPECT_EQ(Nth<game_packets::Money>(ann, 1).value, 40u);
  EXPECT_EQ(Record("Ann").backpack.size(), bought.backpack.size() - 1);
}

TEST_F(CommunityTest, TheTrainerTrainsKnownSkillsAndTeachesNewOnes) {
  Enter(ann, "Ann");
  ann.Send(client_packets::Talk{0, 0, kTrainer, 4, 0, ""});
  const game_packets::TrainerSkills offer = Nth<game_packets::TrainerSkills>(ann, 0);
  // The points he gives at most in one training.
  EXPECT_EQ(offer.points, 3);
  ASSERT_EQ(offer.skills.size(), 4u);
  EXPECT_EQ(offer.skills[0], (game_packets::TrainerSkill{0, 1, 12, 17, 10, "Swimming"}));
  ann.Send(client_packets::Talk{0, 0, kTrainer, 4, 0, "learn"});
  EXPECT_EQ(Nth<game_packets::SkillsToLearn>(ann, 0),
            (game_packets::SkillsToLearn{3, {{1, 5, 50, "Herbalism"}, {0, 6, 80, "Lockpicking"}}}));

  // More points than he gives, a skill not known: nothing.
  ann.Send(client_packets::TrainSkills{0, 0, kTrainer, {{1, 2}, {2, 2}}});
  // Skill 5 is one he teaches but she does not know yet, so it cannot be trained.
  ann.Send(client_packets::TrainSkills{0, 0, kTrainer, {{5, 1}}});
  Settle(ann);
  EXPECT_EQ(ann.Count(39), 0u);
  ann.Send(client_packets::TrainSkills{0, 0, kTrainer, {{1, 2}, {3, 1}}});
  // Three points, just within the limit, cost 30 of her 100.
  EXPECT_EQ(Nth<game_packets::Money>(ann, 0).value, 70u);
  // Swimming stood at 12 in the offer and got two points.
  EXPECT_EQ(Nth<game_packets::SkillList>(ann, 0).skills[0].value, 14);
  EXPECT_EQ(ann.Count(43), 1u);

  ann.Send(client_packets::LearnSkill{0, 0, kTrainer, 5});
  // Herbalism costs 50, which leaves 20 of the 70.
  EXPECT_EQ(Nth<game_packets::Money>(ann, 1).value, 20u);
  const game_packets::SkillList learnt = Nth<game_packets::SkillList>(ann, 1);
  // The four skills from before, with the new one at the end.
  ASSERT_EQ(learnt.skills.size(), 5u);
  EXPECT_EQ(learnt.skills[4], (game_packets::SkillEntry{5, 0, 1, "Herbalism"}));
  ann.Send(client_packets::LearnSkill{0, 0, kTrainer, 6});  // 80 gold: more than she has
  Settle(ann);
  EXPECT_EQ(ann.Count(39), 2u);
}

TEST_F(CommunityTest, TheListsAndTheFunctionKeysAreAnswered) {
  EnterBoth();
  ann.Send(client_packets::PlayerListRequest{});
  std::vector<game_packets::PlayerEntry> players = Nth<game_packets::PlayerList>(ann, 0).players;
  // Sorted by name, so the test does not depend on the order in which the server lists players.
  std::sort(players.begin(), players.end(),
            [](const auto& a, const auto& b) { return a.user < b.user; });
  EXPECT_EQ(players,
            (std::vector<game_packets::PlayerEntry>{{"Ann", "Surface"}, {"Bob", "Surface"}}));
  ann.Send(client_packets::SpellListRequest{});
  const game_packets::SpellList spells = Nth<game_packets::SpellList>(ann, 0);
  EXPECT_EQ(spells.open, 1);
  EXPECT_EQ(spells.mana, 40);
  EXPECT_EQ(spells.maxMana, 60);
  ASSERT_EQ(spells.spells.size(), 5u);
  EXPECT_EQ(spells.spells[2], (game_packets::SpellEntry{12, 0, 5, "Heal"}));
  // Sent in an order that is not sorted, so the comparison below shows that answers come in the
  // order of the questions.
  for (uint16_t code : {241, 240, 244}) ann.Send(client_packets::FunctionKeyQuery{code});
  // Waits for all three, since the list of codes is read in one go.
  ASSERT_TRUE(Eventually([&] { return ann.Count(73) == 3; }));
  std::vector<uint16_t> codes;
  for (const auto& a : All<game_packets::FunctionKeyAnswer>(ann)) codes.push_back(a.code);
  EXPECT_EQ(codes, (std::vector<uint16_t>{241, 240, 244}));
}

}  // namespace
