/*
 * Answers a client's requests about its character and changes that character's record. The plain
 * requests read a copy of the record through PlayedRecord and send one part of it. The others
 * change the record inside the callback given to Characters().Change, copy the result out and send
 * packets from that copy afterwards. Items move between the backpack, the worn positions and the
 * ground, and each accepted move is followed by the new backpack.
 */
#include "server/Inventory.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "net/GamePackets.h"
#include "server/GroundItems.h"
#include "server/PeerState.h"
#include "server/WorldStage.h"

namespace {

// Stops at 4294967295 instead of wrapping: the sum is taken in 64 bits and then cut to the limit.
uint32_t AddCapped(uint32_t value, uint32_t amount) {
  return static_cast<uint32_t>(
      std::min<uint64_t>(uint64_t{value} + amount, std::numeric_limits<uint32_t>::max()));
}

// The backpack entry with the id, or end.
std::vector<CarriedItem>::iterator InBackpack(CharacterRecord& c, uint32_t id) {
  return std::find_if(c.backpack.begin(), c.backpack.end(),
                      [id](const CarriedItem& item) { return item.id == id; });
}

}  // namespace

Inventory::Inventory(WorldStage& world, GroundItems& groundItems)
    : world_(world), groundItems_(groundItems) {}

// Gives a copy, so changing it does not change the store. It is empty when the peer plays no
// character or the character has no record.
std::optional<CharacterRecord> Inventory::PlayedRecord(const PeerState& peer) {
  const std::optional<std::string> name = world_.Playing(peer);
  if (!name) return std::nullopt;
  return world_.Characters().Find(*name);
}

void Inventory::OnBackpack(PeerState& peer, const client_packets::BackpackRequest&) {
  // Its word is always 0.
  if (const std::optional<CharacterRecord> c = PlayedRecord(peer)) SendBackpack(peer, *c, 1);
}

void Inventory::OnBackpackClosed(PeerState&, const client_packets::BackpackClosed&) {}

void Inventory::OnEquipment(PeerState& peer, const client_packets::EquipmentRequest&) {
  if (const std::optional<CharacterRecord> c = PlayedRecord(peer)) SendEquipment(peer, *c);
}

void Inventory::OnStatistics(PeerState& peer, const client_packets::StatisticsRequest&) {
  if (const std::optional<CharacterRecord> c = PlayedRecord(peer)) SendStatistics(peer, *c);
}

void Inventory::OnSkills(PeerState& peer, const client_packets::SkillListRequest&) {
  if (const std::optional<CharacterRecord> c = PlayedRecord(peer)) SendSkills(peer, *c);
}

void Inventory::OnItemName(PeerState& peer, const client_packets::ItemDescriptionRequest& request) {
  const std::optional<CharacterRecord> c = PlayedRecord(peer);
  if (!c) return;
  // Points into the local copy c, which lives until the answer is sent. An id found in neither
  // place gets no answer.
  const CarriedItem* owned = nullptr;
  for (const CarriedItem& item : c->backpack)
    if (item.id == request.id) owned = &item;
  for (const auto& item : c->worn)
    if (item && item->id == request.id) owned = &*item;
  if (owned) world_.Send(peer.address, game_packets::ItemName{owned->id, owned->name});
}

// The callback returns whether it changed anything, and must return false before touching the
// record when it refuses. A refusal sends nothing; a change sends all three parts, since worn
// items also count in the attributes.
void Inventory::ChangeWorn(const PeerState& peer,
                           const std::function<bool(CharacterRecord&)>& change) {
  const std::optional<std::string> name = world_.Playing(peer);
  if (!name) return;
  bool moved = false;
  CharacterRecord after;
  world_.Characters().Change(*name, [&](CharacterRecord& c) {
    moved = change(c);
    // Copied inside the callback, so the packets show the record just as the change left it.
    if (moved) after = c;
  });
  if (!moved) return;
  // The 0 refreshes the contents without opening the box.
  SendBackpack(peer, after, 0);
  SendEquipment(peer, after);
  SendStatistics(peer, after);
}

