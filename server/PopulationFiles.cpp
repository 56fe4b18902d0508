/*
 * Turns the text files of creatures, talking characters and spells into one Population and back.
 * Creature and character lines are split at tabs; spell lines are split at blanks and start with a
 * word that tells their kind. Each parser stops at the first line that fails and reports its file
 * and number, and the result is handed over only when all three texts were read. Creature drops
 * are checked against the items of the World, which therefore has to be loaded first. The
 * formatters refuse records whose fields would break the layout.
 */
#include "server/PopulationFiles.h"

#include <set>
#include <string_view>

#include "platform/AsciiCase.h"
#include "server/TabbedText.h"

namespace server_world {

namespace {

using tabbed_text::Errors;
using tabbed_text::Fields;
using tabbed_text::FileLine;
using tabbed_text::Line;
using tabbed_text::Number;
using tabbed_text::RecordLines;

constexpr const char* kLineEnd = "\r\n";
constexpr char kBlank = ' ';

// A field of a tab-split file; or the last one of a blank-split line, which
// may hold blanks but not start or end with one.
bool IsTextField(std::string_view text) {
  return tabbed_text::IsField(text);
}
// The field test has to come first: it turns away an empty text, on which front() and back() are
// undefined.
bool IsLastWord(std::string_view text) {
  return IsTextField(text) && text.front() != kBlank && text.back() != kBlank;
}

// The first `n` words of a blank-split line, then what is left of it as
// the last; fewer than n + 1 fields when the line has fewer.
std::vector<std::string_view> Words(std::string_view line, size_t n) {
  std::vector<std::string_view> out;
  // With n = 2, "a b c d" gives "a", "b" and "c d". Each single blank ends a word, so two blanks
  // in a row leave an empty word between them, which no number field accepts.
  while (out.size() < n) {
    const size_t blank = line.find(kBlank);
    if (blank == std::string_view::npos) break;
    out.push_back(line.substr(0, blank));
    line.remove_prefix(blank + 1);
  }
  // The rest is added even when it is empty, so the result has at least one element and a caller
  // may read the first without a check.
  out.push_back(line);
  return out;
}

bool ParseCreatures(const std::string& text, const World& world,
                    std::vector<CreatureKind>& creatures, Errors& errors) {
  std::set<uint16_t> types;
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = Fields(line.text);
    CreatureKind c;
    // The flag is read as a number limited to 0 and 1 and turned into a bool afterwards, so a 2
    // fails the record instead of counting as true.
    uint8_t shoots = 0;
    // The field count is tested first because the later tests index up to f[6]. A type or hit
    // points of 0 fail as well, which matches what FormatCreatures refuses to write.
    if (f.size() != 7 || !Number(f[0], c.type, 1) || !Number(f[1], c.hitPoints, 1) ||
        !Number(f[2], c.blow) || !Number(f[3], c.experience) || !Number(f[4], shoots, 0, 1) ||
        !IsTextField(f[5]) || !IsTextField(f[6]))
      return errors.At(kCreaturesFile, line.number, "not a creature record");
    c.shoots = shoots != 0;
    // A lone "-" leaves the drop empty; any other text must name an item the world has, so a
    // misspelt drop is found at loading and not at the kill.
    if (f[5] != kNoDrop) {
      if (!world.FindItem(f[5]))
        return errors.At(kCreaturesFile, line.number,
                         "the drop " + std::string(f[5]) + " is not in " + kItemsFile);
      c.drop = std::string(f[5]);
    }
    c.name = std::string(f[6]);
    // FindCreature returns the first match, so a second record of the same type could never be
    // reached; it is an error instead.
    if (!types.insert(c.type).second)
      return errors.At(kCreaturesFile, line.number, "the creature type is there already");
    creatures.push_back(std::move(c));
  }
  return true;
}

bool ParseNpcs(const std::string& text, std::vector<Npc>& npcs, Errors& errors) {
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = Fields(line.text);
    Npc npc;
    // The place takes fields 1 to 3, which puts the light at 4 and the name at 5. Asking for seven
    // fields makes sure of at least one sentence, at index 6.
    bool ok = f.size() >= 7 && Number(f[0], npc.type, 1) && ParsePlace(f, 1, npc.place) &&
              Number(f[4], npc.light) && IsTextField(f[5]);
    for (size_t s = 6; ok && s < f.size(); ++s) ok = IsTextField(f[s]);
    if (!ok) return errors.At(kNpcsFile, line.number, "not a character record");
    npc.name = std::string(f[5]);
    npc.sentences.assign(f.begin() + 6, f.end());
    npcs.push_back(std::move(npc));
  }
  return true;
}

