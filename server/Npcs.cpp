#include "server/Npcs.h"

#include "net/GamePackets.h"
#include "server/GameWorld.h"

void Npcs::PlaceAll(const GameTime& now) {
  night_ = IsNight(now);
  const std::vector<server_world::Npc>& npcs = world_.population_.npcs;
  for (size_t n = 0; n < npcs.size(); ++n) {
    const server_world::Npc& npc = npcs[n];
    ObjectRecord r;
    r.x = npc.place.x;
    r.y = npc.place.y;
    r.wireType = r.type = npc.type;
    r.id = static_cast<uint32_t>(server_world::kFirstNpcId + n);
    r.light = *night_ ? npc.light : 0;
    r.kind = kListedAsCharacter;
    r.status = kFullHealth;
    world_.standing_[r.id] = {npc.place.world, r, npc.name};
  }
}

void Npcs::Tick(const GameTime& now) {
  const bool night = IsNight(now);
  if (night_ == night) return;
  night_ = night;
  const std::vector<server_world::Npc>& npcs = world_.population_.npcs;
  for (size_t n = 0; n < npcs.size(); ++n) {
    if (npcs[n].light == 0) continue;
    const uint32_t id = static_cast<uint32_t>(server_world::kFirstNpcId + n);
    const auto standing = world_.standing_.find(id);
    if (standing == world_.standing_.end()) continue;
    const uint8_t light = night ? npcs[n].light : 0;
    standing->second.object.light = light;
    for (const auto& [address, w] : world_.walkers_)
      if (w.inView.count(id))
        world_.Send(address, game_packets::LightAndStatus{0, id, light, 0, kFullHealth});
  }
}

const server_world::Npc* Npcs::Find(uint32_t id) const {
  const std::vector<server_world::Npc>& npcs = world_.population_.npcs;
  if (id < server_world::kFirstNpcId || id - server_world::kFirstNpcId >= npcs.size())
    return nullptr;
  return &npcs[id - server_world::kFirstNpcId];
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
    start += sentence.size() + 1;
  }
  return 0;
}

bool Npcs::IsNight(const GameTime& t) {
  return t.hour >= kDuskHour || t.hour < kDawnHour;
}