void Inventory::OnEquip(PeerState& peer, const client_packets::Equip& request) {
  ChangeWorn(peer, [&](CharacterRecord& c) {
    const auto item = InBackpack(c, request.id);
    if (item == c.backpack.end()) return false;
    // The item's kind is found by its name, and the kind decides the position; the client sends
    // only the item id.
    const server_world::ItemKind* kind = world_.Kinds().FindItem(item->name);
    if (!kind || kind->position == server_world::kNotWorn) return false;
    std::optional<CarriedItem>& slot = c.worn[static_cast<size_t>(kind->position)];
    // Moved out before the erase, which ends the iterator. With 9 and 4 in the backpack and 7 worn
    // in the same position, putting on 9 leaves 4 and 7 in the backpack.
    CarriedItem wearing = std::move(*item);
    c.backpack.erase(item);
    // What was worn there goes back into the backpack.
    if (slot) c.backpack.push_back(std::move(*slot));
    slot = std::move(wearing);
    return true;
  });
}

void Inventory::OnTakeOff(PeerState& peer, const client_packets::TakeOff& request) {
  ChangeWorn(peer, [&](CharacterRecord& c) {
    // Must come before the indexing below, as the value is whatever the client sent.
    if (!server_world::IsWornPosition(request.value)) return false;
    std::optional<CarriedItem>& slot = c.worn[request.value];
    if (!slot) return false;
    c.backpack.push_back(std::move(*slot));
    // Needed after the move: an optional whose value was moved out still counts as filled, and the
    // position would look worn.
    slot.reset();
    return true;
  });
}

void Inventory::OnDropItems(PeerState& peer, const client_packets::DropItems& drop) {
  RemoveItems(peer, drop.itemIds, "drops", true);
}

void Inventory::OnDestroyItems(PeerState& peer, const client_packets::DestroyItems& destroy) {
  RemoveItems(peer, destroy.itemIds, "destroys", false);
}

// Checks the whole list before changing anything, so that it goes through entirely or not at all.
// An empty list passes every check and removes nothing, but is still logged and answered.
void Inventory::RemoveItems(const PeerState& peer, const std::vector<uint32_t>& itemIds,
                            const char* what, bool dropped) {
  const std::optional<std::string> name = world_.Playing(peer);
  if (!name) return;
  bool removed = false;
  CharacterRecord after;
  std::vector<CarriedItem> gone;
  world_.Characters().Change(*name, [&](CharacterRecord& c) {
    // Refused whole: more than the backpack holds, one twice or one not in it.
    if (itemIds.size() > c.backpack.size()) return;
    // A set drops repeats, so ids 5, 5 give size 1 against 2 and the list is refused. The length
    // check above comes first and bounds the work done here.
    const std::set<uint32_t> ids(itemIds.begin(), itemIds.end());
    if (ids.size() != itemIds.size()) return;
    for (uint32_t id : ids)
      if (InBackpack(c, id) == c.backpack.end()) return;
    for (const CarriedItem& item : c.backpack)
      if (ids.count(item.id) != 0) gone.push_back(item);
    // The items were copied to gone just before, since a drop still needs them once the backpack
    // has lost them.
    std::erase_if(c.backpack, [&](const CarriedItem& item) { return ids.count(item.id) != 0; });
    removed = true;
    after = c;
  });
  if (!removed) {
    world_.Log(*name + " " + what + " items it does not carry: refused");
    return;
  }
  world_.Log(*name + " " + what + " " + std::to_string(itemIds.size()) + " items");
  // Dropped, they lie where the character stands.
  if (dropped)
    if (const server_world::Walker* w = world_.WalkerOf(peer))
      for (const CarriedItem& item : gone) groundItems_.Lay(w->place, item);
  // Sent for drops and destructions alike, again without opening the box.
  SendBackpack(peer, after, 0);
}

void Inventory::OnCommitAttributes(PeerState& peer,
                                   const client_packets::CommitAttributes& request) {
  const std::optional<std::string> name = world_.Playing(peer);
  if (!name) return;
  CharacterRecord after;
  const bool found = world_.Characters().Change(*name, [&](CharacterRecord& c) {
    // Points are spent in attribute order, each taking from what the earlier ones left: with 5
    // points and requests of 3 and 4, the first gets 3 and the second 2. An attribute at 65530
    // takes at most 5.
    for (size_t a = 0; a < c.attributes.size(); ++a) {
      // Each at most what is left, and what the value can hold.
      const uint16_t spend = static_cast<uint16_t>(
          std::min<uint32_t>({request.points[a], c.points, 0xFFFFu - c.attributes[a]}));
      c.attributes[a] = static_cast<uint16_t>(c.attributes[a] + spend);
      // Cannot go below 0, because spend is at most c.points.
      c.points = static_cast<uint16_t>(c.points - spend);
    }
    after = c;
  });
  // The statistics go out even when nothing could be spent, so the client sees the values that
  // hold.
  if (found) SendStatistics(peer, after);
}

