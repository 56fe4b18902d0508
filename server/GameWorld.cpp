/*
 * Keeps the state of one running game world (walkers by client address, creatures, standing
 * objects by id) and hands packets, ticks and saves to the parts that play it. Packets come in
 * through the handlers that Install registers, while two threads run the ticks and the saves; the
 * three paths meet at mutex_. That mutex is not recursive: the private methods the parts call back
 * take no lock, as the caller holds it, and a part must not call a public method that locks. Moved
 * and Vanished compare a client's inView set with the world and send it the difference.
 */
#include "server/GameWorld.h"

#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "platform/AsciiCase.h"
#include "platform/time/Clock.h"
#include "server/GameServer.h"
#include "server/PeerState.h"

// The members are built in the order the class declares them, so population_ and clock_ are ready
// when the parts that take them are made. The parts get *this while the world is still being
// built; what needs creatures or figures in place waits for the body.
GameWorld::GameWorld(GameServer& server, CharacterStore& store, server_world::World world,
                     uint64_t startGameSeconds, server_world::Ground ground,
                     server_world::Terrain terrain, uint32_t seed,
                     server_world::Population population, server_world::Society society)
    : server_(server),
      store_(store),
      world_(std::move(world)),
      ground_(std::move(ground)),
      terrain_(std::move(terrain)),
      population_(std::move(population)),
      clock_(startGameSeconds, platform::NowMs()),
      random_(seed),
      now_([] { return platform::NowMs(); }),
      selection_(server, *this, seed),
      community_(server, *this, std::move(society), population_.spells) {
  // Ids follow the order of the spawns: the first gets kFirstCreatureId, the third
  // kFirstCreatureId + 2. The vector does not grow after this loop, so pointers to its creatures
  // and the span from Creatures() stay good.
  uint32_t id = server_world::kFirstCreatureId;
  for (const server_world::Spawn& spawn : ground_.spawns) {
    Creature& c = creatures_.emplace_back();
    c.id = id++;
    c.spawn = spawn;
    c.place = spawn.home;
    // An unknown type leaves kind null, and the creature then keeps its default hit points; code
    // that reads kind has to allow for that.
    c.kind = population_.FindCreature(spawn.type);
    if (c.kind) c.hitPoints = c.kind->hitPoints;
  }
  npcs_.PlaceAll(Now());
  for (const Figure& figure : community_.Figures())
    standing_[figure.id] = {figure.place.world, figure.Record(), figure.name};
  // Objects come last, so one that shares an id with a figure placed above takes that entry over.
  for (const server_world::StandingObject& o : ground_.objects)
    standing_[o.id] = {
        o.at.world, {o.at.x, o.at.y, o.type, o.type, o.id, 0, o.classRequest, 0}, std::string()};
}

// Steps, fights and deaths follow this source. Now() and the save thread keep to
// platform::NowMs(), so a replaced source does not move the game's calendar or the silence that
// SaveSilent measures.
void GameWorld::SetTimeSource(std::function<uint32_t()> nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = std::move(nowMs);
}

GameWorld::~GameWorld() {
  Stop();
}

