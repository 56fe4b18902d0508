/*
 * Keeps character records in memory and turns them into tab-separated text and back. Load parses
 * into local variables line by line and hands them to the members once the whole text has passed;
 * Save builds the text under the lock and then writes it. The other methods work on the same
 * vector, found by name through a linear search, and take the same recursive mutex, so a callback
 * run by Change may call back into the store. Changes stay in memory until Save is called.
 */
#include "server/CharacterStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/AsciiCase.h"
#include "platform/files/AtomicFile.h"
#include "server/TabbedText.h"

namespace {

using tabbed_text::Fields;
using tabbed_text::IsField;
using tabbed_text::Join;
using tabbed_text::Number;

std::string N(uint64_t value) {
  return std::to_string(value);
}

// Reads id, appearance and name from position `at` to the end of the line: 1 for "carried" (4
// fields in all), 2 for "worn" (5), where the position comes first. The size is compared before
// any field is indexed. On failure `item` may be half filled, so callers drop it.
bool ReadItem(const std::vector<std::string_view>& f, size_t at, CarriedItem& item) {
  if (f.size() != at + 3 || !Number(f[at], item.id, 1) || !Number(f[at + 1], item.appearance) ||
      !IsField(f[at + 2]))
    return false;
  item.name = std::string(f[at + 2]);
  return true;
}

// One line of the file into the characters read so far.
bool ReadLine(const std::vector<std::string_view>& f, std::vector<CharacterRecord>& characters,
              uint32_t& nextPlayer, uint32_t& nextItem, const char*& why) {
  // The file has no end mark for a character: a "character" line appends a record, and the facts
  // after it go to the last record appended. Facts that are left out keep the defaults of
  // CharacterRecord.
  const std::string_view key = f[0];
  const size_t n = f.size() - 1;
  // The ids belong to the store and not to a character, so this line is handled before the check
  // that one exists.
  if (key == "next") return n == 2 && Number(f[1], nextPlayer) && Number(f[2], nextItem);
  if (key == "character") {
    CharacterRecord c;
    if (n != 4 || !IsField(f[1]) || !CharacterStore::IsValidName(f[2]) || !Number(f[3], c.id, 1) ||
        !Number(f[4], c.figure))
      return false;
    c.account = std::string(f[1]);
    c.name = std::string(f[2]);
    characters.push_back(std::move(c));
    return true;
  }
  if (characters.empty()) {
    why = "a value before any character";
    return false;
  }
  CharacterRecord& c = characters.back();
  if (key == "place")
    return n == 3 && Number(f[1], c.world, 0, 2) && Number(f[2], c.x) && Number(f[3], c.y);
  if (key == "values")
    return n == 9 && Number(f[1], c.hitPoints) && Number(f[2], c.maxHitPoints) &&
           Number(f[3], c.mana) && Number(f[4], c.maxMana) && Number(f[5], c.level, 1) &&
           Number(f[6], c.experience) && Number(f[7], c.points) && Number(f[8], c.statistic) &&
           Number(f[9], c.money);
  if (key == "attributes") {
    if (n != c.attributes.size()) return false;
    for (size_t a = 0; a < c.attributes.size(); ++a)
      if (!Number(f[1 + a], c.attributes[a])) return false;
    return true;
  }
  if (key == "skill") {
    SkillValue skill;
    if (n != 2 || !Number(f[1], skill.id) || !Number(f[2], skill.value)) return false;
    c.skills.push_back(skill);
    return true;
  }
  if (key == "carried") {
    CarriedItem item;
    if (!ReadItem(f, 1, item)) return false;
    c.backpack.push_back(std::move(item));
    return true;
  }
  if (key == "worn") {
    // A second line for a position already filled is refused, so one item cannot silently replace
    // another. With 16 positions the highest is 15.
    uint8_t position = 0;
    CarriedItem item;
    if (!Number(f[1], position, 0, CharacterRecord::kWornPositions - 1) || !ReadItem(f, 2, item) ||
        c.worn[position])
      return false;
    c.worn[position] = std::move(item);
    return true;
  }
  return false;
}

// `fields` comes in holding the key, and for "worn" the position too; the three item fields go
// after it in the order ReadItem expects.
void WriteItem(std::string& text, std::vector<std::string> fields, const CarriedItem& item) {
  fields.push_back(N(item.id));
  fields.push_back(N(item.appearance));
  fields.push_back(item.name);
  text += Join(fields);
}

}  // namespace

