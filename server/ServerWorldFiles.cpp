/*
 * Turns the server's game data into tabbed text and back, one pair of format and parse functions
 * for each file. Reading goes from ReadWorld or ReadGround through ReadServerTexts to ParseWorld
 * or ParseGround, which hand each text to its own parser and give out a result only when all of it
 * passed. Writing goes the other way: the format functions turn records into optional texts, and
 * WriteServerTexts puts them on disk once each of them is there. The two directions share the
 * order of the fields and the ranges of the values, so a change to a record has to be made in
 * both. Errors carries the first failure's message out to the caller's `error`.
 */
#include "server/ServerWorldFiles.h"

#include <set>

#include "platform/AsciiCase.h"
#include "platform/files/GameFiles.h"
#include "server/TabbedText.h"

namespace server_world {

namespace {

using tabbed_text::Errors;
using tabbed_text::Fields;
using tabbed_text::FileLine;
using tabbed_text::Line;
using tabbed_text::Number;
using tabbed_text::RecordLines;

bool IsFieldText(std::string_view text) {
  return tabbed_text::IsField(text);
}

// Checks one record in stages, each run only while `ok` still holds. The 13 fields are appearance,
// name and position at 0 to 2, the bonuses at 3 to 9, then price, use and amount at 10 to 12.
bool ParseItems(const std::string& text, std::vector<ItemKind>& items, Errors& errors) {
  std::set<std::string> names;
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = Fields(line.text);
    ItemKind item;
    // The field count has to come first: the && stops there on a short line, before f[0] or a
    // later field is read. The range -1 to 15 still lets 5, 10 and 13 through, so IsWornPosition
    // is asked as well.
    bool ok = f.size() == 13 && Number(f[0], item.appearance, 1, kLastAppearance) &&
              IsFieldText(f[1]) && Number(f[2], item.position, -1, 15) &&
              (item.position == kNotWorn || IsWornPosition(item.position));
    for (size_t b = 0; ok && b < item.bonuses.size(); ++b) ok = Number(f[3 + b], item.bonuses[b]);
    ok = ok && Number(f[10], item.price) && Number(f[11], item.use, kNoUse, kGivesMana) &&
         Number(f[12], item.amount);
    if (!ok) return errors.At(kItemsFile, line.number, "not an item record");
    item.name = std::string(f[1]);
    // The set holds lowered names because World::FindItem ignores case. With both "Rope" and
    // "ROPE" in the list, a lookup could only reach the first.
    if (!names.insert(platform::AsciiLowered(item.name)).second)
      return errors.At(kItemsFile, line.number, "the item " + item.name + " is there already");
    items.push_back(std::move(item));
  }
  return true;
}

// A skill is known by its id, so only the id must be unique; two skills may share a name.
bool ParseSkills(const std::string& text, std::vector<SkillKind>& skills, Errors& errors) {
  std::set<uint16_t> ids;
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = Fields(line.text);
    SkillKind skill;
    if (f.size() != 3 || !Number(f[0], skill.id) || !Number(f[1], skill.useKind, 0, 3) ||
        !IsFieldText(f[2]))
      return errors.At(kSkillsFile, line.number, "not a skill record");
    if (!ids.insert(skill.id).second)
      return errors.At(kSkillsFile, line.number, "the skill is there already");
    skill.name = std::string(f[2]);
    skills.push_back(std::move(skill));
  }
  return true;
}