void GameWorld::Install() {
  using namespace client_packets;
  // The characters' selection and entry.
  React<CharacterListRequest>(selection_, &CharacterSelection::OnCharacterList);
  React<EnterGame>(selection_, &CharacterSelection::OnEnter);
  React<DeleteCharacter>(selection_, &CharacterSelection::OnDelete);
  React<CreateCharacter>(selection_, &CharacterSelection::OnCreate);
  React<Reroll>(selection_, &CharacterSelection::OnReroll);
  React<LeaveGame>(selection_, &CharacterSelection::OnLeave);
  // Movement, the view and the portals.
  React<Step>(movement_, &Movement::OnStep);
  React<Ready>(movement_, &Movement::OnReady);
  React<PositionRequest>(movement_, &Movement::OnPositionRequest);
  React<PositionReport>(movement_, &Movement::OnPositionReport);
  React<TargetOutOfRange>(movement_, &Movement::OnTargetOutOfRange);
  React<TimeRequest>(movement_, &Movement::OnTime);
  React<TimeRequestCompanion>(movement_, &Movement::OnTimeCompanion);
  // The belongings.
  React<BackpackRequest>(inventory_, &Inventory::OnBackpack);
  React<BackpackClosed>(inventory_, &Inventory::OnBackpackClosed);
  React<EquipmentRequest>(inventory_, &Inventory::OnEquipment);
  React<StatisticsRequest>(inventory_, &Inventory::OnStatistics);
  React<SkillListRequest>(inventory_, &Inventory::OnSkills);
  React<ItemDescriptionRequest>(inventory_, &Inventory::OnItemName);
  React<Equip>(inventory_, &Inventory::OnEquip);
  React<TakeOff>(inventory_, &Inventory::OnTakeOff);
  React<CommitAttributes>(inventory_, &Inventory::OnCommitAttributes);
  React<DropItems>(inventory_, &Inventory::OnDropItems);
  React<DestroyItems>(inventory_, &Inventory::OnDestroyItems);
  React<DropItem>(groundItems_, &GroundItems::OnDrop);
  // The fights.
  React<Attack>(combat_, &Combat::OnAttack);
  React<CastSpell>(combat_, &Combat::OnCast);
  React<UseSkill>(combat_, &Combat::OnUseSkill);
  // Speech (27) is everyone's to hear, and a resident may take it up; a
  // talk (30) to a figure of the community is its own, else it is speech's;
  // an act (11) on a figure of the community is its own, else it is on an
  // object; so is a use (23).
  React<Say>(speech_, &Speech::OnSay, community_, &Community::OnSay);
  React<Talk>(community_, &Community::OnTalk, speech_, &Speech::OnTalk);
  React<Act>(community_, &Community::OnAct, objectUse_, &ObjectUse::Act);
  React<Use>(objectUse_, &ObjectUse::Use);
  React<NextTextRequest>(speech_, &Speech::OnNextText);
  // What the client asks of an object.
  React<NameRequest>(queries_, &ObjectQueries::OnName);
  React<InfoRequest>(queries_, &ObjectQueries::OnAppearance);
  React<UnknownCombatant>(queries_, &ObjectQueries::OnUnknown);
  // The packets only the world's people answer.
  community_.Install(*this);
}

// Wraps a handler so that it runs with mutex_ held from start to end: a packet never sees a
// half-done tick or save. The handler is moved into the closure, which keeps `this`; that is why
// the world has to outlive the server's handlers.
void GameWorld::SetHandler(uint16_t type, std::function<void(PeerState&, MVNPacket&)> handler) {
  server_.SetHandler(
      type, [this, handler = std::move(handler)](GameServer&, PeerState& peer, MVNPacket& packet) {
        std::lock_guard<std::mutex> lock(mutex_);
        handler(peer, packet);
      });
}

void GameWorld::Start() {
  // The event is manual and stays set after Stop, so without this reset a second Start would give
  // threads that end at once.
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

// Also called by the destructor, so a world that was stopped by hand saves once more when it goes.
void GameWorld::Stop() {
  stop_.Set();
  saver_.Join();
  ticker_.Join();
  // Locked only after both joins: a thread in the middle of its round needs this mutex to finish,
  // and joining it with the mutex held would wait for ever.
  std::lock_guard<std::mutex> lock(mutex_);
  selection_.Save();
}

void GameWorld::SaveSilent(uint32_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  selection_.SaveSilent(nowMs);
}

GameTime GameWorld::Now() {
  return clock_.Now(platform::NowMs());
}

void GameWorld::GainMoney(const platform::SocketAddress& peer, uint32_t amount) {
  std::lock_guard<std::mutex> lock(mutex_);
  inventory_.GainMoney(peer, amount);
}

void GameWorld::GainExperience(const platform::SocketAddress& peer, uint32_t amount) {
  std::lock_guard<std::mutex> lock(mutex_);
  inventory_.GainExperience(peer, amount);
}

// Goes by the address alone and returns a copy read under the lock. Empty when the peer plays no
// character or the store does not know the name.
std::optional<CharacterRecord> GameWorld::PlayedBy(const platform::SocketAddress& peer) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::optional<std::string> name = Playing(peer);
  if (!name) return std::nullopt;
  return store_.Find(*name);
}

// One reading of the time serves the wandering, the fights, the community and the deaths, so they
// agree on what is due. The figures of npcs_ go by the game's clock instead.
void GameWorld::Tick() {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint32_t now = now_();
  wandering_.Tick(now);
  combat_.Tick(now);
  npcs_.Tick(Now());
  community_.Tick(now);
  EndDeaths(now);
}

