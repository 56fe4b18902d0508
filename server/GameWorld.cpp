#include "server/GameWorld.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>
#include <vector>

#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/LoginPackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "platform/AsciiCase.h"
#include "platform/time/Clock.h"
#include "server/GameServer.h"
#include "server/PeerState.h"

namespace {

using server_world::ItemKind;

// The object event of a creature gone through a portal.
constexpr uint16_t kVanishedEvent = 11;

std::string KeyOf(std::string_view name) {
  return platform::AsciiLowered(name);
}

uint32_t AddCapped(uint32_t value, uint32_t amount) {
  return static_cast<uint32_t>(
      std::min<uint64_t>(uint64_t{value} + amount, std::numeric_limits<uint32_t>::max()));
}

// The backpack entry with the id, or end.
std::vector<CarriedItem>::iterator InBackpack(CharacterRecord& c, uint32_t id) {
  return std::find_if(c.backpack.begin(), c.backpack.end(),
                      [id](const CarriedItem& item) { return item.id == id; });
}

std::string PlaceText(uint16_t world, uint16_t x, uint16_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ") in world " + std::to_string(world);
}

std::string TimeText(const GameTime& t) {
  auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  return two(t.hour) + ":" + two(t.minute) + ":" + two(t.second) + " on day " +
         std::to_string(t.dayOfWeek) + " of week " + std::to_string(t.week) + ", month " +
         std::to_string(t.month) + ", year " + std::to_string(t.year);
}

// What the creation answer and a new roll both carry of a character: its
// base values (6 to 18, so a byte each) and hit points.
template <class Answer>
void CopyRoll(const CharacterRecord& c, Answer& answer) {
  for (size_t a = 0; a < c.attributes.size(); ++a)
    answer.base[a] = static_cast<uint8_t>(c.attributes[a]);
  answer.maxHitPoints = c.maxHitPoints;
  answer.hitPoints = c.hitPoints;
}

}  // namespace

GameWorld::GameWorld(GameServer& server, CharacterStore& store, server_world::World world,
                     uint64_t startGameSeconds, server_world::Ground ground,
                     server_world::Terrain terrain, uint32_t seed,
                     server_world::Population population, server_world::Society society)
    : server_(server),
      store_(store),
      world_(std::move(world)),
      ground_(std::move(ground)),
      terrain_(std::move(terrain)),
      clock_(startGameSeconds, platform::NowMs()),
      random_(seed),
      creation_(seed),
      now_([] { return platform::NowMs(); }),
      population_(std::move(population)),
      community_(server, *this, std::move(society), population_.spells) {
  uint32_t id = kFirstCreatureId;
  for (const server_world::Spawn& spawn : ground_.spawns) {
    Creature& c = creatures_.emplace_back();
    c.id = id++;
    c.spawn = spawn;
    c.place = spawn.home;
    c.kind = population_.FindCreature(spawn.type);
    if (c.kind) c.hitPoints = c.kind->hitPoints;
  }
  npcs_.PlaceAll(Now());
  for (const Figure& figure : community_.Figures())
    standing_[figure.id] = {figure.place.world, figure.Record(), {}};
  for (const server_world::StandingObject& o : ground_.objects)
    standing_[o.id] = {
        o.at.world, {o.at.x, o.at.y, o.type, o.type, o.id, 0, o.classRequest, 0}, {}};
}

void GameWorld::SetTimeSource(std::function<uint32_t()> nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = std::move(nowMs);
}

GameWorld::~GameWorld() {
  Stop();
}

CharacterRecord GameWorld::StartCharacter(const server_world::World& world,
                                          std::string_view account, std::string_view name) {
  const server_world::Start& s = world.start;
  CharacterRecord c;
  c.account = std::string(account);
  c.name = std::string(name);
  c.figure = s.figure;
  c.world = s.world;
  c.x = s.x;
  c.y = s.y;
  c.hitPoints = s.hitPoints;
  c.maxHitPoints = s.maxHitPoints;
  c.mana = s.mana;
  c.maxMana = s.maxMana;
  c.level = s.level;
  c.experience = s.experience;
  c.attributes = s.attributes;
  c.points = s.points;
  c.statistic = s.statistic;
  c.money = s.money;
  for (const server_world::StartSkill& skill : s.skills)
    c.skills.push_back({skill.id, skill.value});
  for (const std::string& item : s.kit)
    if (const ItemKind* kind = world.FindItem(item))
      c.backpack.push_back({0, kind->appearance, kind->name});
  return c;
}

