// The stand-in server's fights over loopback, the game's milliseconds in the
// test's hand: the player's blows and their rules, a creature's death, its
// drop and its return, the creatures' strikes and shots, the spells and
// the skills, and a creature leaving through a portal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "server/Combat.h"
#include "server/GameWorld.h"
#include "tests/server/WorldFixture.h"
#include "tools/DemoSkills.h"

namespace {

using server_world::CreatureKind;
using server_world::Place;
using testing_support::East;
using testing_support::Eventually;
using testing_support::kEast;
using testing_support::kStart;
using testing_support::WorldPlayer;

constexpr uint16_t kRat = 20003;
constexpr uint16_t kArcher = 20012;
constexpr uint16_t kAppleAppearance = 146;
constexpr uint32_t kFirstCreature = server_world::kFirstCreatureId;

Place At(int dx, int dy) {
  return {0, static_cast<uint16_t>(kStart.x + dx), static_cast<uint16_t>(kStart.y + dy)};
}

class ServerCombatTest : public testing_support::WorldFixture {
 protected:
  // The hero at the start, a witness two tiles west and two rows below, and
  // one far away, each with the objects around it asked for.
  void Players() {
    hero = &Join("Hero");
    const Place below = At(-2, 2), far = At(40, 0);
    witness = &Join("Witness", &below);
    stranger = &Join("Stranger", &far);
    for (WorldPlayer* p : {hero, witness, stranger}) p->AskObjects();
    heroId = Stored("Hero").id;
  }
  void Attack(uint32_t id, const Place& at) {
    hero->client.Send(client_packets::Attack{at.x, at.y, id});
  }
  // Ticks of the world over `ms` of the game's time.
  void TickFor(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += GameWorld::kTickMs) {
      Later(GameWorld::kTickMs);
      world->Tick();
    }
  }
  void SettleAll() {
    for (WorldPlayer* p : {hero, witness, stranger}) p->Settle();
  }

  WorldPlayer* hero = nullptr;
  WorldPlayer* witness = nullptr;
  WorldPlayer* stranger = nullptr;
  uint32_t heroId = 0;
};

TEST_F(ServerCombatTest, ABlowReachesTheNextCellOnlyOnceASecondAndIsShownWithin16Tiles) {
  population.creatures = {{kRat, 20, 0, 25, false, "", "Rat"}};
  ground.spawns = {{kRat, At(1, 0), 0}, {kRat, At(3, 0), 0}};
  Open();
  Players();
  const uint32_t near = kFirstCreature, far = kFirstCreature + 1;

  Attack(near, At(1, 0));
  const game_packets::MeleeBlow blow = hero->Answer<game_packets::MeleeBlow>(0);
  EXPECT_EQ(blow.attackerId, heroId);
  EXPECT_EQ(blow.defenderId, near);
  EXPECT_EQ(blow.at, (game_packets::BlowPositions{kStart.x, kStart.y, At(1, 0).x, kStart.y}));
  // Strength 10: 1 to 5 of its 20.
  EXPECT_GE(blow.defenderStatus, 75);
  EXPECT_LE(blow.defenderStatus, 95);
  EXPECT_EQ(witness->Answer<game_packets::MeleeBlow>(0), blow);

  // At once again, and on the creature three tiles away: nothing.
  Attack(near, At(1, 0));
  hero->Settle();
  Later(Combat::kBlowMs);
  Attack(far, At(3, 0));
  Attack(far, At(3, 0));
  SettleAll();
  EXPECT_EQ(hero->client.Count(game_packets::MeleeBlow::kType), 1u);
  EXPECT_EQ(stranger->client.Count(game_packets::MeleeBlow::kType), 0u);
  const std::string all = log.All();
  const std::string refused = "Hero's packet 24 names no creature next to it: dropped";
  EXPECT_NE(all.find(refused), std::string::npos) << all;
  EXPECT_EQ(all.find(refused), all.rfind(refused)) << "logged once";

  // A second later the next blow lands, and the status falls.
  Attack(near, At(1, 0));
  EXPECT_LT(hero->Answer<game_packets::MeleeBlow>(1).defenderStatus, blow.defenderStatus);
}