// Finds the record by the walker's name and writes its place. `more` runs in the same change after
// the place is set, so both reach the store together and it may still overwrite the place; an
// empty function is skipped.
void GameWorld::StoreWalker(const Walker& w, const std::function<void(CharacterRecord&)>& more) {
  store_.Change(w.name, [&](CharacterRecord& c) {
    c.world = w.place.world;
    c.x = w.place.x;
    c.y = w.place.y;
    if (more) more(c);
  });
}

void GameWorld::EndDeaths(uint32_t nowMs) {
  // The addresses are gathered first so that no loop over walkers_ is under way when ReturnToMenu
  // runs, which may take the walker out of the map.
  std::vector<platform::SocketAddress> over;
  for (const auto& [address, w] : walkers_)
    if (w.dead && platform::HasElapsed(nowMs, w.diedMs, kDeadMs - 1)) over.push_back(address);
  for (const platform::SocketAddress& address : over) {
    Walker& w = walkers_.at(address);
    const server_world::Start& s = world_.start;
    w.place = {s.world, s.x, s.y};
    // The new place and the full hit points are stored before the return to the menu, and w is not
    // touched after it, since the walker may be gone by then.
    StoreWalker(w, [](CharacterRecord& c) { c.hitPoints = c.maxHitPoints; });
    Log(w.name + " died: back at the start");
    selection_.ReturnToMenu(address);
  }
}

void GameWorld::ReturnToMenu(const platform::SocketAddress& peer) {
  std::lock_guard<std::mutex> lock(mutex_);
  selection_.ReturnToMenu(peer);
}

void GameWorld::PlaceObject(uint16_t world, const ObjectRecord& object, std::string name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An object that is replaced is first taken out of the views. Otherwise a client that saw the
  // old one would be sent a mere move by Moved, not the new object as one that comes into view.
  if (standing_.count(object.id)) Vanished(object.id);
  standing_[object.id] = {world, object, std::move(name)};
  Moved({world, object.x, object.y}, object);
}

// An id that does not stand changes nothing, so taking an object twice is harmless.
void GameWorld::TakeObject(uint32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!standing_.count(id)) return;
  RemoveStanding(id);
  speech_.Forget(id);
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

// Gives null unless three things agree: a walker stands for the address, its name is the peer's
// character whatever the case of the letters, and the selection says the peer is playing. The
// pointer leads into walkers_ and holds until that walker is removed.
GameWorld::Walker* GameWorld::WalkerOf(const PeerState& peer) {
  const auto it = walkers_.find(peer.address);
  if (it == walkers_.end() || !platform::EqualsIgnoringAsciiCase(it->second.name, peer.character))
    return nullptr;
  return Playing(peer) ? &it->second : nullptr;
}

// Looks through walkers, then listed creatures, then standing objects; the first match wins.
// Exactly one of the three pointers in the result is set, which tells the caller what kind of
// thing it found.
std::optional<GameWorld::Located> GameWorld::Locate(uint32_t id) {
  for (auto& [address, w] : walkers_)
    if (w.id == id) return Located{w.place, w.Record(), &w, nullptr, nullptr};
  for (Creature& c : creatures_)
    if (c.id == id && c.Listed()) return Located{c.place, c.Record(), nullptr, &c, nullptr};
  if (const auto it = standing_.find(id); it != standing_.end()) {
    Standing& s = it->second;
    return Located{{s.world, s.object.x, s.object.y}, s.object, nullptr, nullptr, &s};
  }
  return std::nullopt;
}

// An id that does not exist and one that is too far away give the same empty result, so the caller
// needs a single check.
std::optional<GameWorld::Located> GameWorld::Reach(const Walker& w, uint32_t id, int range) {
  std::optional<Located> found = Locate(id);
  if (!found || !server_world::Within(w.place, found->place, range)) return std::nullopt;
  return found;
}

// A walker holds its place even while dead, as w.dead is not looked at; a creature gives its place
// up once it is no longer alive.
bool GameWorld::Held(const Place& place) const {
  for (const auto& [address, w] : walkers_)
    if (w.place == place) return true;
  for (const Creature& c : creatures_)
    if (c.Alive() && c.place == place) return true;
  // The figures the server plays stand in the way; items on the ground do not.
  for (const auto& [id, s] : standing_)
    if (((id >= server_world::kFirstFigureId && id < server_world::kFirstCreatureId) ||
         s.Blocks()) &&
        s.world == place.world && s.object.x == place.x && s.object.y == place.y)
      return true;
  return false;
}