// Picks the value checks by the keyword in the first field. Values go straight into `start`, also
// those of a line refused later, which does no harm because ParseWorld passes in a local it drops
// on failure.
bool ParseStart(const std::string& text, Start& start, Errors& errors) {
  std::set<std::string> seen;
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = Fields(line.text);
    const std::string key(f[0]);
    // The number of values after the keyword: "place 0 100 200" splits into four fields, so n is
    // 3. Each branch compares n before it reads a value.
    const size_t n = f.size() - 1;
    // Stays false when no branch matches, so an unknown keyword is refused like a malformed line.
    bool ok = false;
    if (key == "place")
      ok = n == 3 && Number(f[1], start.world, 0, 2) && Number(f[2], start.x, 0, kWorldSize - 1) &&
           Number(f[3], start.y, 0, kWorldSize - 1);
    else if (key == "figure")
      ok = n == 1 && Number(f[1], start.figure);
    else if (key == "hitpoints")
      ok = n == 2 && Number(f[1], start.hitPoints) && Number(f[2], start.maxHitPoints);
    else if (key == "mana")
      ok = n == 2 && Number(f[1], start.mana) && Number(f[2], start.maxMana);
    else if (key == "level")
      ok = n == 1 && Number(f[1], start.level, 1);
    else if (key == "experience")
      ok = n == 1 && Number(f[1], start.experience);
    else if (key == "attributes") {
      // The count is compared first, so that f[1 + a] stays within the line for all seven
      // attributes.
      ok = n == start.attributes.size();
      for (size_t a = 0; ok && a < start.attributes.size(); ++a)
        ok = Number(f[1 + a], start.attributes[a]);
    } else if (key == "points")
      ok = n == 1 && Number(f[1], start.points);
    else if (key == "statistic")
      ok = n == 1 && Number(f[1], start.statistic);
    else if (key == "money")
      ok = n == 1 && Number(f[1], start.money);
    else if (key == "skill") {
      StartSkill skill;
      ok = n == 2 && Number(f[1], skill.id) && Number(f[2], skill.value);
      if (ok) start.skills.push_back(skill);
    } else if (key == "item") {
      // Only the form of the name is checked here. Whether such an item exists is settled in
      // ParseWorld, once the items are at hand too.
      ok = n == 1 && IsFieldText(f[1]);
      if (ok) start.kit.emplace_back(f[1]);
    }
    // These two keywords build lists, so they may come again; two equal item lines put two of that
    // item into the kit. The other keywords set a single value, and a second line would silently
    // replace the first.
    const bool repeatable = key == "skill" || key == "item";
    if (!ok) return errors.At(kStartFile, line.number, "not a start record");
    if (!repeatable && !seen.insert(key).second)
      return errors.At(kStartFile, line.number, key + " is there already");
  }
  // The place is the one fact that must be given. Any other left out keeps its default from Start,
  // such as level 1 or money 0.
  if (seen.count("place") == 0) return errors.In(kStartFile, "no place");
  return true;
}

bool ParseBlocking(const std::string& text, std::vector<uint16_t>& tiles, Errors& errors) {
  std::set<uint16_t> seen;
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = Fields(line.text);
    uint16_t tile = 0;
    if (f.size() != 1 || !Number(f[0], tile))
      return errors.At(kBlockingFile, line.number, "not a tile id");
    if (!seen.insert(tile).second)
      return errors.At(kBlockingFile, line.number, "the tile is there already");
    tiles.push_back(tile);
  }
  return true;
}

// Damage starts at 1, so a harmless tile is left out of the file instead of being listed with 0.
bool ParseHazards(const std::string& text, std::vector<Hazard>& hazards, Errors& errors) {
  std::set<uint16_t> seen;
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = Fields(line.text);
    Hazard hazard;
    if (f.size() != 2 || !Number(f[0], hazard.tile) || !Number(f[1], hazard.damage, 1))
      return errors.At(kHazardsFile, line.number, "not a hazard record");
    if (!seen.insert(hazard.tile).second)
      return errors.At(kHazardsFile, line.number, "the tile is there already");
    hazards.push_back(hazard);
  }
  return true;
}

// Works in two passes: the first collects the portals and their tiles, the second checks the
// targets against all of those tiles.
bool ParsePortals(const std::string& text, std::vector<Portal>& portals, Errors& errors) {
  std::set<Place> at;
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = Fields(line.text);
    Portal portal;
    if (f.size() != 6 || !ParsePlace(f, 0, portal.at) || !ParsePlace(f, 3, portal.to))
      return errors.At(kPortalsFile, line.number, "not a portal record");
    if (!at.insert(portal.at).second)
      return errors.At(kPortalsFile, line.number, "a portal is there already");
    portals.push_back(portal);
  }
  // This has to wait until every line is read, since a target may be a portal listed further down.
  // With one portal from (10, 10) to (20, 20) and a later one standing at (20, 20) in the same
  // world, the first is refused. A portal leading to its own tile fails too. The message names the
  // target and no line.
  for (const Portal& portal : portals)
    if (at.count(portal.to))
      return errors.In(kPortalsFile, "a portal leads onto the portal at (" +
                                         std::to_string(portal.to.x) + ", " +
                                         std::to_string(portal.to.y) + ") in world " +
                                         std::to_string(portal.to.world));
  return true;
}

