/*
 * Turns the four text files of merchants, trainers, chat channels and residents into one Society
 * and back. Shops and trainers are made of fact lines split at blanks, where a line belongs to the
 * figure opened before it; channels and residents are records split at tabs, one a line. The
 * parsers run in a fixed order because they share one set of figure ids and because residents
 * refer to channels. The first bad line ends the whole read. The formatters write the same layouts
 * and answer nullopt for a record whose fields break them.
 */
#include "server/ServerSocietyFiles.h"

#include <cstdio>
#include <set>
#include <string_view>

#include "platform/AsciiCase.h"
#include "platform/files/GameFiles.h"
#include "server/TabbedText.h"

namespace server_world {

namespace {

using tabbed_text::Errors;
using tabbed_text::Line;
using tabbed_text::Number;
using tabbed_text::RecordLines;

constexpr const char* kLineEnd = "\r\n";

// A fact line's words: split at single blanks into at most `count`, the
// last keeping the rest of the line (a name may hold blanks).
std::vector<std::string_view> Words(std::string_view line, size_t count) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // The loop stops one short of `count` to leave room for the rest of the line. With count 5,
  // "sells 7 100 0 Long sword" gives "sells", "7", "100", "0" and "Long sword"; a shorter line
  // gives fewer fields, but at least one, so callers may read the first at once.
  while (out.size() + 1 < count) {
    const size_t blank = line.find(' ', start);
    if (blank == std::string_view::npos) break;
    out.push_back(line.substr(start, blank - start));
    start = blank + 1;
  }
  out.push_back(line.substr(start));
  return out;
}

// Writes two characters of prefix and eight digits, zeros in front included: 31 becomes
// "0x0000001F". This is the exact width HexId asks for, and with its closing null it fits the
// buffer.
std::string Hex(uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(id));
  return text;
}

// Takes just the ten characters Hex writes, though digits may be in either case. Eight digits fill
// 32 bits exactly, so the shifts can't lose a leading digit.
bool HexId(std::string_view field, uint32_t& id) {
  if (field.size() != 10 || field.substr(0, 2) != "0x") return false;
  uint32_t value = 0;
  for (char c : field.substr(2)) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
    if (digit < 0) return false;
    // Each digit moves the earlier ones up by four bits: "1F" at the end gives 1, then 1 * 16 + 15
    // = 31.
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  id = value;
  // An id of 0 counts as a failure, so no figure can carry it; the formatters refuse it too.
  return value != 0;
}

bool IsName(std::string_view text) {
  return tabbed_text::IsField(text);
}

// A field that may be left empty (a channel's password, a page's echo); a
// lone carriage return in it would make a password no one can type.
bool IsNameOrEmpty(std::string_view text) {
  return text.empty() || IsName(text);
}

// An offset from the start, in either direction, no further than kFigureReach; Reachable holds the
// writers to the same bounds.
bool Reach(std::string_view field, int16_t& offset) {
  return Number(field, offset, -kFigureReach, kFigureReach);
}

bool Reachable(int16_t dx, int16_t dy) {
  return dx >= -kFigureReach && dx <= kFigureReach && dy >= -kFigureReach && dy <= kFigureReach;
}

// Joins the fields with single blanks, none before the first, and ends the line: "buys" and "50"
// give "buys 50" and a line end. Only the last field may hold blanks, since Words splits at each
// blank before it.
template <class... Fields>
std::string FactLine(const Fields&... fields) {
  std::string line;
  ((line += (line.empty() ? "" : " ") + std::string(fields)), ...);
  return line + kLineEnd;
}

// Widening to 64 bits lets one helper serve the signed offsets and the unsigned numbers alike.
std::string N(int64_t v) {
  return std::to_string(v);
}

// The figure ids the files name, each once.
using FigureIds = std::set<uint32_t>;