void Inventory::GainMoney(const platform::SocketAddress& peer, uint32_t amount) {
  const std::optional<std::string> name = world_.Playing(peer);
  if (!name) return;
  uint32_t money = 0;
  world_.Characters().Change(
      *name, [&](CharacterRecord& c) { money = c.money = AddCapped(c.money, amount); });
  // Carries the new total, not the amount gained.
  world_.Send(peer, game_packets::Money{money});
}

void Inventory::GainExperience(const platform::SocketAddress& peer, uint32_t amount) {
  const std::optional<std::string> name = world_.Playing(peer);
  if (!name) return;
  CharacterRecord before, after;
  world_.Characters().Change(*name, [&](CharacterRecord& c) {
    before = c;
    c.experience = AddCapped(c.experience, amount);
    // One gain can pass several levels. The bound on the level keeps level + 1 within 16 bits.
    while (c.level < std::numeric_limits<uint16_t>::max() &&
           c.experience >= ExperienceOfLevel(static_cast<uint16_t>(c.level + 1)))
      ++c.level;
    after = c;
  });
  game_packets::ExperienceGained gained;
  gained.experience.value = after.experience;
  world_.Send(peer, gained);
  // One packet for each level passed: going from 3 to 5 sends 4 with the threshold of 5, then 5
  // with the threshold of 6. The counter is 32 bits wide so that the loop also ends when the level
  // reached is 65535.
  for (uint32_t level = before.level + 1u; level <= after.level; ++level) {
    game_packets::LevelReached reached;
    reached.level = static_cast<uint16_t>(level);
    reached.nextLevel.value = ExperienceOfLevel(static_cast<uint16_t>(level + 1));
    world_.Send(peer, reached);
  }
}

void Inventory::SendBackpack(const PeerState& peer, const CharacterRecord& c, uint8_t open) {
  game_packets::Backpack backpack;
  backpack.open = open;
  for (const CarriedItem& item : c.backpack) backpack.items.push_back({item.appearance, item.id});
  world_.Send(peer.address, backpack);
}

void Inventory::SendEquipment(const PeerState& peer, const CharacterRecord& c) {
  game_packets::Equipment equipment;
  // The index in worn is the position in the packet; a position with nothing worn keeps the
  // packet's default entry.
  for (size_t p = 0; p < c.worn.size(); ++p)
    if (c.worn[p]) equipment.positions[p] = {c.worn[p]->id, c.worn[p]->appearance, c.worn[p]->name};
  world_.Send(peer.address, equipment);
}

void Inventory::SendStatistics(const PeerState& peer, const CharacterRecord& c) {
  game_packets::Statistics s;
  s.hitPoints = c.hitPoints;
  s.maxHitPoints = c.maxHitPoints;
  s.mana = c.mana;
  s.maxMana = c.maxMana;
  s.experience.value = c.experience;
  s.statistic = c.statistic;
  // Attributes go out twice: here with the bonuses of what is worn, and in base as the record
  // holds them.
  s.current = CurrentAttributes(world_.Kinds(), c);
  s.attributePoints = c.points;
  s.base = c.attributes;
  s.level = c.level;
  world_.Send(peer.address, s);
}

void Inventory::SendSkills(const PeerState& peer, const CharacterRecord& c) {
  game_packets::SkillList list;
  // The use kind and name come from the world's skill kinds, so a skill with no kind there is left
  // out of the list.
  for (const SkillValue& skill : c.skills)
    if (const server_world::SkillKind* kind = world_.Kinds().FindSkill(skill.id))
      list.skills.push_back({skill.id, kind->useKind, skill.value, kind->name});
  world_.Send(peer.address, list);
}

std::array<uint16_t, 7> Inventory::CurrentAttributes(const server_world::World& kinds,
                                                     const CharacterRecord& c) {
  std::array<uint16_t, 7> current{};
  for (size_t a = 0; a < current.size(); ++a) {
    // Summed in 32 bits and limited only at the end: 65530 with a bonus of 10 gives 65535, where a
    // 16-bit sum would wrap to 4. A worn item of unknown kind adds nothing.
    int32_t value = c.attributes[a];
    for (const auto& item : c.worn)
      if (item)
        if (const server_world::ItemKind* kind = kinds.FindItem(item->name))
          value += kind->bonuses[a];
    current[a] = static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
  }
  return current;
}