TEST_F(ServerCombatTest, AKilledCreatureShowsItsShortLivedTypeRewardsDropsGoesAndComesBack) {
  population.creatures = {{kRat, 1, 0, 120, false, "Apple", "Rat"}};
  ground.spawns = {{kRat, At(1, 0), 0}};
  Open();
  Players();
  const uint32_t rat = kFirstCreature;

  Attack(rat, At(1, 0));
  EXPECT_EQ(hero->Answer<game_packets::MeleeBlow>(0).defenderStatus, 0);
  for (WorldPlayer* p : {hero, witness})
    EXPECT_EQ(p->Answer<game_packets::ChangeObjectType>(0),
              (game_packets::ChangeObjectType{25003, 25003, rat}));
  // 120 experience passes level 2 at 100; the next starts at 400.
  EXPECT_EQ(hero->Answer<game_packets::ExperienceGained>(0).experience.value, 120u);
  const game_packets::LevelReached level = hero->Answer<game_packets::LevelReached>(0);
  EXPECT_EQ(level.level, 2);
  EXPECT_EQ(level.nextLevel.value, 400u);
  const ObjectRecord apple{
      At(1, 0).x, kStart.y, kAppleAppearance, kAppleAppearance, server_world::kFirstGroundItemId, 0,
      0,          0};
  for (WorldPlayer* p : {hero, witness})
    EXPECT_EQ(p->Answer<game_packets::ObjectAdded>(0).object, apple);
  SettleAll();
  EXPECT_EQ(witness->client.Count(game_packets::ExperienceGained::kType), 0u);
  EXPECT_EQ(stranger->client.Count(game_packets::ChangeObjectType::kType), 0u);
  // Lying there it holds no cell, and a new list shows it so.
  const std::vector<ObjectRecord> listed = witness->AskObjects().objects;
  EXPECT_NE(std::find_if(listed.begin(), listed.end(),
                         [&](const ObjectRecord& o) { return o.id == rat && o.type == 25003; }),
            listed.end());

  // 5 s after: gone (11); 60 s after: back at home with its type.
  TickFor(Combat::kLyingMs - GameWorld::kTickMs);
  hero->Settle();
  EXPECT_EQ(hero->client.Count(game_packets::RemoveObject::kType), 0u);
  TickFor(GameWorld::kTickMs);
  EXPECT_EQ(hero->Answer<game_packets::RemoveObject>(0).id, rat);
  TickFor(server_world::Creature::kReturnMs - Combat::kLyingMs - GameWorld::kTickMs);
  hero->Settle();
  EXPECT_EQ(hero->client.Count(game_packets::ObjectsInView::kType), 0u);
  TickFor(GameWorld::kTickMs);
  const game_packets::ObjectsInView back = hero->Answer<game_packets::ObjectsInView>(0);
  ASSERT_EQ(back.objects.size(), 1u);
  EXPECT_EQ(back.objects[0], (ObjectRecord{At(1, 0).x, kStart.y, kRat, kRat, rat, 0, 0, 100}));
  // And it can be struck again.
  Later(Combat::kBlowMs);
  Attack(rat, At(1, 0));
  EXPECT_EQ(hero->Answer<game_packets::MeleeBlow>(1).defenderStatus, 0);
}