void GameWorld::Install() {
  auto on = [this](uint16_t type, void (GameWorld::*handler)(PeerState&, MVNPacket&)) {
    server_.SetHandler(type, [this, handler](GameServer&, PeerState& peer, MVNPacket& packet) {
      (this->*handler)(peer, packet);
    });
  };
  on(client_packets::CharacterListRequest::kType, &GameWorld::OnCharacterList);
  on(client_packets::EnterGame::kType, &GameWorld::OnEnter);
  on(client_packets::DeleteCharacter::kType, &GameWorld::OnDelete);
  on(client_packets::CreateCharacter::kType, &GameWorld::OnCreate);
  on(client_packets::Reroll::kType, &GameWorld::OnReroll);
  on(client_packets::Ready::kType, &GameWorld::OnReady);
  on(client_packets::LeaveGame::kType, &GameWorld::OnLeave);
  on(client_packets::BackpackRequest::kType, &GameWorld::OnBackpack);
  on(client_packets::EquipmentRequest::kType, &GameWorld::OnEquipment);
  on(client_packets::StatisticsRequest::kType, &GameWorld::OnStatistics);
  on(client_packets::SkillListRequest::kType, &GameWorld::OnSkills);
  on(client_packets::ItemDescriptionRequest::kType, &GameWorld::OnItemName);
  on(client_packets::Equip::kType, &GameWorld::OnEquip);
  on(client_packets::TakeOff::kType, &GameWorld::OnTakeOff);
  on(client_packets::CommitAttributes::kType, &GameWorld::OnCommitAttributes);
  for (uint16_t type = client_packets::Step::kFirstType; type <= client_packets::Step::kLastType;
       ++type)
    on(type, &GameWorld::OnStep);
  on(client_packets::PositionRequest::kType, &GameWorld::OnPositionRequest);
  on(client_packets::PositionReport::kType, &GameWorld::OnPositionReport);
  on(client_packets::TimeRequest::kType, &GameWorld::OnTime);
  // Read and let be: which objects the client lost sight of, and what its
  // repeated request after 45 asks, the server keeps no account of.
  server_.SetHandler(client_packets::TargetOutOfRange::kType,
                     [](GameServer&, PeerState&, MVNPacket& packet) {
                       (void)ReadPacket<client_packets::TargetOutOfRange>(packet);
                     });
  server_.SetHandler(client_packets::TimeRequestCompanion::kType,
                     [](GameServer&, PeerState&, MVNPacket& packet) {
                       (void)ReadPacket<client_packets::TimeRequestCompanion>(packet);
                     });
  server_.SetHandler(client_packets::DropItems::kType,
                     [this](GameServer&, PeerState& peer, MVNPacket& packet) {
                       const auto drop = ReadPacket<client_packets::DropItems>(packet);
                       RemoveItems(peer, drop.itemIds, "drops", true);
                     });
  // What lives here: the fights, speech and talk, what the client asks of
  // an object and the items it lays on the ground.
  React<client_packets::Attack>([this](PeerState& p, const auto& r) { combat_.OnAttack(p, r); });
  React<client_packets::CastSpell>([this](PeerState& p, const auto& r) { combat_.OnCast(p, r); });
  React<client_packets::UseSkill>(
      [this](PeerState& p, const auto& r) { combat_.OnUseSkill(p, r); });
  // Speech (27) is everyone's to hear, and a resident may take it up; a
  // talk (30) to a figure of the community is its own, else it is speech's;
  // an act (11) on a figure of the community is its own, else it is on an
  // object; so is a use (23).
  React<client_packets::Say>([this](PeerState& p, const auto& r) {
    speech_.OnSay(p, r);
    (void)community_.OnSay(p, r);
  });
  React<client_packets::Talk>([this](PeerState& p, const auto& r) {
    if (!community_.OnTalk(p, r)) speech_.OnTalk(p, r);
  });
  React<client_packets::Act>([this](PeerState& p, const auto& r) {
    if (!community_.OnAct(p, r)) (void)objectUse_.Act(p, r);
  });
  React<client_packets::Use>([this](PeerState& p, const auto& r) { (void)objectUse_.Use(p, r); });
  React<client_packets::NextTextRequest>(
      [this](PeerState& p, const auto& r) { speech_.OnNextText(p, r); });
  React<client_packets::NameRequest>(
      [this](PeerState& p, const auto& r) { queries_.OnName(p, r); });
  React<client_packets::InfoRequest>(
      [this](PeerState& p, const auto& r) { queries_.OnAppearance(p, r); });
  React<client_packets::UnknownCombatant>(
      [this](PeerState& p, const auto& r) { queries_.OnUnknown(p, r); });
  React<client_packets::DropItem>(
      [this](PeerState& p, const auto& r) { groundItems_.OnDrop(p, r); });
  const auto locked = [this](uint16_t type, std::function<void(PeerState&, MVNPacket&)> handler) {
    server_.SetHandler(type, [this, handler](GameServer&, PeerState& peer, MVNPacket& packet) {
      std::lock_guard<std::mutex> lock(mutex_);
      handler(peer, packet);
    });
  };
  community_.Install(locked);
  server_.SetHandler(client_packets::DestroyItems::kType,
                     [this](GameServer&, PeerState& peer, MVNPacket& packet) {
                       const auto destroy = ReadPacket<client_packets::DestroyItems>(packet);
                       RemoveItems(peer, destroy.itemIds, "destroys", false);
                     });
}

template <class Record>
void GameWorld::React(std::function<void(PeerState&, const Record&)> react) {
  server_.SetHandler(Record::kType, [this, react = std::move(react)](GameServer&, PeerState& peer,
                                                                     MVNPacket& packet) {
    const Record record = ReadPacket<Record>(packet);
    std::lock_guard<std::mutex> lock(mutex_);
    react(peer, record);
  });
}

void GameWorld::Start() {
  stop_.ResetEvent();
  saver_.Start(
      [this] {
        while (!stop_.Wait(kSaveRoundMs)) SaveSilent(platform::NowMs());
      },
      "Save Thread");
  ticker_.Start(
      [this] {
        while (!stop_.Wait(kTickMs)) Tick();
      },
      "World Thread");
}

void GameWorld::Stop() {
  stop_.Set();
  saver_.Join();
  ticker_.Join();
  std::lock_guard<std::mutex> lock(mutex_);
  SaveStore();
}

void GameWorld::SaveSilent(uint32_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  bool gone = false;
  for (auto it = playing_.begin(); it != playing_.end();) {
    const std::optional<PeerState> peer = server_.Peer(it->second);
    const bool plays = peer && KeyOf(peer->character) == it->first &&
                       !platform::HasElapsed(nowMs, peer->lastHeardMs, kSilenceSaveMs);
    if (plays) {
      ++it;
      continue;
    }
    server_.Log(it->first + " plays no more: saved");
    // One only silent keeps its place in the world for when it speaks again.
    if (!peer || KeyOf(peer->character) != it->first) RemoveWalker(it->second);
    it = playing_.erase(it);
    gone = true;
  }
  if (gone) SaveStore();
}