// The product is taken in 64 bits and capped at the 32-bit maximum instead of wrapping. Level 6554
// still gives 100 * 6553 * 6553 = 4294180900; from level 6555 on the result is 4294967295. Level 0
// counts as level 1 and gives 0.
uint32_t ExperienceOfLevel(uint16_t level) {
  const uint64_t steps = level > 0 ? level - 1u : 0u;
  return static_cast<uint32_t>(
      std::min<uint64_t>(100 * steps * steps, std::numeric_limits<uint32_t>::max()));
}

CharacterStore::CharacterStore(std::string path) : path_(std::move(path)) {}

// The range leaves out tab and line breaks, so a valid name cannot split a field or a line of the
// file. Bytes above 0x7E fail whether char is signed or not.
bool CharacterStore::IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

bool CharacterStore::Load(std::string* error) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Emptied before anything can fail, so every refusal below leaves an empty store with the first
  // ids.
  characters_.clear();
  nextPlayerId_ = kFirstPlayerId;
  nextItemId_ = kFirstItemId;
  if (path_.empty()) return true;
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    std::error_code ec;
    // A failed open counts as an empty store when no file is found at the path; otherwise it is an
    // error.
    if (!std::filesystem::exists(path_, ec)) return true;
    if (error) *error = "cannot read " + path_;
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    if (error) *error = "cannot read " + path_;
    return false;
  }
  std::vector<CharacterRecord> read;
  uint32_t nextPlayer = kFirstPlayerId, nextItem = kFirstItemId;
  for (const tabbed_text::Line& line : tabbed_text::RecordLines(text)) {
    const char* why = "not a character record";
    const std::vector<std::string_view> f = Fields(line.text);
    bool ok = ReadLine(f, read, nextPlayer, nextItem, why);
    // Only a "character" line adds a name, so only then is the newest record compared with those
    // before it. With three read, the third is checked against the first two.
    if (ok && f[0] == "character")
      for (size_t i = 0; ok && i + 1 < read.size(); ++i)
        if (platform::EqualsIgnoringAsciiCase(read[i].name, read.back().name)) {
          why = "the name is there already";
          ok = false;
        }
    if (!ok) {
      if (error) *error = path_ + " line " + std::to_string(line.number) + ": " + why;
      return false;
    }
  }
  // The next ids never repeat one in use, whatever the file says.
  for (const CharacterRecord& c : read) {
    // A file whose "next" line says 1000001 but which holds a character with id 1000005 goes on
    // with 1000006.
    nextPlayer = std::max(nextPlayer, c.id + 1);
    for (const CarriedItem& item : c.backpack) nextItem = std::max(nextItem, item.id + 1);
    for (const auto& item : c.worn)
      if (item) nextItem = std::max(nextItem, item->id + 1);
  }
  characters_ = std::move(read);
  nextPlayerId_ = nextPlayer;
  nextItemId_ = nextItem;
  return true;
}