bool ParseSpells(const std::string& text, SpellBook& book, Errors& errors) {
  std::set<uint16_t> ids;
  bool mana = false;
  for (const Line& line : RecordLines(text)) {
    // Seven words and a rest are just enough for a spell line; the rest is its name, blanks
    // included. The shorter mana line comes out as three fields, and the sizes tested below tell a
    // complete line from a cut one.
    const std::vector<std::string_view> w = Words(line.text, 7);
    bool ok = false;
    if (w[0] == "mana" && w.size() == 3) {
      // A second mana line fails through `!mana`. A text without one leaves both values at 0.
      ok = !mana && Number(w[1], book.mana) && Number(w[2], book.maxMana);
      mana = true;
    } else if (w[0] == "spell" && w.size() == 8) {
      SpellKind s;
      ok = Number(w[1], s.spellId, 1) && Number(w[2], s.targetType) && Number(w[3], s.mana) &&
           Number(w[4], s.range) && Number(w[5], s.effect) && Number(w[6], s.damage) &&
           IsLastWord(w[7]);
      // The id is entered only once the whole line has been read, since a failed line may have
      // left it unset.
      if (ok && !ids.insert(s.spellId).second)
        return errors.At(kSpellsFile, line.number, "the spell is there already");
      s.name = std::string(w[7]);
      if (ok) book.spells.push_back(std::move(s));
    }
    if (!ok) return errors.At(kSpellsFile, line.number, "not a mana or spell record");
  }
  return true;
}

}  // namespace

// The pointer leads into this object's own vector, so it holds only while the population lives and
// its creatures are not changed. A type that is not there gives null.
const CreatureKind* Population::FindCreature(uint16_t type) const {
  for (const CreatureKind& c : creatures)
    if (c.type == type) return &c;
  return nullptr;
}

const SpellKind* Population::FindSpell(uint16_t spellId) const {
  for (const SpellKind& s : spells.spells)
    if (s.spellId == spellId) return &s;
  return nullptr;
}

std::optional<std::string> FormatCreatures(const std::vector<CreatureKind>& creatures) {
  std::string text =
      "# type, hit points, blow, experience to its killer, shoots (1) or not (0), the item "
      "it leaves (- none), name\r\n";
  for (const CreatureKind& c : creatures) {
    // An empty drop goes out as "-", which ParseCreatures turns back into an empty one; an empty
    // field would not pass as text.
    const std::string drop = c.drop.empty() ? kNoDrop : c.drop;
    if (c.type == 0 || c.hitPoints == 0 || !IsTextField(drop) || !IsTextField(c.name))
      return std::nullopt;
    text += FileLine({std::to_string(c.type), std::to_string(c.hitPoints), std::to_string(c.blow),
                      std::to_string(c.experience), c.shoots ? "1" : "0", drop, c.name});
  }
  return text;
}

std::optional<std::string> FormatNpcs(const std::vector<Npc>& npcs) {
  std::string text =
      "# type, world, x, y, the light it carries after dusk, name, then what it says\r\n";
  for (const Npc& npc : npcs) {
    if (npc.type == 0 || !IsPlace(npc.place) || !IsTextField(npc.name) || npc.sentences.empty())
      return std::nullopt;
    std::vector<std::string> f = {std::to_string(npc.type)};
    for (std::string& field : PlaceFields(npc.place)) f.push_back(std::move(field));
    f.push_back(std::to_string(npc.light));
    f.push_back(npc.name);
    for (const std::string& sentence : npc.sentences) {
      if (!IsTextField(sentence)) return std::nullopt;
      f.push_back(sentence);
    }
    text += FileLine(f);
  }
  return text;
}

std::optional<std::string> FormatSpells(const SpellBook& book) {
  // to_string makes even the one-byte target type a decimal number, where appending it directly
  // would add a single character.
  auto n = [](auto v) { return std::to_string(v); };
  std::string text =
      "# mana MANA MAXIMUM, then spell ID TYPE MANA RANGE EFFECT DAMAGE NAME\r\n"
      "mana " +
      n(book.mana) + " " + n(book.maxMana) + kLineEnd;
  for (const SpellKind& s : book.spells) {
    if (s.spellId == 0 || !IsLastWord(s.name)) return std::nullopt;
    text += "spell " + n(s.spellId) + " " + n(s.targetType) + " " + n(s.mana) + " " + n(s.range) +
            " " + n(s.effect) + " " + n(s.damage) + " " + s.name + kLineEnd;
  }
  return text;
}

bool ParsePopulation(const std::string& creatures, const std::string& npcs,
                     const std::string& spells, const World& world, Population& population,
                     std::string* error) {
  Errors errors(error);
  // Everything is read into a local first, so a failure in the last file leaves the caller's
  // population as it was.
  Population read;
  if (!ParseCreatures(creatures, world, read.creatures, errors) ||
      !ParseNpcs(npcs, read.npcs, errors) || !ParseSpells(spells, read.spells, errors))
    return false;
  population = std::move(read);
  return true;
}

bool WritePopulation(const Population& population) {
  return WriteServerTexts({{kCreaturesFile, FormatCreatures(population.creatures)},
                           {kNpcsFile, FormatNpcs(population.npcs)}});
}

std::optional<Population> ReadPopulation(const World& world, std::string* error) {
  std::vector<std::string> texts;
  Population population;
  // The order of the names here fixes which text each index below stands for.
  if (!ReadServerTexts({kCreaturesFile, kNpcsFile, kSpellsFile}, texts, error, true) ||
      !ParsePopulation(texts[0], texts[1], texts[2], world, population, error))
    return std::nullopt;
  return population;
}

}  // namespace server_world
