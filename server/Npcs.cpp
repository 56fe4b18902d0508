/*
 * Puts the listed characters into the world and switches their lights when day and night change.
 * An id is the first id plus the place in the list, which lets Find and Tick get from one to the
 * other without a map, so the list must keep its order. PlaceAll comes first and records whether
 * it is night; Tick acts when that answer changes.
 */
#include "server/Npcs.h"

#include "net/GamePackets.h"
#include "server/WorldStage.h"

void Npcs::PlaceAll(const GameTime& now) {
  night_ = IsNight(now);
  for (size_t n = 0; n < npcs_.size(); ++n) {
    const server_world::Npc& npc = npcs_[n];
    ObjectRecord r;
    r.x = npc.place.x;
    r.y = npc.place.y;
    r.wireType = r.type = npc.type;
    r.id = static_cast<uint32_t>(server_world::kFirstNpcId + n);
    r.light = *night_ ? npc.light : 0;
    r.kind = kListedAsCharacter;
    r.status = kFullHealth;
    world_.PutStanding({npc.place.world, r, npc.name});
  }
}

void Npcs::Tick(const GameTime& now) {
  const bool night = IsNight(now);
  if (night_ == night) return;
  night_ = night;
  for (size_t n = 0; n < npcs_.size(); ++n) {
    if (npcs_[n].light == 0) continue;
    const uint32_t id = static_cast<uint32_t>(server_world::kFirstNpcId + n);
    server_world::Standing* standing = world_.StandingOf(id);
    if (!standing) continue;
    const uint8_t light = night ? npcs_[n].light : 0;
    standing->object.light = light;
    world_.SendToViewersOf(id, game_packets::LightAndStatus{0, id, light, 0, kFullHealth});
  }
}

const server_world::Npc* Npcs::Find(uint32_t id) const {
  // The lower bound is tested first, because the unsigned subtraction would wrap for a smaller id.
  if (id < server_world::kFirstNpcId || id - server_world::kFirstNpcId >= npcs_.size())
    return nullptr;
  return &npcs_[id - server_world::kFirstNpcId];
}

std::string Npcs::SpeechOf(const server_world::Npc& npc) {
  std::string text;
  for (const std::string& sentence : npc.sentences) text += (text.empty() ? "" : " ") + sentence;
  return text;
}

uint16_t Npcs::NextSentence(const server_world::Npc& npc, uint16_t position) {
  size_t start = 0;
  for (const std::string& sentence : npc.sentences) {
    // The first starts the speech: asking from 0 is asking for the second.
    if (start > 0 && start >= position) return static_cast<uint16_t>(start);
    // The 1 is the blank SpeechOf puts between sentences, so the two must change together. For
    // "Hi." and "Go on." the second starts at 4: positions 0 to 4 give 4, and 5 gives 0.
    start += sentence.size() + 1;
  }
  return 0;
}

bool Npcs::IsNight(const GameTime& t) {
  // Joined by "or" because the night runs over midnight: 19 to 23 and 0 to 4 are night, 5 to 18
  // are day.
  return t.hour >= kDuskHour || t.hour < kDawnHour;
}