TEST_F(ServerCombatTest, CreaturesStrikeTheCharacterNextToThemAndArchersShootFromSixTiles) {
  population.creatures = {{kRat, 20, 3, 25, false, "", "Rat"},
                          {kArcher, 20, 4, 50, true, "", "Skeleton Archer"}};
  // The rat would wander if it were free; the archer is 6 tiles away.
  ground.spawns = {{kRat, At(1, 0), 2}, {kArcher, At(6, 0), 0}};
  Open();
  Players();
  const uint32_t rat = kFirstCreature, archer = kFirstCreature + 1;

  world->Tick();  // both see the hero now
  TickFor(Combat::kStrikeMs - GameWorld::kTickMs);
  SettleAll();
  EXPECT_EQ(hero->client.Count(game_packets::HitPoints::kType), 0u);
  TickFor(GameWorld::kTickMs);
  const game_packets::MeleeBlow bite = hero->Answer<game_packets::MeleeBlow>(0);
  EXPECT_EQ(bite.attackerId, rat);
  EXPECT_EQ(bite.defenderId, heroId);
  EXPECT_EQ(bite.at, (game_packets::BlowPositions{At(1, 0).x, kStart.y, kStart.x, kStart.y}));
  const game_packets::RangedBlow shot = hero->Answer<game_packets::RangedBlow>(0);
  EXPECT_EQ(shot,
            (game_packets::RangedBlow{archer, heroId, {At(6, 0).x, kStart.y, kStart.x, kStart.y}}));
  EXPECT_EQ(witness->Answer<game_packets::MeleeBlow>(0), bite);
  // Each strike told with the hit points left: 80 less 1 to 3, then 1 to 4.
  const game_packets::HitPoints second = hero->Answer<game_packets::HitPoints>(1);
  EXPECT_GE(second.value, 80u - 7u);
  EXPECT_LE(second.value, 80u - 2u);
  EXPECT_EQ(Stored("Hero").hitPoints, second.value);
  EXPECT_EQ(bite.defenderStatus,
            server_world::Percent(hero->All<game_packets::HitPoints>()[0].value, 100));

  // Fighting, the rat never wanders; it strikes every 1.5 s.
  TickFor(15000);
  SettleAll();
  EXPECT_EQ(hero->client.Count(game_packets::ObjectMoved::kType), 0u);
  EXPECT_EQ(hero->client.Count(game_packets::MeleeBlow::kType), 11u);
  EXPECT_EQ(witness->client.Count(game_packets::RangedBlow::kType), 11u);

  // Until the hero dies (47), and 5 s later is back in the menu.
  ASSERT_TRUE(Eventually(
      [&] {
        TickFor(Combat::kStrikeMs);
        hero->Settle();
        return hero->client.Count(game_packets::Lightning::kType) == 1;
      },
      60000));
  EXPECT_EQ(Stored("Hero").hitPoints, 0u);
  const size_t strikes = hero->client.Count(game_packets::MeleeBlow::kType);
  TickFor(GameWorld::kDeadMs);
  EXPECT_EQ(hero->Answer<game_packets::MenuCode>(0).value, 0);
  SettleAll();
  EXPECT_EQ(hero->client.Count(game_packets::MeleeBlow::kType), strikes);
}

TEST_F(ServerCombatTest, ASpellCostsItsManaShowsItsEffectAndHurtsTheCreatureItReaches) {
  population.creatures = {{kRat, 30, 0, 25, false, "", "Rat"}};
  population.spells = demo_skills::DemoSpellBook();
  ground.spawns = {{kRat, At(3, 0), 0}, {kRat, At(9, 0), 0}};
  Open();
  Players();
  const uint32_t rat = kFirstCreature, farRat = kFirstCreature + 1;
  const uint16_t kFireBolt = 14, kLight = 10, kHeal = 12;

  // The bolt flies from the caster to the rat: 67, 64 to all in range, 69.
  hero->client.Send(client_packets::CastSpell{kFireBolt, 0, 0, rat});
  EXPECT_EQ(hero->Answer<game_packets::Mana>(0).mana, 35);
  const game_packets::SpellEffect bolt{30002,    heroId,   rat,     At(3, 0).x,
                                       kStart.y, kStart.x, kStart.y};
  EXPECT_EQ(hero->Answer<game_packets::SpellEffect>(0), bolt);
  EXPECT_EQ(witness->Answer<game_packets::SpellEffect>(0), bolt);
  const game_packets::LightAndStatus hurt = hero->Answer<game_packets::LightAndStatus>(0);
  EXPECT_EQ(hurt.id, rat);
  EXPECT_GE(hurt.status, 80);  // 1 to 6 of its 30
  EXPECT_LE(hurt.status, 96);

  // A light on the caster; a heal of its own hit points.
  hero->client.Send(client_packets::CastSpell{kLight, 0, 0, 0});
  EXPECT_EQ(hero->Answer<game_packets::SpellEffect>(1),
            (game_packets::SpellEffect{30001, heroId, 0, 0, 0, kStart.x, kStart.y}));
  hero->client.Send(client_packets::CastSpell{kHeal, 0, 0, heroId});
  EXPECT_GT(hero->Answer<game_packets::HitPoints>(0).value, 80u);
  EXPECT_EQ(hero->Answer<game_packets::Mana>(2).mana, 25);

  // Out of range, unknown, or without the mana: nothing at all.
  hero->client.Send(client_packets::CastSpell{kFireBolt, 0, 0, farRat});
  hero->client.Send(client_packets::CastSpell{99, 0, 0, rat});
  characters.Change("Hero", [](CharacterRecord& c) { c.mana = 4; });
  hero->client.Send(client_packets::CastSpell{kFireBolt, 0, 0, rat});
  SettleAll();
  EXPECT_EQ(hero->client.Count(game_packets::Mana::kType), 3u);
  EXPECT_EQ(hero->client.Count(game_packets::SpellEffect::kType), 3u);
  EXPECT_EQ(Stored("Hero").mana, 4);
  EXPECT_EQ(stranger->client.Count(game_packets::SpellEffect::kType), 0u);
}