bool ParseObjects(const std::string& text, std::vector<StandingObject>& objects, Errors& errors) {
  std::set<uint32_t> ids;
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = Fields(line.text);
    StandingObject o;
    // The place takes fields 1 to 3, so the type follows at 4 and the class request at 5.
    if (f.size() != 6 || !Number(f[0], o.id, 1) || !ParsePlace(f, 1, o.at) ||
        !Number(f[4], o.type, 1) || !Number(f[5], o.classRequest))
      return errors.At(kObjectsFile, line.number, "not an object record");
    if (!ids.insert(o.id).second)
      return errors.At(kObjectsFile, line.number, "the id is there already");
    objects.push_back(o);
  }
  return true;
}

// Keeps no set of what it has seen: equal lines are allowed, and each adds a spawn of its own.
bool ParseSpawns(const std::string& text, std::vector<Spawn>& spawns, Errors& errors) {
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = Fields(line.text);
    Spawn spawn;
    if (f.size() != 5 || !Number(f[0], spawn.type, 1) || !ParsePlace(f, 1, spawn.home) ||
        !Number(f[4], spawn.radius, 0, kMaxSpawnRadius))
      return errors.At(kSpawnsFile, line.number, "not a spawn record");
    spawns.push_back(spawn);
  }
  return true;
}

}  // namespace

// The coordinates are unsigned, so the upper bounds are enough. The last valid x or y is 3071.
bool IsPlace(const Place& p) {
  return p.world < kWorlds && p.x < kWorldSize && p.y < kWorldSize;
}

// Reads three fields from `first` on without looking at the size, so the caller must have checked
// the field count. When it returns false, `place` may already hold the parts that were read before
// the bad one.
bool ParsePlace(const std::vector<std::string_view>& f, size_t first, Place& place) {
  return Number(f[first], place.world, 0, kWorlds - 1) &&
         Number(f[first + 1], place.x, 0, kWorldSize - 1) &&
         Number(f[first + 2], place.y, 0, kWorldSize - 1);
}

// Gives the fields in the order ParsePlace reads them; the two must change together.
std::vector<std::string> PlaceFields(const Place& p) {
  return {std::to_string(p.world), std::to_string(p.x), std::to_string(p.y)};
}

// Searches the list in order and returns null when no portal stands there. The pointer leads into
// `portals`, so it must not be kept across a change to that vector.
const Portal* Ground::PortalAt(const Place& place) const {
  for (const Portal& portal : portals)
    if (portal.at == place) return &portal;
  return nullptr;
}

bool IsWornPosition(int position) {
  return position >= 0 && position <= 15 && position != 5 && position != 10 && position != 13;
}

// Returns the first match or null. The pointer leads into `items` and is lost when that vector
// grows or goes away.
const ItemKind* World::FindItem(std::string_view name) const {
  for (const ItemKind& item : items)
    if (platform::EqualsIgnoringAsciiCase(item.name, name)) return &item;
  return nullptr;
}

const SkillKind* World::FindSkill(uint16_t id) const {
  for (const SkillKind& skill : skills)
    if (skill.id == id) return &skill;
  return nullptr;
}

// One bad item gives up the whole text, so a caller gets either all the items or nullopt. The
// heading starts with "#", which makes the reader skip it.
std::optional<std::string> FormatItems(const std::vector<ItemKind>& items) {
  std::string text =
      "# appearance, name, position (-1: not worn), bonuses to attributes 1 to 7, price, "
      "use (0 none, 1 heals, 2 mana), amount\r\n";
  for (const ItemKind& item : items) {
    // The same limits as in ParseItems, so that no value is written which the reader would refuse
    // for its range. `use` is unsigned and needs only the upper bound.
    if (!IsFieldText(item.name) || item.appearance < 1 || item.appearance > kLastAppearance ||
        (item.position != kNotWorn && !IsWornPosition(item.position)) || item.use > kGivesMana)
      return std::nullopt;
    std::vector<std::string> f = {std::to_string(item.appearance), item.name,
                                  std::to_string(item.position)};
    // Seven bonuses after the first three fields make ten, and the three pushed below bring the
    // line to the 13 that ParseItems asks for.
    for (int16_t bonus : item.bonuses) f.push_back(std::to_string(bonus));
    f.push_back(std::to_string(item.price));
    f.push_back(std::to_string(item.use));
    f.push_back(std::to_string(item.amount));
    text += FileLine(f);
  }
  return text;
}

std::optional<std::string> FormatSkills(const std::vector<SkillKind>& skills) {
  std::string text = "# id, use kind (0 passive, 1 at once, 2 on a tile, 3 on a unit), name\r\n";
  for (const SkillKind& skill : skills) {
    if (!IsFieldText(skill.name) || skill.useKind > 3) return std::nullopt;
    text += FileLine({std::to_string(skill.id), std::to_string(skill.useKind), skill.name});
  }
  return text;
}