bool CharacterStore::Save(std::string* error) const {
  std::string text;
  {
    // The lock covers only the building of the text. It is released before the disk is touched, so
    // other callers do not wait for the write.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (path_.empty()) return true;
    text = Join({"next", N(nextPlayerId_), N(nextItemId_)});
    for (const CharacterRecord& c : characters_) {
      // This line must come before the character's other facts, since ReadLine gives them to the
      // latest character.
      text += Join({"character", c.account, c.name, N(c.id), N(c.figure)});
      text += Join({"place", N(c.world), N(c.x), N(c.y)});
      text += Join({"values", N(c.hitPoints), N(c.maxHitPoints), N(c.mana), N(c.maxMana),
                    N(c.level), N(c.experience), N(c.points), N(c.statistic), N(c.money)});
      std::vector<std::string> attributes = {"attributes"};
      for (uint16_t a : c.attributes) attributes.push_back(N(a));
      text += Join(attributes);
      for (const SkillValue& skill : c.skills) text += Join({"skill", N(skill.id), N(skill.value)});
      for (const CarriedItem& item : c.backpack) WriteItem(text, {"carried"}, item);
      // Empty positions are not written, and loading leaves them empty.
      for (size_t p = 0; p < c.worn.size(); ++p)
        if (c.worn[p]) WriteItem(text, {"worn", N(p)}, *c.worn[p]);
    }
  }
  if (platform::WriteFileAtomically(path_, text)) return true;
  if (error) *error = "cannot write " + path_;
  return false;
}

// The name, account and item names pass the same checks ReadLine makes, so a stored record can be
// read back. All checks come before the first id is drawn, so a refused record uses up none. The
// record is taken by value, and the ids are seen only in the stored copy.
bool CharacterStore::Add(CharacterRecord record, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (!IsValidName(record.name)) return fail("a character name is 1 to 20 printable characters");
  if (!IsField(record.account)) return fail("no account");
  for (const CarriedItem& item : record.backpack)
    if (!IsField(item.name)) return fail("an item without a name");
  for (const auto& item : record.worn)
    if (item && !IsField(item->name)) return fail("an item without a name");
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (FindLocked(record.name)) return fail("the name is taken");
  record.id = nextPlayerId_++;
  // Id 0 means none given yet; other ids are kept. NewItemId locks the mutex again, which works
  // because it is recursive. The backpack draws its ids first, then the worn items by position.
  for (CarriedItem& item : record.backpack)
    if (item.id == 0) item.id = NewItemId();
  for (auto& item : record.worn)
    if (item && item->id == 0) item->id = NewItemId();
  characters_.push_back(std::move(record));
  return true;
}

// Returns a copy, which later changes to the store do not reach. The const_cast only lets this
// share FindLocked; the record is not modified.
std::optional<CharacterRecord> CharacterStore::Find(std::string_view name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const CharacterRecord* c = const_cast<CharacterStore*>(this)->FindLocked(name);
  if (!c) return std::nullopt;
  return *c;
}

std::vector<CharacterRecord> CharacterStore::OfAccount(std::string_view account) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<CharacterRecord> out;
  for (const CharacterRecord& c : characters_)
    if (platform::EqualsIgnoringAsciiCase(c.account, account)) out.push_back(c);
  return out;
}

// The callback gets the stored record itself. It must not add or remove characters, as that can
// move the vector under its reference. Nothing is checked afterwards, so it must keep the name
// valid and unique: Load refuses a file that holds a name twice.
bool CharacterStore::Change(std::string_view name,
                            const std::function<void(CharacterRecord&)>& change) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  CharacterRecord* c = FindLocked(name);
  if (!c) return false;
  change(*c);
  return true;
}

// A name held by another account gives the same false as an unknown name. The next player id is
// not lowered, so the removed id is not handed out again.
bool CharacterStore::Remove(std::string_view name, std::string_view account) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const auto it = std::find_if(
      characters_.begin(), characters_.end(),
      [&](const CharacterRecord& c) { return platform::EqualsIgnoringAsciiCase(c.name, name); });
  if (it == characters_.end() || !platform::EqualsIgnoringAsciiCase(it->account, account))
    return false;
  characters_.erase(it);
  return true;
}

uint32_t CharacterStore::NewItemId() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return nextItemId_++;
}

size_t CharacterStore::Size() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return characters_.size();
}

// The caller must hold the mutex and keep holding it while it uses the pointer, which stays good
// only until characters_ grows or shrinks.
CharacterRecord* CharacterStore::FindLocked(std::string_view name) {
  for (CharacterRecord& c : characters_)
    if (platform::EqualsIgnoringAsciiCase(c.name, name)) return &c;
  return nullptr;
}