// A "merchant" line opens a shop, and the "sells" and "buys" lines after it go to the shop opened
// last. That is why either one fails when no merchant has come yet. Ids are entered into the
// caller's set, where the trainers and residents parsed later will find them.
bool ParseShops(const std::string& text, const World& world, std::vector<Shop>& shops,
                FigureIds& ids, Errors& errors) {
  for (const Line& line : RecordLines(text)) {
    const std::string_view key = Words(line.text, 2)[0];
    bool ok = false;
    if (key == "merchant") {
      const auto f = Words(line.text, 4);
      Shop shop;
      ok = f.size() == 4 && HexId(f[1], shop.merchantId) && Reach(f[2], shop.dx) &&
           Reach(f[3], shop.dy);
      // The id is entered only when the whole line is good; a repeated one is an error because an
      // id has to point to one figure.
      if (ok && !ids.insert(shop.merchantId).second)
        return errors.At(kShopsFile, line.number,
                         "the figure " + Hex(shop.merchantId) + " is there already");
      if (ok) shops.push_back(std::move(shop));
    } else if (key == "sells") {
      if (shops.empty()) return errors.At(kShopsFile, line.number, "no merchant before it");
      const auto f = Words(line.text, 5);
      ShopItem item;
      ok = f.size() == 5 && Number(f[1], item.itemId) && Number(f[2], item.price) &&
           Number(f[3], item.flag) && IsName(f[4]);
      if (ok) {
        item.name = std::string(f[4]);
        // An item is looked up by its name, so the name must be spelt as the items' file has it,
        // blanks included.
        if (!world.FindItem(item.name))
          return errors.At(kShopsFile, line.number,
                           "item " + item.name + " is not in " + kItemsFile);
        // Item ids have to differ within one merchant only; another merchant may sell the same id.
        for (const ShopItem& other : shops.back().sells)
          if (other.itemId == item.itemId)
            return errors.At(kShopsFile, line.number, "the item is there already");
        shops.back().sells.push_back(std::move(item));
      }
    } else if (key == "buys") {
      if (shops.empty()) return errors.At(kShopsFile, line.number, "no merchant before it");
      const auto f = Words(line.text, 2);
      // The number goes straight into the open shop, so a later "buys" line replaces an earlier
      // one, and a shop without one keeps its default.
      ok = f.size() == 2 && Number(f[1], shops.back().buyPercent, 0, 100);
    }
    if (!ok) return errors.At(kShopsFile, line.number, "not a shop fact");
  }
  return true;
}

// Works as ParseShops does, with "trainer" opening a figure for the "trains" and "teaches" lines
// that follow. The id set already holds the merchants, so a trainer can't take the id of one.
bool ParseTrainers(const std::string& text, const World& world, std::vector<Trainer>& trainers,
                   FigureIds& ids, Errors& errors) {
  for (const Line& line : RecordLines(text)) {
    const std::string_view key = Words(line.text, 2)[0];
    bool ok = false;
    if (key == "trainer") {
      const auto f = Words(line.text, 5);
      Trainer trainer;
      ok = f.size() == 5 && HexId(f[1], trainer.trainerId) && Reach(f[2], trainer.dx) &&
           Reach(f[3], trainer.dy) && Number(f[4], trainer.points);
      if (ok && !ids.insert(trainer.trainerId).second)
        return errors.At(kTrainersFile, line.number,
                         "the figure " + Hex(trainer.trainerId) + " is there already");
      if (ok) trainers.push_back(std::move(trainer));
    } else if (key == "trains") {
      if (trainers.empty()) return errors.At(kTrainersFile, line.number, "no trainer before it");
      const auto f = Words(line.text, 3);
      // Both numbers are written into the open trainer at once; a second "trains" line overrides
      // the first.
      ok = f.size() == 3 && Number(f[1], trainers.back().aboveValue) &&
           Number(f[2], trainers.back().costPerPoint);
    } else if (key == "teaches") {
      if (trainers.empty()) return errors.At(kTrainersFile, line.number, "no trainer before it");
      const auto f = Words(line.text, 5);
      Lesson lesson;
      ok = f.size() == 5 && Number(f[1], lesson.skillId) && Number(f[2], lesson.cost) &&
           Number(f[3], lesson.flag) && IsName(f[4]);
      if (ok) {
        // A lesson is tied to the world by its skill's number, not by its name as a shop's item
        // is; the name is only text here.
        if (!world.FindSkill(lesson.skillId))
          return errors.At(kTrainersFile, line.number,
                           "skill " + std::to_string(lesson.skillId) + " is not in " + kSkillsFile);
        lesson.name = std::string(f[4]);
        trainers.back().teaches.push_back(std::move(lesson));
      }
    }
    // An unknown first word ends here as well, because `ok` is set only by the words known above.
    if (!ok) return errors.At(kTrainersFile, line.number, "not a trainer fact");
  }
  return true;
}