GameTime GameWorld::Now() {
  return clock_.Now(platform::NowMs());
}

void GameWorld::GainMoney(const platform::SocketAddress& peer, uint32_t amount) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::optional<std::string> name = Playing(peer);
  if (!name) return;
  uint32_t money = 0;
  store_.Change(*name, [&](CharacterRecord& c) { money = c.money = AddCapped(c.money, amount); });
  Send(peer, game_packets::Money{money});
}

void GameWorld::GainExperience(const platform::SocketAddress& peer, uint32_t amount) {
  std::lock_guard<std::mutex> lock(mutex_);
  GainExperienceLocked(peer, amount);
}

void GameWorld::GainExperienceLocked(const platform::SocketAddress& peer, uint32_t amount) {
  const std::optional<std::string> name = Playing(peer);
  if (!name) return;
  CharacterRecord before, after;
  store_.Change(*name, [&](CharacterRecord& c) {
    before = c;
    c.experience = AddCapped(c.experience, amount);
    while (c.level < std::numeric_limits<uint16_t>::max() &&
           c.experience >= ExperienceOfLevel(static_cast<uint16_t>(c.level + 1)))
      ++c.level;
    after = c;
  });
  game_packets::ExperienceGained gained;
  gained.experience.value = after.experience;
  Send(peer, gained);
  for (uint32_t level = before.level + 1u; level <= after.level; ++level) {
    game_packets::LevelReached reached;
    reached.level = static_cast<uint16_t>(level);
    reached.nextLevel.value = ExperienceOfLevel(static_cast<uint16_t>(level + 1));
    Send(peer, reached);
  }
}

std::optional<CharacterRecord> GameWorld::PlayedBy(const platform::SocketAddress& peer) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::optional<std::string> name = Playing(peer);
  if (!name) return std::nullopt;
  return store_.Find(*name);
}

std::optional<CharacterRecord> GameWorld::PlayedRecord(const PeerState& peer) {
  const std::optional<std::string> name = Playing(peer);
  if (!name) return std::nullopt;
  return store_.Find(*name);
}

std::optional<std::string> GameWorld::Playing(const platform::SocketAddress& peer) {
  const std::optional<PeerState> state = server_.Peer(peer);
  if (!state) return std::nullopt;
  return Playing(*state);
}

std::optional<std::string> GameWorld::Playing(const PeerState& peer) {
  if (peer.account.empty() || peer.character.empty()) return std::nullopt;
  const auto [it, back] = playing_.try_emplace(KeyOf(peer.character), peer.address);
  // Another peer took the character over meanwhile. One saved for its
  // silence that speaks again plays on (and is saved again).
  if (!back && it->second != peer.address) return std::nullopt;
  return peer.character;
}

void GameWorld::SendPacket(const platform::SocketAddress& to, MVNPacket& packet) {
  server_.SendTo(to, packet);
}

void GameWorld::RefuseOnce(const PeerState& peer, uint16_t type, const std::string& why) {
  if (!refused_.insert({peer.address, type}).second) return;
  const std::string who = peer.character.empty() ? peer.account : peer.character;
  server_.Log(who + "'s packet " + std::to_string(type) + " " + why + ": dropped");
}

void GameWorld::SendBackpack(const PeerState& peer, const CharacterRecord& c, uint8_t open) {
  game_packets::Backpack backpack;
  backpack.open = open;
  for (const CarriedItem& item : c.backpack) backpack.items.push_back({item.appearance, item.id});
  Send(peer.address, backpack);
}

void GameWorld::SendEquipment(const PeerState& peer, const CharacterRecord& c) {
  game_packets::Equipment equipment;
  for (size_t p = 0; p < c.worn.size(); ++p)
    if (c.worn[p]) equipment.positions[p] = {c.worn[p]->id, c.worn[p]->appearance, c.worn[p]->name};
  Send(peer.address, equipment);
}

void GameWorld::SendStatistics(const PeerState& peer, const CharacterRecord& c) {
  game_packets::Statistics s;
  s.hitPoints = c.hitPoints;
  s.maxHitPoints = c.maxHitPoints;
  s.mana = c.mana;
  s.maxMana = c.maxMana;
  s.experience.value = c.experience;
  s.statistic = c.statistic;
  s.current = CurrentAttributes(c);
  s.attributePoints = c.points;
  s.base = c.attributes;
  s.level = c.level;
  Send(peer.address, s);
}

std::array<uint16_t, 7> GameWorld::CurrentAttributes(const CharacterRecord& c) const {
  std::array<uint16_t, 7> current{};
  for (size_t a = 0; a < current.size(); ++a) {
    int32_t value = c.attributes[a];
    for (const auto& item : c.worn)
      if (item)
        if (const ItemKind* kind = world_.FindItem(item->name)) value += kind->bonuses[a];
    current[a] = static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
  }
  return current;
}

void GameWorld::SaveStore() {
  std::string error;
  if (!store_.Save(&error)) server_.Log("the characters are not saved: " + error);
}