std::optional<std::string> FormatStart(const Start& s) {
  // Level 0 is refused because ParseStart accepts a level from 1 on.
  if (s.world > 2 || s.x >= kWorldSize || s.y >= kWorldSize || s.level < 1) return std::nullopt;
  // A generic lambda, since the start's numbers differ in width.
  auto n = [](auto v) { return std::to_string(v); };
  std::string text = "# where and how a new character starts\r\n";
  text += FileLine({"place", n(s.world), n(s.x), n(s.y)});
  text += FileLine({"figure", n(s.figure)});
  text += FileLine({"hitpoints", n(s.hitPoints), n(s.maxHitPoints)});
  text += FileLine({"mana", n(s.mana), n(s.maxMana)});
  text += FileLine({"level", n(s.level)});
  text += FileLine({"experience", n(s.experience)});
  std::vector<std::string> attributes = {"attributes"};
  for (uint16_t a : s.attributes) attributes.push_back(n(a));
  text += FileLine(attributes);
  text += FileLine({"points", n(s.points)});
  text += FileLine({"statistic", n(s.statistic)});
  text += FileLine({"money", n(s.money)});
  for (const StartSkill& skill : s.skills) text += FileLine({"skill", n(skill.id), n(skill.value)});
  // Written in the vector's order, which the reader keeps by appending; that order is the
  // backpack's.
  for (const std::string& item : s.kit) {
    if (!IsFieldText(item)) return std::nullopt;
    text += FileLine({"item", item});
  }
  return text;
}

// Reads into a local world and moves it out at the end, so `world` is unchanged after a failure.
// The || chain stops at the first text that fails, and the later ones are not looked at.
bool ParseWorld(const std::string& items, const std::string& skills, const std::string& start,
                World& world, std::string* error) {
  Errors errors(error);
  World read;
  if (!ParseItems(items, read.items, errors) || !ParseSkills(skills, read.skills, errors) ||
      !ParseStart(start, read.start, errors))
    return false;
  // References across files can be checked only now that each file has been read by itself. These
  // messages name the file but no line, because the line numbers are gone by then.
  for (const StartSkill& skill : read.start.skills)
    if (!read.FindSkill(skill.id))
      return errors.In(kStartFile,
                       "skill " + std::to_string(skill.id) + " is not in " + kSkillsFile);
  // FindItem ignores case, so the kit may spell a name differently from the item list. The kit
  // keeps its own spelling, and later lookups should go through FindItem as well.
  for (const std::string& name : read.start.kit)
    if (!read.FindItem(name))
      return errors.In(kStartFile, "item " + name + " is not in " + kItemsFile);
  world = std::move(read);
  return true;
}

bool ReadServerTexts(const std::vector<const char*>& files, std::vector<std::string>& texts,
                     std::string* error, bool missingIsEmpty) {
  texts.clear();
  for (const char* file : files) {
    // The entry is added before the file is looked for, so a missing file still takes its place as
    // an empty text. Callers rely on texts[i] belonging to files[i].
    std::string& text = texts.emplace_back();
    // Only absence is forgiven: a file that is there but can't be read still fails below.
    if (missingIsEmpty && !platform::GameFileExists(file)) continue;
    const std::optional<std::vector<uint8_t>> bytes = platform::ReadGameFile(file);
    if (!bytes) {
      if (error) *error = std::string("cannot read ") + file;
      return false;
    }
    text.assign(bytes->begin(), bytes->end());
  }
  return true;
}

bool WriteServerTexts(
    const std::vector<std::pair<const char*, std::optional<std::string>>>& files) {
  // A pass of its own before the folder is made, so a record that can't be written leaves the
  // files on disk as they were.
  for (const auto& [file, text] : files)
    if (!text) return false;
  if (!platform::CreateGameFolder("Server")) return false;
  for (const auto& [file, text] : files)
    if (!platform::WriteGameFile(file, *text)) return false;
  return true;
}

bool WriteWorld(const World& world) {
  return WriteServerTexts({{kItemsFile, FormatItems(world.items)},
                           {kSkillsFile, FormatSkills(world.skills)},
                           {kStartFile, FormatStart(world.start)}});
}

std::optional<World> ReadWorld(std::string* error) {
  std::vector<std::string> texts;
  World world;
  // The indexes below follow the order of this list, so a file added in the middle shifts them.
  // `missingIsEmpty` stays false, so all three files must be there.
  if (!ReadServerTexts({kItemsFile, kSkillsFile, kStartFile}, texts, error) ||
      !ParseWorld(texts[0], texts[1], texts[2], world, error))
    return std::nullopt;
  return world;
}