bool ParseChannels(const std::string& text, std::vector<Channel>& channels, Errors& errors) {
  std::set<std::string> names;
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = tabbed_text::Fields(line.text);
    // The password may be empty, but its field must be there: a channel without one still has the
    // tab after its name.
    if (f.size() != 2 || !IsName(f[0]) || !IsNameOrEmpty(f[1]))
      return errors.At(kChannelsFile, line.number, "not a channel record");
    // Names are compared in lower case, so "Trade" and "trade" are one channel and the second is
    // refused. The channel keeps the spelling of its line.
    if (!names.insert(platform::AsciiLowered(f[0])).second)
      return errors.At(kChannelsFile, line.number, "the channel is there already");
    channels.push_back({std::string(f[0]), std::string(f[1])});
  }
  return true;
}

// `channels` must be complete before this runs, for each channel a resident names is looked up in
// it. Five fields are fixed and any after them are channel names, so a resident with exactly five
// is in no channel.
bool ParseResidents(const std::string& text, const std::vector<Channel>& channels,
                    std::vector<Resident>& residents, FigureIds& ids, Errors& errors) {
  for (const Line& line : RecordLines(text)) {
    const std::vector<std::string_view> f = tabbed_text::Fields(line.text);
    Resident r;
    if (f.size() < 5 || !HexId(f[0], r.id) || !IsName(f[1]) || !Reach(f[2], r.dx) ||
        !Reach(f[3], r.dy) || !IsNameOrEmpty(f[4]))
      return errors.At(kResidentsFile, line.number, "not a resident record");
    if (!ids.insert(r.id).second)
      return errors.At(kResidentsFile, line.number,
                       "the figure " + Hex(r.id) + " is there already");
    r.name = std::string(f[1]);
    r.pageEcho = std::string(f[4]);
    for (size_t c = 5; c < f.size(); ++c) {
      bool known = false;
      // Case is ignored as it is among the channels themselves; the resident keeps the name as its
      // own line spells it.
      for (const Channel& channel : channels)
        known = known || platform::EqualsIgnoringAsciiCase(channel.name, f[c]);
      if (!known)
        return errors.At(kResidentsFile, line.number,
                         "channel " + std::string(f[c]) + " is not in " + kChannelsFile);
      r.channels.emplace_back(f[c]);
    }
    residents.push_back(std::move(r));
  }
  return true;
}