void GameWorld::OnCharacterList(PeerState& peer, MVNPacket& packet) {
  (void)ReadPacket<client_packets::CharacterListRequest>(packet);  // a type alone
  if (peer.account.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  login_packets::CharacterList list;
  for (const CharacterRecord& c : store_.OfAccount(peer.account))
    list.characters.push_back({c.name, c.figure, c.level});
  Send(peer.address, list);
}

// No answer: the client asks for the list again.
void GameWorld::OnDelete(PeerState& peer, MVNPacket& packet) {
  const auto request = ReadPacket<client_packets::DeleteCharacter>(packet);
  if (peer.account.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // A character in the game stays: its peer would play on without a record.
  if (playing_.count(KeyOf(request.name)) != 0 || !store_.Remove(request.name, peer.account)) {
    server_.Log("a deletion of " + peer.account + " for no character of its own: ignored");
    return;
  }
  creation_.Forget(request.name);
  SaveStore();
  server_.Log(peer.account + " deletes " + request.name);
}

void GameWorld::OnCreate(PeerState& peer, MVNPacket& packet) {
  const auto request = ReadPacket<client_packets::CreateCharacter>(packet);
  if (peer.account.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  login_packets::CreationAnswer answer;
  answer.result = CreationRefusal(peer, request.name);
  CharacterRecord c;
  if (answer.result == CharacterCreation::kCreated) {
    c = creation_.NewCharacter(StartCharacter(world_, peer.account, request.name), request.answers,
                               request.figure);
    std::string error;
    if (!store_.Add(c, &error)) {
      server_.Log("a creation of " + peer.account + " is not stored: " + error);
      answer.result = CharacterCreation::kNameTaken;
    }
  }
  if (answer.result != CharacterCreation::kCreated) {
    Send(peer.address, answer);
    server_.Log("a creation of " + peer.account + ": refused with " +
                std::to_string(answer.result));
    return;
  }
  creation_.Remember(peer.account, c.name, request.answers);
  SaveStore();
  CopyRoll(c, answer);
  answer.maxMana = c.maxMana;
  answer.mana = c.mana;
  Send(peer.address, answer);
  std::string answers;
  for (uint8_t count : request.answers) answers += " " + std::to_string(count);
  server_.Log(peer.account + " creates " + c.name + " (figure " + std::to_string(c.figure) +
              ", answers" + answers + ")");
}

uint8_t GameWorld::CreationRefusal(const PeerState& peer, std::string_view name) {
  for (const auto& [key, address] : playing_) {
    if (address == peer.address) continue;
    const std::optional<PeerState> other = server_.Peer(address);
    if (other && !other->character.empty() &&
        platform::EqualsIgnoringAsciiCase(other->account, peer.account))
      return CharacterCreation::kAccountInGame;
  }
  if (store_.OfAccount(peer.account).size() >= CharacterCreation::kMaxCharacters)
    return CharacterCreation::kTooMany;
  if (!CharacterCreation::IsValidName(name)) return CharacterCreation::kInvalidName;
  if (store_.Find(name)) return CharacterCreation::kNameTaken;
  return CharacterCreation::kCreated;
}

// No answer without a new character: the client shows the roll it has.
void GameWorld::OnReroll(PeerState& peer, MVNPacket& packet) {
  (void)ReadPacket<client_packets::Reroll>(packet);  // a type alone
  if (peer.account.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::optional<CharacterCreation::Fresh> fresh = creation_.FreshOf(peer.account);
  login_packets::RerolledAttributes rolled;
  const bool changed = fresh && store_.Change(fresh->name, [&](CharacterRecord& c) {
    creation_.Roll(c, fresh->counts);
    CopyRoll(c, rolled);
  });
  if (!changed) {
    server_.Log("a reroll of " + peer.account + " for no new character: ignored");
    return;
  }
  SaveStore();
  Send(peer.address, rolled);
  server_.Log(peer.account + " rerolls " + fresh->name);
}

void GameWorld::OnEnter(PeerState& peer, MVNPacket& packet) {
  const client_packets::EnterGame request = ReadPacket<client_packets::EnterGame>(packet);
  if (peer.account.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  game_packets::EnterWorld answer;
  answer.time = clock_.Now(platform::NowMs());
  std::optional<CharacterRecord> found =
      CharacterStore::IsValidName(request.name) ? store_.Find(request.name) : std::nullopt;
  if (!found || !platform::EqualsIgnoringAsciiCase(found->account, peer.account)) {
    // The client still places its view: at the start.
    answer.result = kEntryRefused;
    answer.world = world_.start.world;
    answer.x = world_.start.x;
    answer.y = world_.start.y;
    Send(peer.address, answer);
    server_.Log("an entry of " + peer.account + " with no character of its own: refused");
    return;
  }
  if (found->hitPoints == 0) {
    // Dead and gone before its return to the start: it returns now.
    const server_world::Start& s = world_.start;
    store_.Change(found->name, [&](CharacterRecord& r) {
      r.world = s.world;
      r.x = s.x;
      r.y = s.y;
      r.hitPoints = r.maxHitPoints;
      found = r;
    });
  }
  const CharacterRecord& c = *found;
  const std::string key = KeyOf(c.name);
  if (auto it = playing_.find(key); it != playing_.end() && it->second != peer.address) {
    server_.UpdatePeer(it->second, [](PeerState& state) { state.character.clear(); });
    RemoveWalker(it->second);
  }
  RemoveWalker(peer.address);  // what it played before
  playing_[key] = peer.address;
  creation_.Forget(c.name);
  server_.UpdatePeer(peer.address, [&c](PeerState& state) { state.character = c.name; });

  answer.ownId = c.id;
  answer.x = c.x;
  answer.y = c.y;
  answer.world = c.world;
  answer.hitPoints = c.hitPoints;
  answer.maxHitPoints = c.maxHitPoints;
  answer.mana = c.mana;
  answer.maxMana = c.maxMana;
  answer.experience.value = c.experience;
  answer.nextLevel.value = ExperienceOfLevel(static_cast<uint16_t>(c.level + 1));
  answer.base = c.attributes;
  answer.money = c.money;
  answer.level = c.level;
  answer.currentLevel.value = ExperienceOfLevel(c.level);
  Send(peer.address, answer);
  server_.Log(c.name + " enters at " + PlaceText(c.world, c.x, c.y) + ", game time " +
              TimeText(answer.time));
  Walker& w = walkers_[peer.address];
  w = Walker{};
  w.peer = peer.address;
  w.name = c.name;
  w.id = c.id;
  w.figure = c.figure;
  w.place = {c.world, c.x, c.y};
  Moved(w.place, RecordOf(w));
  community_.Entered({w.peer, w.name, w.id, w.place});
}

void GameWorld::OnReady(PeerState& peer, MVNPacket& packet) {
  (void)ReadPacket<client_packets::Ready>(packet);  // a type alone
  std::lock_guard<std::mutex> lock(mutex_);
  Walker* w = WalkerOf(peer);
  if (!w) return;
  game_packets::ObjectsAround around;
  w->inView.clear();
  EachObject(w->id, [&](const server_world::Place& place, const ObjectRecord& object) {
    if (!InRange(place, w->place)) return;
    around.objects.push_back(object);
    w->inView.insert(object.id);
  });
  Send(peer.address, around);
  w->ready = true;
  // A portal stepped on before waits for this request.
  if (const server_world::Portal* portal = ground_.PortalAt(w->place); portal && !w->dead)
    Teleport(*w, portal->to);
}

void GameWorld::OnLeave(PeerState& peer, MVNPacket& packet) {
  (void)ReadPacket<client_packets::LeaveGame>(packet);  // a type alone
  std::lock_guard<std::mutex> lock(mutex_);
  if (const std::optional<std::string> name = Playing(peer)) {
    playing_.erase(KeyOf(*name));
    RemoveWalker(peer.address);
    SaveStore();
    server_.Log(*name + " leaves: saved");
  }
  server_.ForgetPeer(peer.address);
}

void GameWorld::OnBackpack(PeerState& peer, MVNPacket& packet) {
  (void)ReadPacket<client_packets::BackpackRequest>(packet);  // its word is always 0
  std::lock_guard<std::mutex> lock(mutex_);
  if (const std::optional<CharacterRecord> c = PlayedRecord(peer)) SendBackpack(peer, *c, 1);
}

void GameWorld::OnEquipment(PeerState& peer, MVNPacket& packet) {
  (void)ReadPacket<client_packets::EquipmentRequest>(packet);  // a type alone
  std::lock_guard<std::mutex> lock(mutex_);
  if (const std::optional<CharacterRecord> c = PlayedRecord(peer)) SendEquipment(peer, *c);
}

void GameWorld::OnStatistics(PeerState& peer, MVNPacket& packet) {
  (void)ReadPacket<client_packets::StatisticsRequest>(packet);  // a type alone
  std::lock_guard<std::mutex> lock(mutex_);
  if (const std::optional<CharacterRecord> c = PlayedRecord(peer)) SendStatistics(peer, *c);
}

void GameWorld::OnSkills(PeerState& peer, MVNPacket& packet) {
  (void)ReadPacket<client_packets::SkillListRequest>(packet);  // a type alone
  std::lock_guard<std::mutex> lock(mutex_);
  if (const std::optional<CharacterRecord> c = PlayedRecord(peer)) SendSkills(peer, *c);
}

void GameWorld::SendSkills(const PeerState& peer, const CharacterRecord& c) {
  game_packets::SkillList list;
  for (const SkillValue& skill : c.skills)
    if (const server_world::SkillKind* kind = world_.FindSkill(skill.id))
      list.skills.push_back({skill.id, kind->useKind, skill.value, kind->name});
  Send(peer.address, list);
}

void GameWorld::OnItemName(PeerState& peer, MVNPacket& packet) {
  const auto request = ReadPacket<client_packets::ItemDescriptionRequest>(packet);
  std::lock_guard<std::mutex> lock(mutex_);
  const std::optional<CharacterRecord> c = PlayedRecord(peer);
  if (!c) return;
  const CarriedItem* owned = nullptr;
  for (const CarriedItem& item : c->backpack)
    if (item.id == request.id) owned = &item;
  for (const auto& item : c->worn)
    if (item && item->id == request.id) owned = &*item;
  if (owned) Send(peer.address, game_packets::ItemName{owned->id, owned->name});
}

void GameWorld::OnEquip(PeerState& peer, MVNPacket& packet) {
  const client_packets::Equip request = ReadPacket<client_packets::Equip>(packet);
  std::lock_guard<std::mutex> lock(mutex_);
  const std::optional<std::string> name = Playing(peer);
  if (!name) return;
  bool moved = false;
  CharacterRecord after;
  store_.Change(*name, [&](CharacterRecord& c) {
    const auto item = InBackpack(c, request.id);
    if (item == c.backpack.end()) return;
    const ItemKind* kind = world_.FindItem(item->name);
    if (!kind || kind->position == server_world::kNotWorn) return;
    std::optional<CarriedItem>& slot = c.worn[static_cast<size_t>(kind->position)];
    CarriedItem wearing = std::move(*item);
    c.backpack.erase(item);
    // What was worn there goes back into the backpack.
    if (slot) c.backpack.push_back(std::move(*slot));
    slot = std::move(wearing);
    moved = true;
    after = c;
  });
  if (!moved) return;
  SendBackpack(peer, after, 0);
  SendEquipment(peer, after);
  SendStatistics(peer, after);
}

void GameWorld::OnTakeOff(PeerState& peer, MVNPacket& packet) {
  const client_packets::TakeOff request = ReadPacket<client_packets::TakeOff>(packet);
  std::lock_guard<std::mutex> lock(mutex_);
  const std::optional<std::string> name = Playing(peer);
  if (!name || !server_world::IsWornPosition(request.value)) return;
  bool moved = false;
  CharacterRecord after;
  store_.Change(*name, [&](CharacterRecord& c) {
    std::optional<CarriedItem>& slot = c.worn[request.value];
    if (!slot) return;
    c.backpack.push_back(std::move(*slot));
    slot.reset();
    moved = true;
    after = c;
  });
  if (!moved) return;
  SendBackpack(peer, after, 0);
  SendEquipment(peer, after);
  SendStatistics(peer, after);
}

void GameWorld::RemoveItems(PeerState& peer, const std::vector<uint32_t>& itemIds, const char* what,
                            bool dropped) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::optional<std::string> name = Playing(peer);
  if (!name) return;
  bool removed = false;
  CharacterRecord after;
  std::vector<CarriedItem> gone;
  store_.Change(*name, [&](CharacterRecord& c) {
    // Refused whole: more than the backpack holds, one twice or one not in it.
    if (itemIds.size() > c.backpack.size()) return;
    const std::set<uint32_t> ids(itemIds.begin(), itemIds.end());
    if (ids.size() != itemIds.size()) return;
    for (uint32_t id : ids)
      if (InBackpack(c, id) == c.backpack.end()) return;
    for (const CarriedItem& item : c.backpack)
      if (ids.count(item.id) != 0) gone.push_back(item);
    std::erase_if(c.backpack, [&](const CarriedItem& item) { return ids.count(item.id) != 0; });
    removed = true;
    after = c;
  });
  if (!removed) {
    server_.Log(*name + " " + what + " items it does not carry: refused");
    return;
  }
  server_.Log(*name + " " + what + " " + std::to_string(itemIds.size()) + " items");
  // Dropped, they lie where the character stands.
  if (dropped)
    if (const Walker* w = WalkerOf(peer))
      for (const CarriedItem& item : gone) groundItems_.Lay(w->place, item);
  SendBackpack(peer, after, 0);
}

void GameWorld::OnCommitAttributes(PeerState& peer, MVNPacket& packet) {
  const auto request = ReadPacket<client_packets::CommitAttributes>(packet);
  std::lock_guard<std::mutex> lock(mutex_);
  const std::optional<std::string> name = Playing(peer);
  if (!name) return;
  CharacterRecord after;
  const bool found = store_.Change(*name, [&](CharacterRecord& c) {
    for (size_t a = 0; a < c.attributes.size(); ++a) {
      // Each at most what is left, and what the value can hold.
      const uint16_t spend = static_cast<uint16_t>(
          std::min<uint32_t>({request.points[a], c.points, 0xFFFFu - c.attributes[a]}));
      c.attributes[a] = static_cast<uint16_t>(c.attributes[a] + spend);
      c.points = static_cast<uint16_t>(c.points - spend);
    }
    after = c;
  });
  if (found) SendStatistics(peer, after);
}

void GameWorld::OnStep(PeerState& peer, MVNPacket& packet) {
  const client_packets::Step step = ReadPacket<client_packets::Step>(packet);
  std::lock_guard<std::mutex> lock(mutex_);
  Walker* w = WalkerOf(peer);
  if (!w) return;
  const uint32_t now = now_();
  // The time since the last step earns steps; one too soon costs nothing.
  if (w->stepped)
    w->stepCredit = static_cast<uint32_t>(
        std::min<uint64_t>(kStepBurst * kStepMs,
                           uint64_t{w->stepCredit} + static_cast<uint32_t>(now - w->lastStepMs)));
  w->stepped = true;
  w->lastStepMs = now;
  if (w->dead || w->stepCredit < kStepMs) {
    SendPosition(*w);
    return;
  }
  w->stepCredit -= kStepMs;
  const client_packets::Step::Offset d = client_packets::Step::OffsetOf(step.direction);
  const int32_t x = w->place.x + d.dx, y = w->place.y + d.dy;
  const bool inside =
      x >= 0 && y >= 0 && x < server_world::kWorldSize && y < server_world::kWorldSize;
  const server_world::Place to{w->place.world, static_cast<uint16_t>(inside ? x : 0),
                               static_cast<uint16_t>(inside ? y : 0)};
  if (!inside || terrain_.Blocked(to) || Held(to)) {
    SendPosition(*w);
    return;
  }
  StepTo(*w, to);
}

void GameWorld::OnPositionRequest(PeerState& peer, MVNPacket& packet) {
  (void)ReadPacket<client_packets::PositionRequest>(packet);  // a type alone
  std::lock_guard<std::mutex> lock(mutex_);
  if (Walker* w = WalkerOf(peer)) SendPosition(*w);
}

void GameWorld::OnPositionReport(PeerState& peer, MVNPacket& packet) {
  const auto report = ReadPacket<client_packets::PositionReport>(packet);
  std::lock_guard<std::mutex> lock(mutex_);
  Walker* w = WalkerOf(peer);
  // Only corrected: where the client thinks it stands moves nothing.
  if (w && (report.x != w->place.x || report.y != w->place.y)) SendPosition(*w);
}

void GameWorld::OnTime(PeerState& peer, MVNPacket& packet) {
  (void)ReadPacket<client_packets::TimeRequest>(packet);  // a type alone
  std::lock_guard<std::mutex> lock(mutex_);
  if (!WalkerOf(peer)) return;
  Send(peer.address, game_packets::TimeOfDay{Now()});
}

void GameWorld::Tick() {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint32_t now = now_();
  std::uniform_int_distribution<uint32_t> wait(kWanderMinMs, kWanderMaxMs);
  std::uniform_int_distribution<uint16_t> direction(client_packets::Step::kFirstType,
                                                    client_packets::Step::kLastType);
  for (Creature& c : creatures_) {
    if (!c.nextMoveMs) c.nextMoveMs = now + wait(random_);
    if (!platform::IsDue(now, *c.nextMoveMs)) continue;
    c.nextMoveMs = now + wait(random_);
    // One that fights stands its ground.
    if (!c.Alive() || combat_.Engaged(c)) continue;
    const client_packets::Step::Offset d = client_packets::Step::OffsetOf(direction(random_));
    const int32_t x = c.place.x + d.dx, y = c.place.y + d.dy;
    const int32_t r = c.spawn.radius;
    if (std::abs(x - c.spawn.home.x) > r || std::abs(y - c.spawn.home.y) > r) continue;
    // Home lies inside the world, and the radius keeps it there.
    const server_world::Place to{c.place.world, static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
    if (x < 0 || y < 0 || terrain_.Blocked(to) || Held(to)) continue;
    c.place = to;
    if (ground_.PortalAt(to)) {
      LeaveThroughPortal(c);
      continue;
    }
    Moved(c.place, RecordOf(c));
  }
  combat_.Tick(now);
  npcs_.Tick(Now());
  community_.Tick(now);
  std::vector<platform::SocketAddress> over;
  for (const auto& [address, w] : walkers_)
    if (w.dead && platform::HasElapsed(now, w.diedMs, kDeadMs - 1)) over.push_back(address);
  for (const platform::SocketAddress& address : over) {
    Walker& w = walkers_.at(address);
    const server_world::Start& s = world_.start;
    w.place = {s.world, s.x, s.y};
    StoreWalker(w, [](CharacterRecord& c) { c.hitPoints = c.maxHitPoints; });
    server_.Log(w.name + " died: back at the start");
    ReturnToMenuLocked(address);
  }
}

void GameWorld::ReturnToMenu(const platform::SocketAddress& peer) {
  std::lock_guard<std::mutex> lock(mutex_);
  ReturnToMenuLocked(peer);
}

void GameWorld::ReturnToMenuLocked(const platform::SocketAddress& peer) {
  const std::optional<PeerState> state = server_.Peer(peer);
  if (!state) {
    RemoveWalker(peer);  // gone meanwhile; the save round saves it
    return;
  }
  if (const std::optional<std::string> name = Playing(*state)) {
    playing_.erase(KeyOf(*name));
    RemoveWalker(peer);
    SaveStore();
    server_.UpdatePeer(peer, [](PeerState& s) { s.character.clear(); });
    server_.Log(*name + " returns to the menu: saved");
  }
  Send(peer, game_packets::MenuCode{0});
}

void GameWorld::PlaceObject(uint16_t world, const ObjectRecord& object, std::string name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (standing_.count(object.id)) Vanished(object.id);
  standing_[object.id] = {world, object, std::move(name)};
  Moved({world, object.x, object.y}, object);
}

void GameWorld::TakeObject(uint32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!standing_.erase(id)) return;
  Vanished(id);
  speech_.Forget(id);
}

GameWorld::Walker* GameWorld::WalkerOf(const PeerState& peer) {
  const auto it = walkers_.find(peer.address);
  if (it == walkers_.end() || KeyOf(it->second.name) != KeyOf(peer.character)) return nullptr;
  return Playing(peer) ? &it->second : nullptr;
}

std::optional<GameWorld::Located> GameWorld::Locate(uint32_t id) {
  for (auto& [address, w] : walkers_)
    if (w.id == id) return Located{w.place, RecordOf(w), &w, nullptr, nullptr};
  for (Creature& c : creatures_)
    if (c.id == id && c.Listed()) return Located{c.place, RecordOf(c), nullptr, &c, nullptr};
  if (const auto it = standing_.find(id); it != standing_.end()) {
    Standing& s = it->second;
    return Located{{s.world, s.object.x, s.object.y}, s.object, nullptr, nullptr, &s};
  }
  return std::nullopt;
}

std::optional<GameWorld::Located> GameWorld::Reach(const Walker& w, uint32_t id, int range) {
  std::optional<Located> found = Locate(id);
  if (!found || !Within(w.place, found->place, range)) return std::nullopt;
  return found;
}

void GameWorld::RemoveWalker(const platform::SocketAddress& peer) {
  const auto it = walkers_.find(peer);
  if (it == walkers_.end()) return;
  const uint32_t id = it->second.id;
  const WorldPlayer gone{it->second.peer, it->second.name, id, it->second.place};
  walkers_.erase(it);
  Vanished(id);
  speech_.Forget(id);
  community_.Gone(gone);
}

void GameWorld::TellHitPoints(const Walker& w, uint32_t hitPoints, uint32_t maxHitPoints) {
  Send(w.peer, game_packets::HitPoints{hitPoints});
  community_.HitPointsChanged(w.id, hitPoints, maxHitPoints);
}

void GameWorld::Die(Walker& w) {
  w.dead = true;
  w.diedMs = now_();
  Send(w.peer, game_packets::Lightning{});
  server_.Log(w.name + " dies at " + PlaceText(w.place.world, w.place.x, w.place.y));
}

void GameWorld::LeaveThroughPortal(Creature& c) {
  c.returnMs = now_() + kReturnMs;
  c.nextStrikeMs.reset();
  for (auto& [address, w] : walkers_)
    if (w.inView.erase(c.id)) Send(address, game_packets::ObjectEvent{c.id, kVanishedEvent});
  speech_.Forget(c.id);
}

bool GameWorld::Held(const server_world::Place& place) const {
  for (const auto& [address, w] : walkers_)
    if (w.place == place) return true;
  for (const Creature& c : creatures_)
    if (c.Alive() && c.place == place) return true;
  // The figures the server plays stand in the way; items on the ground do not.
  for (const auto& [id, s] : standing_)
    if (((id >= kFirstFigureId && id < kFirstCreatureId) || ObjectUse::Blocks(s.object)) &&
        s.world == place.world && s.object.x == place.x && s.object.y == place.y)
      return true;
  return false;
}

bool GameWorld::InRange(const server_world::Place& a, const server_world::Place& b) {
  return Within(a, b, kViewRange);
}

bool GameWorld::Within(const server_world::Place& a, const server_world::Place& b, int tiles) {
  return a.world == b.world && std::abs(a.x - b.x) <= tiles && std::abs(a.y - b.y) <= tiles;
}

ObjectRecord GameWorld::RecordOf(const Walker& w) {
  ObjectRecord r;
  r.x = w.place.x;
  r.y = w.place.y;
  r.wireType = r.type = w.figure;
  r.id = w.id;
  return r;
}

ObjectRecord GameWorld::RecordOf(const Creature& c) {
  ObjectRecord r;
  r.x = c.place.x;
  r.y = c.place.y;
  // Killed: its short-lived type while it lies there.
  r.wireType = r.type = c.diedMs ? Combat::ShortLivedType(c.spawn.type) : c.spawn.type;
  r.id = c.id;
  if (c.kind) r.status = Combat::Percent(c.hitPoints, c.kind->hitPoints);
  return r;
}

void GameWorld::EachObject(
    uint32_t except,
    const std::function<void(const server_world::Place&, const ObjectRecord&)>& look) {
  for (const Creature& c : creatures_)
    if (c.Listed()) look(c.place, RecordOf(c));
  for (const auto& [address, w] : walkers_)
    if (w.id != except) look(w.place, RecordOf(w));
  for (const auto& [id, s] : standing_) look({s.world, s.object.x, s.object.y}, s.object);
}

void GameWorld::SendPosition(const Walker& w) {
  Send(w.peer, game_packets::OwnPosition{w.place.x, w.place.y, w.place.world});
}

void GameWorld::Moved(const server_world::Place& place, const ObjectRecord& object) {
  for (auto& [address, w] : walkers_) {
    if (w.id == object.id || !w.ready) continue;
    const bool seen = w.inView.count(object.id) != 0, near = InRange(place, w.place);
    if (seen && near) {
      Send(address, game_packets::ObjectMoved{object});
    } else if (seen) {
      w.inView.erase(object.id);
      Send(address, game_packets::RemoveObject{0, object.id});
    } else if (near) {
      w.inView.insert(object.id);
      Send(address, game_packets::ObjectsInView{{object}});
    }
  }
}

void GameWorld::Vanished(uint32_t id) {
  for (auto& [address, w] : walkers_)
    if (w.inView.erase(id)) Send(address, game_packets::RemoveObject{0, id});
}

void GameWorld::RefreshView(Walker& w) {
  if (!w.ready) return;
  game_packets::ObjectsInView come;
  std::set<uint32_t> now;
  EachObject(w.id, [&](const server_world::Place& place, const ObjectRecord& object) {
    if (!InRange(place, w.place)) return;
    now.insert(object.id);
    if (!w.inView.count(object.id)) come.objects.push_back(object);
  });
  for (uint32_t id : w.inView)
    if (!now.count(id)) Send(w.peer, game_packets::RemoveObject{0, id});
  if (!come.objects.empty()) Send(w.peer, come);
  w.inView = std::move(now);
}

void GameWorld::StepTo(Walker& w, const server_world::Place& to) {
  w.place = to;
  const uint16_t damage = terrain_.Damage(to);
  uint32_t hitPoints = 0, maxHitPoints = 0;
  StoreWalker(w, [&](CharacterRecord& c) {
    c.hitPoints = c.hitPoints > damage ? c.hitPoints - damage : 0;
    hitPoints = c.hitPoints;
    maxHitPoints = c.maxHitPoints;
  });
  SendPosition(w);
  Moved(w.place, RecordOf(w));
  RefreshView(w);
  if (damage > 0) {
    TellHitPoints(w, hitPoints, maxHitPoints);
    if (hitPoints == 0) {
      Die(w);
      return;
    }
  }
  if (const server_world::Portal* portal = ground_.PortalAt(to); portal && w.ready)
    Teleport(w, portal->to);
}

void GameWorld::Teleport(Walker& w, const server_world::Place& to) {
  w.place = to;
  w.ready = false;
  StoreWalker(w);
  // Its client forgets all it saw and asks anew (46); the others see it go
  // and, near the target, come.
  w.inView.clear();
  Vanished(w.id);
  Moved(w.place, RecordOf(w));
  Send(w.peer, game_packets::Teleport{to.x, to.y, to.world});
  server_.Log(w.name + " teleports to " + PlaceText(to.world, to.x, to.y));
}

void GameWorld::StoreWalker(const Walker& w, const std::function<void(CharacterRecord&)>& more) {
  store_.Change(w.name, [&](CharacterRecord& c) {
    c.world = w.place.world;
    c.x = w.place.x;
    c.y = w.place.y;
    if (more) more(c);
  });
}

std::optional<WorldPlayer> GameWorld::PlayerOf(const PeerState& peer) {
  const Walker* w = WalkerOf(peer);
  if (!w) return std::nullopt;
  return WorldPlayer{w->peer, w->name, w->id, w->place};
}

std::vector<WorldPlayer> GameWorld::Players() {
  std::vector<WorldPlayer> players;
  for (const auto& [address, w] : walkers_) players.push_back({w.peer, w.name, w.id, w.place});
  return players;
}
