#include "server/ServerWorldFiles.h"

#include <set>

#include "platform/AsciiCase.h"
#include "platform/files/GameFiles.h"
#include "server/TabbedText.h"

namespace server_world {

namespace {

using tabbed_text::Fields;
using tabbed_text::Line;
using tabbed_text::Number;
using tabbed_text::RecordLines;

constexpr const char* kLineEnd = "\r\n";

bool IsFieldText(std::string_view text) {
  return tabbed_text::IsField(text);
}

std::string Join(const std::vector<std::string>& fields) {
  return tabbed_text::Join(fields, kLineEnd);
}

class Errors {
 public:
  explicit Errors(std::string* error) : error_(error) {}
  bool At(const char* file, int line, const std::string& why) {
    if (error_) *error_ = std::string(file) + " line " + std::to_string(line) + ": " + why;
    return false;
  }
  bool In(const char* file, const std::string& why) {
    if (error_) *error_ = std::string(file) + ": " + why;
    return false;
  }

 private:
  std::string* error_;
};

bool ParseItems(const std::string& text, std::vector<ItemKind>& items, Errors& errors) {
  std::set<std::string> names;
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = Fields(line.text);
    ItemKind item;
    bool ok = f.size() == 13 && Number(f[0], item.appearance, 1, kLastAppearance) &&
              IsFieldText(f[1]) && Number(f[2], item.position, -1, 15) &&
              (item.position == kNotWorn || IsWornPosition(item.position));
    for (size_t b = 0; ok && b < item.bonuses.size(); ++b) ok = Number(f[3 + b], item.bonuses[b]);
    ok = ok && Number(f[10], item.price) && Number(f[11], item.use, kNoUse, kGivesMana) &&
         Number(f[12], item.amount);
    if (!ok) return errors.At(kItemsFile, line.number, "not an item record");
    item.name = std::string(f[1]);
    if (!names.insert(platform::AsciiLowered(item.name)).second)
      return errors.At(kItemsFile, line.number, "the item " + item.name + " is there already");
    items.push_back(std::move(item));
  }
  return true;
}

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

bool ParseStart(const std::string& text, Start& start, Errors& errors) {
  std::set<std::string> seen;
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = Fields(line.text);
    const std::string key(f[0]);
    const size_t n = f.size() - 1;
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
      ok = n == 1 && IsFieldText(f[1]);
      if (ok) start.kit.emplace_back(f[1]);
    }
    const bool repeatable = key == "skill" || key == "item";
    if (!ok) return errors.At(kStartFile, line.number, "not a start record");
    if (!repeatable && !seen.insert(key).second)
      return errors.At(kStartFile, line.number, key + " is there already");
  }
  if (seen.count("place") == 0) return errors.In(kStartFile, "no place");
  return true;
}

}  // namespace

bool IsWornPosition(int position) {
  return position >= 0 && position <= 15 && position != 5 && position != 10 && position != 13;
}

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

std::optional<std::string> FormatItems(const std::vector<ItemKind>& items) {
  std::string text =
      "# appearance, name, position (-1: not worn), bonuses to attributes 1 to 7, price, "
      "use (0 none, 1 heals, 2 mana), amount\r\n";
  for (const ItemKind& item : items) {
    if (!IsFieldText(item.name) || item.appearance < 1 || item.appearance > kLastAppearance ||
        (item.position != kNotWorn && !IsWornPosition(item.position)) || item.use > kGivesMana)
      return std::nullopt;
    std::vector<std::string> f = {std::to_string(item.appearance), item.name,
                                  std::to_string(item.position)};
    for (int16_t bonus : item.bonuses) f.push_back(std::to_string(bonus));
    f.push_back(std::to_string(item.price));
    f.push_back(std::to_string(item.use));
    f.push_back(std::to_string(item.amount));
    text += Join(f);
  }
  return text;
}

std::optional<std::string> FormatSkills(const std::vector<SkillKind>& skills) {
  std::string text = "# id, use kind (0 passive, 1 at once, 2 on a tile, 3 on a unit), name\r\n";
  for (const SkillKind& skill : skills) {
    if (!IsFieldText(skill.name) || skill.useKind > 3) return std::nullopt;
    text += Join({std::to_string(skill.id), std::to_string(skill.useKind), skill.name});
  }
  return text;
}

std::optional<std::string> FormatStart(const Start& s) {
  if (s.world > 2 || s.x >= kWorldSize || s.y >= kWorldSize || s.level < 1) return std::nullopt;
  auto n = [](auto v) { return std::to_string(v); };
  std::string text = "# where and how a new character starts\r\n";
  text += Join({"place", n(s.world), n(s.x), n(s.y)});
  text += Join({"figure", n(s.figure)});
  text += Join({"hitpoints", n(s.hitPoints), n(s.maxHitPoints)});
  text += Join({"mana", n(s.mana), n(s.maxMana)});
  text += Join({"level", n(s.level)});
  text += Join({"experience", n(s.experience)});
  std::vector<std::string> attributes = {"attributes"};
  for (uint16_t a : s.attributes) attributes.push_back(n(a));
  text += Join(attributes);
  text += Join({"points", n(s.points)});
  text += Join({"statistic", n(s.statistic)});
  text += Join({"money", n(s.money)});
  for (const StartSkill& skill : s.skills) text += Join({"skill", n(skill.id), n(skill.value)});
  for (const std::string& item : s.kit) {
    if (!IsFieldText(item)) return std::nullopt;
    text += Join({"item", item});
  }
  return text;
}

bool ParseWorld(const std::string& items, const std::string& skills, const std::string& start,
                World& world, std::string* error) {
  Errors errors(error);
  World read;
  if (!ParseItems(items, read.items, errors) || !ParseSkills(skills, read.skills, errors) ||
      !ParseStart(start, read.start, errors))
    return false;
  for (const StartSkill& skill : read.start.skills)
    if (!read.FindSkill(skill.id))
      return errors.In(kStartFile,
                       "skill " + std::to_string(skill.id) + " is not in " + kSkillsFile);
  for (const std::string& name : read.start.kit)
    if (!read.FindItem(name))
      return errors.In(kStartFile, "item " + name + " is not in " + kItemsFile);
  world = std::move(read);
  return true;
}

bool WriteWorld(const World& world) {
  const std::optional<std::string> items = FormatItems(world.items);
  const std::optional<std::string> skills = FormatSkills(world.skills);
  const std::optional<std::string> start = FormatStart(world.start);
  return items && skills && start && platform::CreateGameFolder("Server") &&
         platform::WriteGameFile(kItemsFile, *items) &&
         platform::WriteGameFile(kSkillsFile, *skills) &&
         platform::WriteGameFile(kStartFile, *start);
}

std::optional<World> ReadWorld(std::string* error) {
  std::string texts[3];
  const char* files[3] = {kItemsFile, kSkillsFile, kStartFile};
  for (int i = 0; i < 3; ++i) {
    const std::optional<std::vector<uint8_t>> bytes = platform::ReadGameFile(files[i]);
    if (!bytes) {
      if (error) *error = std::string("cannot read ") + files[i];
      return std::nullopt;
    }
    texts[i].assign(bytes->begin(), bytes->end());
  }
  World world;
  if (!ParseWorld(texts[0], texts[1], texts[2], world, error)) return std::nullopt;
  return world;
}

}  // namespace server_world