// A file that does not exist reads as an empty text and so holds no records; one that exists but
// can't be read gives nullopt, so that a failed read is not taken for an empty society.
std::optional<std::string> ReadText(const char* file) {
  if (!platform::GameFileExists(file)) return std::string();
  const std::optional<std::vector<uint8_t>> bytes = platform::ReadGameFile(file);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace

std::optional<std::string> FormatShops(const std::vector<Shop>& shops) {
  std::string file = "# merchant ID DX DY, then what he sells and buys\r\n";
  for (const Shop& shop : shops) {
    if (shop.merchantId == 0 || !Reachable(shop.dx, shop.dy) || shop.buyPercent > 100)
      return std::nullopt;
    // The merchant's line has to come first, since the parser adds what follows to the merchant
    // opened last.
    file += FactLine("merchant", Hex(shop.merchantId), N(shop.dx), N(shop.dy));
    for (const ShopItem& item : shop.sells) {
      if (!IsName(item.name)) return std::nullopt;
      file += FactLine("sells", N(item.itemId), N(item.price), N(item.flag), item.name);
    }
    // Written even for 0 percent, so what is read back does not rest on the field's default.
    file += FactLine("buys", N(shop.buyPercent));
  }
  return file;
}

std::optional<std::string> FormatTrainers(const std::vector<Trainer>& trainers) {
  std::string file = "# trainer ID DX DY POINTS, then how he trains and what he teaches\r\n";
  for (const Trainer& t : trainers) {
    if (t.trainerId == 0 || !Reachable(t.dx, t.dy)) return std::nullopt;
    file += FactLine("trainer", Hex(t.trainerId), N(t.dx), N(t.dy), N(t.points));
    // Both training numbers are written for every trainer, zeros included.
    file += FactLine("trains", N(t.aboveValue), N(t.costPerPoint));
    for (const Lesson& l : t.teaches) {
      if (!IsName(l.name)) return std::nullopt;
      file += FactLine("teaches", N(l.skillId), N(l.cost), N(l.flag), l.name);
    }
  }
  return file;
}

// An empty list gives an empty text, which is a valid file without channels; nullopt is kept for a
// name or password that would break the layout.
std::optional<std::string> FormatChannels(const std::vector<Channel>& channels) {
  std::string text;
  for (const Channel& c : channels) {
    if (!IsName(c.name) || !IsNameOrEmpty(c.password)) return std::nullopt;
    text += tabbed_text::Join({c.name, c.password}, kLineEnd);
  }
  return text;
}

// The fixed fields go first and the channels last, because their number varies from one resident
// to the next.
std::optional<std::string> FormatResidents(const std::vector<Resident>& residents) {
  std::string text;
  for (const Resident& r : residents) {
    if (r.id == 0 || !IsName(r.name) || !Reachable(r.dx, r.dy) || !IsNameOrEmpty(r.pageEcho))
      return std::nullopt;
    std::vector<std::string> fields = {Hex(r.id), r.name, N(r.dx), N(r.dy), r.pageEcho};
    for (const std::string& channel : r.channels) {
      if (!IsName(channel)) return std::nullopt;
      fields.push_back(channel);
    }
    text += tabbed_text::Join(fields, kLineEnd);
  }
  return text;
}

bool ParseSociety(const std::string& shops, const std::string& trainers,
                  const std::string& channels, const std::string& residents, const World& world,
                  Society& society, std::string* error) {
  Errors errors(error);
  // One set serves three of the parsers, so an id is unique across merchants, trainers and
  // residents.
  FigureIds ids;
  Society read;
  // Channels are read before residents, who are checked against them. The chain stops at the first
  // parser that fails, and as `read` is local, `society` then keeps its old content.
  if (!ParseShops(shops, world, read.shops, ids, errors) ||
      !ParseTrainers(trainers, world, read.trainers, ids, errors) ||
      !ParseChannels(channels, read.channels, errors) ||
      !ParseResidents(residents, read.channels, read.residents, ids, errors))
    return false;
  society = std::move(read);
  return true;
}

// The files in the order ParseSociety takes their texts.
constexpr const char* kSocietyFiles[] = {kShopsFile, kTrainersFile, kChannelsFile, kResidentsFile};
constexpr size_t kFiles = std::size(kSocietyFiles);

bool WriteSociety(const Society& society) {
  // The texts stand in the order of kSocietyFiles, as the loop below pairs names and texts by
  // index. All are made before the disk is touched, so a record that can't be written leaves the
  // existing files alone.
  const std::optional<std::string> texts[kFiles] = {
      FormatShops(society.shops), FormatTrainers(society.trainers),
      FormatChannels(society.channels), FormatResidents(society.residents)};
  for (const std::optional<std::string>& text : texts)
    if (!text) return false;
  if (!platform::CreateGameFolder("Server")) return false;
  for (size_t i = 0; i < kFiles; ++i)
    if (!platform::WriteGameFile(kSocietyFiles[i], *texts[i])) return false;
  return true;
}

std::optional<Society> ReadSociety(const World& world, std::string* error) {
  std::string texts[kFiles];
  for (size_t i = 0; i < kFiles; ++i) {
    std::optional<std::string> text = ReadText(kSocietyFiles[i]);
    // A line's error is reported by the parsers; a file that can't be read has no line, so it is
    // named here. `error` may be null.
    if (!text) {
      if (error) *error = std::string("cannot read ") + kSocietyFiles[i];
      return std::nullopt;
    }
    texts[i] = std::move(*text);
  }
  Society society;
  if (!ParseSociety(texts[0], texts[1], texts[2], texts[3], world, society, error))
    return std::nullopt;
  return society;
}

}  // namespace server_world