TEST_F(ServerCombatTest, ASkillAnswersItsResultAndOneThatLandsOnACreatureStrikesIt) {
  population.creatures = {{kRat, 30, 0, 25, false, "", "Rat"}};
  ground.spawns = {{kRat, At(3, 0), 0}};
  Open();
  Players();
  const uint32_t rat = kFirstCreature;
  const uint16_t kSwimming = 1, kTaming = 4;
  auto skill = [&](uint16_t value) {
    characters.Change("Hero", [&](CharacterRecord& c) {
      for (SkillValue& s : c.skills)
        if (s.id == kTaming) s.value = value;
    });
  };

  skill(100);
  hero->client.Send(client_packets::UseSkill{kTaming, At(3, 0).x, kStart.y, rat});
  EXPECT_EQ(hero->Answer<game_packets::SkillResult>(0), (game_packets::SkillResult{kTaming, 1}));
  EXPECT_EQ(hero->Answer<game_packets::ObjectEvent>(0), (game_packets::ObjectEvent{rat, 24}));
  skill(0);
  hero->client.Send(client_packets::UseSkill{kTaming, At(3, 0).x, kStart.y, rat});
  EXPECT_EQ(hero->Answer<game_packets::SkillResult>(1), (game_packets::SkillResult{kTaming, 0}));
  // A passive skill, one it lacks, a unit not there: no answer.
  hero->client.Send(client_packets::UseSkill{kSwimming, 0, 0, 0});
  hero->client.Send(client_packets::UseSkill{9, 0, 0, 0});
  skill(100);
  hero->client.Send(client_packets::UseSkill{kTaming, 0, 0, 777});
  SettleAll();
  EXPECT_EQ(hero->client.Count(game_packets::SkillResult::kType), 2u);
  EXPECT_EQ(hero->client.Count(game_packets::ObjectEvent::kType), 1u);
  EXPECT_EQ(witness->client.Count(game_packets::ObjectEvent::kType), 0u);
}

TEST_F(ServerCombatTest, ACreatureSteppingOntoAPortalVanishesAndIsBackHomeAMinuteLater) {
  const Place portal = At(4, 0);
  ground.portals = {{portal, {0, 1590, 1640}}};
  ground.spawns = {{kRat, At(5, 0), 1}};
  Open();
  Players();
  const uint32_t rat = kFirstCreature;
  // One round trip a game second, so that it is seen gone at once.
  ASSERT_TRUE(Eventually(
      [&] {
        TickFor(1000);
        hero->Settle();
        return hero->client.Count(game_packets::ObjectEvent::kType) > 0;
      },
      60000));
  EXPECT_EQ(hero->Answer<game_packets::ObjectEvent>(0), (game_packets::ObjectEvent{rat, 11}));
  EXPECT_EQ(witness->Answer<game_packets::ObjectEvent>(0), (game_packets::ObjectEvent{rat, 11}));
  // Not listed while it is away.
  EXPECT_EQ(testing_support::IdsOf(hero->AskObjects().objects).count(rat), 0u);
  TickFor(server_world::Creature::kReturnMs);
  const game_packets::ObjectsInView back = hero->Answer<game_packets::ObjectsInView>(0);
  ASSERT_EQ(back.objects.size(), 1u);
  EXPECT_EQ(back.objects[0].x, At(5, 0).x);
}

}  // namespace