// The visitor must not remove the walker it is given, since the loop still stands on that entry.
void GameWorld::EachWalker(const std::function<void(Walker&)>& visit) {
  for (auto& [address, w] : walkers_) visit(w);
}

// `except` is compared with walkers alone, so a client can be shown the world without its own
// character.
void GameWorld::EachObject(uint32_t except, const Look& look) {
  for (const Creature& c : creatures_)
    if (c.Listed()) look(c.place, c.Record());
  for (const auto& [address, w] : walkers_)
    if (w.id != except) look(w.place, w.Record());
  for (const auto& [id, s] : standing_) look({s.world, s.object.x, s.object.y}, s.object);
}

GameWorld::Standing* GameWorld::StandingOf(uint32_t id) {
  const auto it = standing_.find(id);
  return it == standing_.end() ? nullptr : &it->second;
}

// Stores without telling a client; the caller shows the object itself, as GroundItems::Lay does.
// The id is copied out before the record is moved.
void GameWorld::PutStanding(Standing standing) {
  const uint32_t id = standing.object.id;
  standing_[id] = std::move(standing);
}

void GameWorld::RemoveStanding(uint32_t id) {
  standing_.erase(id);
  Vanished(id);
}

// Call it once the object has its new place, with a record that already holds it. For each ready
// walker but the object itself there are four cases: seen and near sends a move, seen and now far
// a removal, unseen and near the whole object, unseen and far nothing. An object that walks up to
// a client, takes a step and leaves thus causes ObjectsInView, ObjectMoved and RemoveObject, in
// that order.
void GameWorld::Moved(const Place& place, const ObjectRecord& object) {
  for (auto& [address, w] : walkers_) {
    if (w.id == object.id || !w.ready) continue;
    const bool seen = w.inView.count(object.id) != 0, near = server_world::InRange(place, w.place);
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

// The erase tells whether the client had the object in view, so one that never saw it gets no
// packet and a second call for the same id sends nothing.
void GameWorld::Vanished(uint32_t id) {
  for (auto& [address, w] : walkers_)
    if (w.inView.erase(id)) Send(address, game_packets::RemoveObject{0, id});
}

void GameWorld::SendPacket(const platform::SocketAddress& to, MVNPacket& packet) {
  server_.SendTo(to, packet);
}

void GameWorld::AddWalker(const platform::SocketAddress& peer, const CharacterRecord& c) {
  Walker& w = walkers_[peer];
  // Resets an entry left at this address, so an old view, death or ready mark does not carry over
  // to the character that enters.
  w = Walker{};
  w.peer = peer;
  w.name = c.name;
  w.id = c.id;
  w.figure = c.figure;
  w.place = {c.world, c.x, c.y};
  Moved(w.place, w.Record());
  community_.Entered({w.peer, w.name, w.id, w.place});
}

// The id and the player's data are copied before the erase makes `it` invalid. The walker leaves
// the map before the others are told, so it gets no packet about itself and Players() no longer
// lists it when the community hears of it.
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

// The client is sent its current hit points alone; the maximum goes to the community. Nothing is
// stored here.
void GameWorld::TellHitPoints(const Walker& w, uint32_t hitPoints, uint32_t maxHitPoints) {
  Send(w.peer, game_packets::HitPoints{hitPoints});
  community_.HitPointsChanged(w.id, hitPoints, maxHitPoints);
}

// Marks the death and its time but leaves the walker where it fell; EndDeaths moves and heals it
// when kDeadMs is over.
void GameWorld::Die(Walker& w) {
  w.dead = true;
  w.diedMs = now_();
  Send(w.peer, game_packets::Lightning{});
  Log(w.name + " dies at " + server_world::PlaceText(w.place));
}

void GameWorld::Log(const std::string& line) {
  server_.Log(line);
}

void GameWorld::RefuseOnce(const PeerState& peer, uint16_t type, const std::string& why) {
  // The key is the address and the packet type, without the reason: a peer refused for one reason
  // gets no second line for another reason with the same type.
  if (!refused_.insert({peer.address, type}).second) return;
  const std::string who = peer.character.empty() ? peer.account : peer.character;
  server_.Log(who + "'s packet " + std::to_string(type) + " " + why + ": dropped");
}

// Both ends can be drawn: Draw(1, 3) gives 1, 2 or 3. `low` must not be above `high`, or the
// distribution's behavior is undefined.
uint32_t GameWorld::Draw(uint32_t low, uint32_t high) {
  return std::uniform_int_distribution<uint32_t>(low, high)(random_);
}