// Any 16-bit tile id can be written, so this does not return nullopt; the optional matches what
// WriteServerTexts takes.
std::optional<std::string> FormatBlocking(const std::vector<uint16_t>& tiles) {
  std::string text = "# the tile ids a walker cannot cross\r\n";
  for (uint16_t tile : tiles) text += FileLine({std::to_string(tile)});
  return text;
}

std::optional<std::string> FormatHazards(const std::vector<Hazard>& hazards) {
  std::string text = "# tile id, hit points a step onto it costs\r\n";
  for (const Hazard& h : hazards) {
    if (h.damage == 0) return std::nullopt;
    text += FileLine({std::to_string(h.tile), std::to_string(h.damage)});
  }
  return text;
}

std::optional<std::string> FormatPortals(const std::vector<Portal>& portals) {
  std::string text = "# the portal's world, x, y; where it leads: world, x, y\r\n";
  for (const Portal& p : portals) {
    if (!IsPlace(p.at) || !IsPlace(p.to)) return std::nullopt;
    std::vector<std::string> f = PlaceFields(p.at);
    // The loop keeps the temporary vector alive until it ends, so its strings can be moved out.
    // World, x and y of the target thus become fields 3 to 5.
    for (std::string& field : PlaceFields(p.to)) f.push_back(std::move(field));
    text += FileLine(f);
  }
  return text;
}

std::optional<std::string> FormatSpawns(const std::vector<Spawn>& spawns) {
  std::string text = "# creature type, home world, x, y, the radius it wanders in\r\n";
  for (const Spawn& s : spawns) {
    if (s.type == 0 || !IsPlace(s.home) || s.radius > kMaxSpawnRadius) return std::nullopt;
    std::vector<std::string> f = {std::to_string(s.type)};
    for (std::string& field : PlaceFields(s.home)) f.push_back(std::move(field));
    f.push_back(std::to_string(s.radius));
    text += FileLine(f);
  }
  return text;
}

std::optional<std::string> FormatObjects(const std::vector<StandingObject>& objects) {
  std::string text = "# object id, world, x, y, object type, class request\r\n";
  std::set<uint32_t> ids;
  for (const StandingObject& o : objects) {
    // The id goes into the set as the last part of the condition, so a repeated id is refused here
    // just as ParseObjects refuses it.
    if (o.id == 0 || o.type == 0 || !IsPlace(o.at) || !ids.insert(o.id).second) return std::nullopt;
    std::vector<std::string> f = {std::to_string(o.id)};
    for (std::string& field : PlaceFields(o.at)) f.push_back(std::move(field));
    f.push_back(std::to_string(o.type));
    f.push_back(std::to_string(o.classRequest));
    text += FileLine(f);
  }
  return text;
}

// Like ParseWorld, it fills a local and moves it out only on success. The five texts are checked
// each by itself, with no references between them.
bool ParseGround(const std::string& blocking, const std::string& hazards,
                 const std::string& portals, const std::string& spawns, const std::string& objects,
                 Ground& ground, std::string* error) {
  Errors errors(error);
  Ground read;
  if (!ParseBlocking(blocking, read.blocking, errors) ||
      !ParseHazards(hazards, read.hazards, errors) ||
      !ParsePortals(portals, read.portals, errors) || !ParseSpawns(spawns, read.spawns, errors) ||
      !ParseObjects(objects, read.objects, errors))
    return false;
  ground = std::move(read);
  return true;
}

bool WriteGround(const Ground& ground) {
  return WriteServerTexts({{kBlockingFile, FormatBlocking(ground.blocking)},
                           {kHazardsFile, FormatHazards(ground.hazards)},
                           {kPortalsFile, FormatPortals(ground.portals)},
                           {kSpawnsFile, FormatSpawns(ground.spawns)},
                           {kObjectsFile, FormatObjects(ground.objects)}});
}

std::optional<Ground> ReadGround(std::string* error) {
  std::vector<std::string> texts;
  Ground ground;
  // The order here has to match the parameters of ParseGround. All five texts are plain strings,
  // so the compiler would not notice two of them swapped.
  if (!ReadServerTexts({kBlockingFile, kHazardsFile, kPortalsFile, kSpawnsFile, kObjectsFile},
                       texts, error) ||
      !ParseGround(texts[0], texts[1], texts[2], texts[3], texts[4], ground, error))
    return std::nullopt;
  return ground;
}

}  // namespace server_world
