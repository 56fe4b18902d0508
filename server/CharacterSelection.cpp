/*
 * Answers a client's requests around the character menu (list, create, reroll, delete, enter,
 * leave) and keeps track of which peer plays which character. Two records must agree for that:
 * `playing_`, from the lowered character name to the peer's address, and the character name in the
 * server's state of the peer. Play sets both, Playing compares them, and StopPlaying and
 * SaveSilent take entries out and save. Changes to characters go through the world's character
 * store.
 */
#include "server/CharacterSelection.h"

#include "net/GamePackets.h"
#include "net/LoginPackets.h"
#include "platform/AsciiCase.h"
#include "platform/time/Clock.h"
#include "server/GameServer.h"
#include "server/PeerState.h"
#include "server/WorldStage.h"

namespace {

// The key of `playing_`: lowered, so that "Anna" and "ANNA" are one character.
std::string KeyOf(std::string_view name) {
  return platform::AsciiLowered(name);
}

std::string TimeText(const GameTime& t) {
  // Pads to two digits: 7 gives "07".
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

// The answer to an accepted entry: the character as it stands.
game_packets::EnterWorld Welcome(const CharacterRecord& c, const GameTime& time) {
  game_packets::EnterWorld answer;
  answer.time = time;
  answer.ownId = c.id;
  answer.x = c.x;
  answer.y = c.y;
  answer.world = c.world;
  answer.hitPoints = c.hitPoints;
  answer.maxHitPoints = c.maxHitPoints;
  answer.mana = c.mana;
  answer.maxMana = c.maxMana;
  answer.experience.value = c.experience;
  // The client gets the experience at which the next level starts and, below, that at which the
  // present one does: at level 1, those of levels 2 and 1.
  answer.nextLevel.value = ExperienceOfLevel(static_cast<uint16_t>(c.level + 1));
  answer.base = c.attributes;
  answer.money = c.money;
  answer.level = c.level;
  answer.currentLevel.value = ExperienceOfLevel(c.level);
  return answer;
}

}  // namespace

CharacterSelection::CharacterSelection(GameServer& server, WorldStage& world, uint32_t seed)
    : server_(server), world_(world), creation_(seed) {}

// Copies the world's start settings into a record for this account and name. OnCreate passes the
// result to NewCharacter, which replaces the figure, level, experience, attributes, hit points and
// mana; place, skills, money and kit stay as set here.
CharacterRecord CharacterSelection::StartCharacter(const server_world::World& world,
                                                   std::string_view account,
                                                   std::string_view name) {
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
  // A kit item the world has no kind for is left out.
  for (const std::string& item : s.kit)
    if (const server_world::ItemKind* kind = world.FindItem(item))
      c.backpack.push_back({0, kind->appearance, kind->name});
  return c;
}

void CharacterSelection::OnCharacterList(PeerState& peer,
                                         const client_packets::CharacterListRequest&) {
  // A peer without an account gets no answer, here and in the other requests that need one.
  if (peer.account.empty()) return;
  login_packets::CharacterList list;
  for (const CharacterRecord& c : world_.Characters().OfAccount(peer.account))
    list.characters.push_back({c.name, c.figure, c.level});
  world_.Send(peer.address, list);
}

// No answer: the client asks for the list again.
void CharacterSelection::OnDelete(PeerState& peer, const client_packets::DeleteCharacter& request) {
  if (peer.account.empty()) return;
  // A character in the game stays: its peer would play on without a record.
  if (playing_.count(KeyOf(request.name)) != 0 ||
      !world_.Characters().Remove(request.name, peer.account)) {
    world_.Log("a deletion of " + peer.account + " for no character of its own: ignored");
    return;
  }
  // Without this the account's entry would still hold the name, and a reroll could reach a later
  // character of the same name.
  creation_.Forget(request.name);
  Save();
  world_.Log(peer.account + " deletes " + request.name);
}

void CharacterSelection::OnCreate(PeerState& peer, const client_packets::CreateCharacter& request) {
  if (peer.account.empty()) return;
  login_packets::CreationAnswer answer;
  answer.result = CreationRefusal(peer, request.name);
  CharacterRecord c;
  if (answer.result == CharacterCreation::kCreated) {
    c = creation_.NewCharacter(StartCharacter(world_.Kinds(), peer.account, request.name),
                               request.answers, request.figure);
    std::string error;
    // CreationRefusal has looked at the name already, but the store has the last word. Whatever
    // its reason, the client is told that the name is taken, and the log has the reason.
    if (!world_.Characters().Add(c, &error)) {
      world_.Log("a creation of " + peer.account + " is not stored: " + error);
      answer.result = CharacterCreation::kNameTaken;
    }
  }
  // A refusal carries its result alone, with the other fields left as they were made.
  if (answer.result != CharacterCreation::kCreated) {
    world_.Send(peer.address, answer);
    world_.Log("a creation of " + peer.account + ": refused with " + std::to_string(answer.result));
    return;
  }
  // The answers are kept with the name, because a reroll request is handled with these and brings
  // none of its own to Roll.
  creation_.Remember(peer.account, c.name, request.answers);
  Save();
  CopyRoll(c, answer);
  // CopyRoll leaves the mana out, so it is added here.
  answer.maxMana = c.maxMana;
  answer.mana = c.mana;
  world_.Send(peer.address, answer);
  std::string answers;
  for (uint8_t count : request.answers) answers += " " + std::to_string(count);
  world_.Log(peer.account + " creates " + c.name + " (figure " + std::to_string(c.figure) +
             ", answers" + answers + ")");
}

// The order of the tests decides which refusal the client sees: an account with three characters
// that sends a bad name is told that it has too many.
uint8_t CharacterSelection::CreationRefusal(const PeerState& peer, std::string_view name) {
  for (const auto& [key, address] : playing_) {
    // The peer's own entry does not count against it; only another peer in the game with the same
    // account does.
    if (address == peer.address) continue;
    const std::optional<PeerState> other = server_.Peer(address);
    // The other peer must still exist and have a character: an entry in `playing_` may outlast
    // both.
    if (other && !other->character.empty() &&
        platform::EqualsIgnoringAsciiCase(other->account, peer.account))
      return CharacterCreation::kAccountInGame;
  }
  const CharacterStore& store = world_.Characters();
  if (store.OfAccount(peer.account).size() >= CharacterCreation::kMaxCharacters)
    return CharacterCreation::kTooMany;
  if (!CharacterCreation::IsValidName(name)) return CharacterCreation::kInvalidName;
  // Looks through all accounts, as a character's name is unique on the server.
  if (store.Find(name)) return CharacterCreation::kNameTaken;
  return CharacterCreation::kCreated;
}

// No answer without a new character: the client shows the roll it has.
void CharacterSelection::OnReroll(PeerState& peer, const client_packets::Reroll&) {
  if (peer.account.empty()) return;
  const std::optional<CharacterCreation::Fresh> fresh = creation_.FreshOf(peer.account);
  login_packets::RerolledAttributes rolled;
  // Without a fresh entry the store is not touched. Otherwise the roll is made on the stored
  // record, and `rolled` is filled in the same step, so the client is sent just what was stored.
  const bool changed = fresh && world_.Characters().Change(fresh->name, [&](CharacterRecord& c) {
    creation_.Roll(c, fresh->counts);
    CopyRoll(c, rolled);
  });
  if (!changed) {
    world_.Log("a reroll of " + peer.account + " for no new character: ignored");
    return;
  }
  Save();
  world_.Send(peer.address, rolled);
  world_.Log(peer.account + " rerolls " + fresh->name);
}

void CharacterSelection::OnEnter(PeerState& peer, const client_packets::EnterGame& request) {
  if (peer.account.empty()) return;
  CharacterStore& store = world_.Characters();
  const server_world::Start& start = world_.Kinds().start;
  game_packets::EnterWorld answer;
  answer.time = world_.Now();
  // A name that breaks the store's rules is not looked up and is refused like an unknown one.
  std::optional<CharacterRecord> found =
      CharacterStore::IsValidName(request.name) ? store.Find(request.name) : std::nullopt;
  // A missing character and one of another account get the same refusal.
  if (!found || !platform::EqualsIgnoringAsciiCase(found->account, peer.account)) {
    // The client still places its view: at the start.
    answer.result = kEntryRefused;
    answer.world = start.world;
    answer.x = start.x;
    answer.y = start.y;
    world_.Send(peer.address, answer);
    world_.Log("an entry of " + peer.account + " with no character of its own: refused");
    return;
  }
  if (found->hitPoints == 0) {
    // Dead and gone before its return to the start: it returns now.
    store.Change(found->name, [&](CharacterRecord& r) {
      r.world = start.world;
      r.x = start.x;
      r.y = start.y;
      r.hitPoints = r.maxHitPoints;
      found = r;
    });
  }
  const CharacterRecord& c = *found;
  // Comes before the walker is added at the end: Play removes the one the peer had, and would
  // remove the new one too if it were added first.
  Play(peer, c.name);
  const game_packets::EnterWorld welcome = Welcome(c, answer.time);
  world_.Send(peer.address, welcome);
  // What the character carries, for the boxes that show it (the client asks
  // for its worn items and statistics as they open, not for this).
  world_.SendBackpack(peer, c);
  world_.Log(c.name + " enters at " + server_world::PlaceText({c.world, c.x, c.y}) +
             ", game time " + TimeText(welcome.time));
  world_.AddWalker(peer.address, c);
}

void CharacterSelection::Play(const PeerState& peer, const std::string& name) {
  const std::string key = KeyOf(name);
  // When another peer has this character, that peer loses it: its state is cleared and its walker
  // removed before the entry is given the new address.
  if (auto it = playing_.find(key); it != playing_.end() && it->second != peer.address) {
    server_.UpdatePeer(it->second, [](PeerState& state) { state.character.clear(); });
    world_.RemoveWalker(it->second);
  }
  world_.RemoveWalker(peer.address);  // what it played before
  playing_[key] = peer.address;
  // A character that has been played can't be rolled again.
  creation_.Forget(name);
  server_.UpdatePeer(peer.address, [&name](PeerState& state) { state.character = name; });
}

void CharacterSelection::OnLeave(PeerState& peer, const client_packets::LeaveGame&) {
  // Must come before the peer is forgotten, as it goes by the peer's account and character. The
  // peer is forgotten even if it played nothing.
  if (const std::optional<std::string> name = StopPlaying(peer))
    world_.Log(*name + " leaves: saved");
  server_.ForgetPeer(peer.address);
}

// Gives the character the peer plays, and may change `playing_` on the way: if the character has
// no entry, try_emplace puts one in for this peer. An entry with this peer's address is left
// alone, and one with another's means that this peer no longer plays it.
std::optional<std::string> CharacterSelection::Playing(const PeerState& peer) {
  if (peer.account.empty() || peer.character.empty()) return std::nullopt;
  const auto [it, back] = playing_.try_emplace(KeyOf(peer.character), peer.address);
  // Another peer took the character over meanwhile. One saved for its
  // silence that speaks again plays on (and is saved again).
  if (!back && it->second != peer.address) return std::nullopt;
  return peer.character;
}

std::optional<std::string> CharacterSelection::Playing(const platform::SocketAddress& peer) {
  const std::optional<PeerState> state = server_.Peer(peer);
  if (!state) return std::nullopt;
  return Playing(*state);
}

// Goes through Playing first, so a peer whose character was taken over can't erase the new
// player's entry. An entry that SaveSilent had dropped is put back by that call and erased again
// here, so leaving after a silence still saves.
std::optional<std::string> CharacterSelection::StopPlaying(const PeerState& peer) {
  const std::optional<std::string> name = Playing(peer);
  if (!name) return std::nullopt;
  playing_.erase(KeyOf(*name));
  world_.RemoveWalker(peer.address);
  Save();
  return name;
}

void CharacterSelection::ReturnToMenu(const platform::SocketAddress& peer) {
  const std::optional<PeerState> state = server_.Peer(peer);
  if (!state) {
    world_.RemoveWalker(peer);  // gone meanwhile; the save round saves it
    return;
  }
  if (const std::optional<std::string> name = StopPlaying(*state)) {
    // `state` is a copy, so the server's own must be changed. With the name still set there,
    // Playing would put the entry back at the next request.
    server_.UpdatePeer(peer, [](PeerState& s) { s.character.clear(); });
    world_.Log(*name + " returns to the menu: saved");
  }
  // Sent even if the peer played nothing, so the client gets to its menu in either case.
  world_.Send(peer, game_packets::MenuCode{0});
}

// Drops the entries whose peer is gone, holds another character or none, or has been silent for
// kSilenceSaveMs, and then saves once for all of them.
void CharacterSelection::SaveSilent(uint32_t nowMs) {
  bool gone = false;
  for (auto it = playing_.begin(); it != playing_.end();) {
    const std::optional<PeerState> peer = server_.Peer(it->second);
    // The peer's existence is tested first, since the two tests after it read its state.
    const bool plays = peer && KeyOf(peer->character) == it->first &&
                       !platform::HasElapsed(nowMs, peer->lastHeardMs, kSilenceSaveMs);
    if (plays) {
      ++it;
      continue;
    }
    world_.Log(it->first + " plays no more: saved");
    // One only silent keeps its place in the world for when it speaks again.
    if (!peer || KeyOf(peer->character) != it->first) world_.RemoveWalker(it->second);
    // erase gives the next entry, so the loop moves on by itself only for those it keeps.
    it = playing_.erase(it);
    gone = true;
  }
  if (gone) Save();
}

// A failed write is logged and not passed on, so the callers carry on and answer the client as
// usual.
void CharacterSelection::Save() {
  std::string error;
  if (!world_.Characters().Save(&error)) world_.Log("the characters are not saved: " + error);
}
