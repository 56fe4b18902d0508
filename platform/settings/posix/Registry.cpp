/*
 * Keeps a tree of keys and typed values in memory, backed by one text file, and serves it through
 * numeric handles. Creating or opening a key rereads the file first; queries, writes and deletes
 * work on the tree already held. A change is made in memory, then the whole file is written, and
 * the old tree comes back if that write fails. One mutex covers the tree, the handles and the
 * file's state flags. The free functions at the end forward to a single shared store, and a
 * successful value write also calls an optional hook.
 */
#include "platform/settings/Registry.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/process/DebugOutput.h"
#include "platform/settings/SettingsFolder.h"

namespace platform {

namespace {

// File form, one record a line, fields split by tabs, every byte outside
// 0x21..0x7E and "%" and "\\" written as %XX:
//   MRVREG<TAB>1
//   K<TAB>part\part\part          a key, by its full path
//   V<TAB>name<TAB>type<TAB>hex   a value of the key above
constexpr const char* kMagic = "MRVREG\t1";

// Guards g_writeHook alone, apart from the store's own mutex, so installing a hook never waits for
// file work.
std::mutex g_writeHookMutex;
std::function<void(std::string_view)> g_writeHook;

struct Value {
  std::string name;  // as first written
  uint32_t type = 0;
  std::string data;
};

// Owns its children, so erasing or replacing a node frees the whole subtree below it. The maps are
// sorted by folded name, which gives the same content the same line order in the file.
struct Node {
  std::string name;
  std::map<std::string, Value> values;                // by folded name
  std::map<std::string, std::unique_ptr<Node>> keys;  // by folded name

  // A deep copy, spelled out because the unique_ptr children can't be copied by default. Recursion
  // goes no deeper than kRegMaxDepth, which Load and Create enforce.
  std::unique_ptr<Node> Clone() const {
    auto copy = std::make_unique<Node>();
    copy->name = name;
    copy->values = values;
    for (const auto& [k, child] : keys) copy->keys[k] = child->Clone();
    return copy;
  }
};

// Names a key by place and not by node, since Load and a rolled-back Change replace the nodes and
// would leave a pointer dangling. If the key is deleted the handle stays but reports
// kRegKeyDeleted; if a key of the same path is made again, the handle works again.
struct OpenKey {
  std::vector<std::string> path;  // folded parts from the root
  RegAccess access;
};

std::string Escape(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned so the shift can't give a negative index: byte 0xE9 yields digits 14 and 9,
  // written %E9.
  for (unsigned char c : text) {
    if (c > 0x20 && c < 0x7F && c != '%' && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Accepts bytes that Escape would have encoded, as long as they are not "%". That lets the bare
// separators in a key path through. On failure out holds the part decoded so far.
bool Unescape(std::string_view text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out->push_back(text[i]);
      continue;
    }
    // Both digits must be inside the text: "%41" has size 3 and passes at i = 0, "%4" has size 2
    // and fails.
    if (i + 2 >= text.size()) return false;
    const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

// Empty text is valid and gives empty data, which is how a zero-length value is stored.
bool DecodeHex(std::string_view text, std::string* out) {
  if (text.size() % 2) return false;
  out->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

std::string EncodeHex(std::string_view data) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (unsigned char c : data) {
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  }
  return out;
}

// Keeps empty fields, so a value without data, whose line ends in a tab, still has four. There is
// at least one field even for an empty line, so f[0] can be read unchecked. The views point into
// line and die when it changes.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Splits a key path at "\\"; empty parts (a doubled, leading or trailing
// separator) are dropped. False when a part or the depth is too long.
bool SplitPath(std::string_view path, std::vector<std::string>* parts) {
  // An empty path succeeds with no parts and stands for the starting key itself. Create and Open
  // accept that; DeleteKey refuses it.
  parts->clear();
  size_t start = 0;
  // The last part sets start to size + 1, which ends the loop. For a\b, of size 3, start goes 0,
  // 2, 4.
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty()) {
      if (part.size() > kRegMaxKeyPart || parts->size() >= kRegMaxDepth) return false;
      parts->emplace_back(part);
    }
    start = end + 1;
  }
  return true;
}

// Walks down the parts from node, adding the keys that are missing under the
// spelling they are given.
Node* MakeKeys(Node* node, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    // operator[] inserts a null pointer for a new name, and it must be filled before anything
    // walks the tree. A key that exists keeps its earlier spelling.
    std::unique_ptr<Node>& child = node->keys[AsciiLowered(part)];
    if (!child) {
      child = std::make_unique<Node>();
      child->name = part;
    }
    node = child.get();
  }
  return node;
}

// One "V" line per value of the key.
void AppendValueLines(const Node& node, std::string* out) {
  for (const auto& [folded, v] : node.values) {
    *out +=
        "V\t" + Escape(v.name) + "\t" + std::to_string(v.type) + "\t" + EncodeHex(v.data) + "\n";
  }
}

// One shared bit is enough, so pass a single right as wanted; a combination would be granted on
// any one of its bits.
bool Allows(RegAccess granted, RegAccess wanted) {
  return (static_cast<uint32_t>(granted) & static_cast<uint32_t>(wanted)) != 0;
}

// Public methods take mutex_; private ones expect it to be held already and must not lock it,
// since the same thread can't lock a std::mutex twice.
class Store {
 public:
  int32_t Create(RegHandle parent, std::string_view subkey, RegHandle* out);
  int32_t Open(RegHandle parent, std::string_view subkey, RegAccess access, RegHandle* out);
  int32_t Duplicate(RegHandle key, RegHandle* out);
  int32_t Close(RegHandle key);
  int32_t Query(RegHandle key, std::string_view name, uint32_t* type, void* data, uint32_t* size);
  int32_t Set(RegHandle key, std::string_view name, uint32_t type, const void* data, uint32_t size);
  int32_t DeleteValue(RegHandle key, std::string_view name);
  int32_t DeleteKey(RegHandle key, std::string_view subkey);
  size_t HandleCount() {
    std::lock_guard<std::mutex> guard(mutex_);
    return handles_.size();
  }

 private:
  void Load();
  std::string Serialise() const;
  static void SerialiseNode(const Node& node, const std::string& path, std::string* out);
  bool Save();
  // The open key's path; a result other than success when the handle is bad.
  int32_t PathOf(RegHandle key, std::vector<std::string>* path, RegAccess* access);
  // The same, refused when the handle was not opened for what is wanted.
  int32_t PathFor(RegHandle key, RegAccess wanted, std::vector<std::string>* path);
  // The parts must be folded already. The pointer is good until the next Load or rolled-back
  // Change. An empty path gives the root, which is never null.
  Node* Find(const std::vector<std::string>& path);
  RegHandle NewHandle(std::vector<std::string> path, RegAccess access);
  // Runs a change; when the file can't be written the change is undone.
  template <class Fn>
  int32_t Change(Fn&& fn);

  std::mutex mutex_;
  std::unique_ptr<Node> root_ = std::make_unique<Node>();
  std::unordered_map<RegHandle, OpenKey> handles_;
  RegHandle nextHandle_ = 1;
  bool damaged_ = false;     // the file read had lines that could not be read
  bool unreadable_ = false;  // the file is there but can't be read: never replace it
};

// Made on first use, which the language keeps to one thread. The file is not read here but on the
// first Create or Open.
Store& TheStore() {
  static Store store;
  return store;
}

// Rebuilds the tree from scratch, so changes made to the file since the last load show up and
// earlier Node pointers are invalid afterwards. A missing file gives an empty tree with both flags
// clear, so that a first save can create it.
void Store::Load() {
  root_ = std::make_unique<Node>();
  damaged_ = false;
  unreadable_ = false;
  std::error_code folder;
  if (std::filesystem::is_directory(RegistryFilePath(), folder)) {
    // Opened, it would read as an empty file; nothing may replace it either.
    unreadable_ = true;
    OutputDebugText("Settings store: the file is a folder, read as empty\r\n");
    return;
  }
  std::ifstream in(RegistryFilePath(), std::ios::binary);
  if (!in) {
    std::error_code ec;
    // When the file is simply missing, exists is false and ec is clear, so saving stays allowed.
    // An error such as a denied folder sets ec, and the file then counts as unreadable because it
    // may be there.
    unreadable_ = std::filesystem::exists(RegistryFilePath(), ec) || ec;
    if (unreadable_) OutputDebugText("Settings store: the file can't be read\r\n");
    return;
  }
  std::string line;
  if (!std::getline(in, line) || line != kMagic) {
    // Tells an empty file from a foreign one. With zero bytes getline fails and line is empty, so
    // nothing is damaged. A blank first line leaves the stream good, and "abc" without a newline
    // leaves line filled; both count as damaged.
    damaged_ = in.good() || !line.empty();
    if (damaged_) OutputDebugText("Settings store: unknown file form, read as empty\r\n");
    return;
  }
  // Stays null until a key line is read, so value lines ahead of the first key are counted as
  // damaged.
  Node* current = nullptr;
  std::vector<std::string> parts;
  std::string a, b;
  while (std::getline(in, line)) {
    const std::vector<std::string_view> f = SplitTabs(line);
    if (f[0] == "K") {
      // The values under a key line that can't be read belong to no key.
      const bool read = f.size() == 2 && Unescape(f[1], &a) && SplitPath(a, &parts);
      current = read ? MakeKeys(root_.get(), parts) : nullptr;
      // An unreadable key line falls through: it fails the "V" test below and ends up setting
      // damaged_.
      if (read) continue;
    }
    // The order matters: the field count is checked before f[1] and f[3] are used. The size limits
    // are the ones Set applies.
    if (f.size() == 4 && f[0] == "V" && current && Unescape(f[1], &a) &&
        a.size() <= kRegMaxValueName && DecodeHex(f[3], &b) && b.size() <= kRegMaxValueSize) {
      char* end = nullptr;
      // strtoul needs a terminated string, and f[2] is a view into the middle of the line.
      const std::string typeText(f[2]);
      const unsigned long type = std::strtoul(typeText.c_str(), &end, 10);
      // Text such as "4x" stops at the x and is refused. Where unsigned long has 64 bits,
      // 4294967296 parses in full, and without the range check the cast would turn it into type 0.
      if (!typeText.empty() && *end == 0 && type <= 0xFFFFFFFFul) {
        // If two lines have names that fold alike, the later one replaces the earlier, spelling
        // included.
        current->values[AsciiLowered(a)] = Value{a, static_cast<uint32_t>(type), b};
        continue;
      }
    }
    damaged_ = true;
  }
  if (damaged_) OutputDebugText("Settings store: damaged lines skipped\r\n");
}

// Writes a key before its children, each under its full path. The path comes in already escaped,
// with bare separators between the parts. Keys without values get a line too, or they would vanish
// on the next load. The root has an empty path and gets no line here.
void Store::SerialiseNode(const Node& node, const std::string& path, std::string* out) {
  if (!path.empty()) {
    *out += "K\t" + path + "\n";
    AppendValueLines(node, out);
  }
  for (const auto& [folded, child] : node.keys) {
    SerialiseNode(*child, path.empty() ? Escape(child->name) : path + "\\" + Escape(child->name),
                  out);
  }
}

std::string Store::Serialise() const {
  std::string out = std::string(kMagic) + "\n";
  // A value line belongs to the key line before it, so the root's values need one as well. Its
  // empty path splits into no parts on load, which makes the root current again.
  if (!root_->values.empty()) {
    // Values of the root itself: an empty key path.
    out += "K\t\n";
    AppendValueLines(*root_, &out);
  }
  SerialiseNode(*root_, "", &out);
  return out;
}

// Replaces the whole file with the tree in memory. On false the caller has to put the old tree
// back, as Change does.
bool Store::Save() {
  if (unreadable_) return false;
  // The flag marks that the tree lacks something the file has, so the file is copied aside first.
  // A later damaged file overwrites the earlier copy.
  if (damaged_) {
    // Keep what could not be read before it is replaced.
    std::error_code ec;
    std::filesystem::copy_file(RegistryFilePath(), RegistryFilePath() + ".damaged",
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec)
      std::filesystem::permissions(
          RegistryFilePath() + ".damaged",
          std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
  }
  if (!WriteSettingsFileAtomically(kRegistryFileName, Serialise())) return false;
  // Cleared after the write and not before: if the write fails, the damaged file is still in place
  // and the next save must copy it again.
  damaged_ = false;
  return true;
}

// fn must leave the tree untouched when it returns an error, because that path returns without
// restoring anything. The whole tree is cloned for each change, so the cost grows with the store
// and not with the change.
template <class Fn>
int32_t Store::Change(Fn&& fn) {
  std::unique_ptr<Node> before = root_->Clone();
  const int32_t result = fn();
  if (result != kRegSuccess) return result;
  if (!Save()) {
    root_ = std::move(before);
    return kRegWriteFault;
  }
  return kRegSuccess;
}

int32_t Store::PathOf(RegHandle key, std::vector<std::string>* path, RegAccess* access) {
  // This handle is built in: it never appears in handles_, can't be closed and stands for the root
  // with full access.
  if (key == kRegCurrentUser) {
    path->clear();
    *access = RegAccess::All;
    return kRegSuccess;
  }
  const auto it = handles_.find(key);
  if (it == handles_.end()) return kRegInvalidHandle;
  *path = it->second.path;
  *access = it->second.access;
  return Find(*path) ? kRegSuccess : kRegKeyDeleted;
}

// After success, and while the lock is held, Find on the same path can't return null; callers use
// its result unchecked. A bad handle or deleted key is reported ahead of missing access.
int32_t Store::PathFor(RegHandle key, RegAccess wanted, std::vector<std::string>* path) {
  RegAccess access;
  if (const int32_t r = PathOf(key, path, &access); r != kRegSuccess) return r;
  return Allows(access, wanted) ? kRegSuccess : kRegAccessDenied;
}

Node* Store::Find(const std::vector<std::string>& path) {
  Node* node = root_.get();
  for (const std::string& part : path) {
    const auto it = node->keys.find(part);
    if (it == node->keys.end()) return nullptr;
    node = it->second.get();
  }
  return node;
}

RegHandle Store::NewHandle(std::vector<std::string> path, RegAccess access) {
  RegHandle handle = nextHandle_++;
  // Skips the two reserved numbers and handles still open. The counter moves on instead of filling
  // gaps, so a handle just closed is not given out again at once.
  while (handle == kRegNoKey || handle == kRegCurrentUser || handles_.count(handle)) {
    handle = nextHandle_++;
  }
  handles_[handle] = OpenKey{std::move(path), access};
  return handle;
}

// Makes missing parents along the way. A key that already exists is opened without writing the
// file.
int32_t Store::Create(RegHandle parent, std::string_view subkey, RegHandle* out) {
  if (!out) return kRegInvalidParameter;
  *out = kRegNoKey;
  std::lock_guard<std::mutex> guard(mutex_);
  // Loaded before the parent is looked up, so a parent that has gone from the file is reported as
  // deleted.
  Load();
  std::vector<std::string> path, parts;
  RegAccess access;
  if (const int32_t r = PathOf(parent, &path, &access); r != kRegSuccess) return r;
  if (!SplitPath(subkey, &parts)) return kRegInvalidParameter;
  // Two forms are needed: the folded path for lookup and for the handle, and parts as written to
  // name new keys.
  std::vector<std::string> folded = path;
  for (const std::string& part : parts) folded.push_back(AsciiLowered(part));
  // SplitPath limits the subkey alone. A parent already at the maximum depth plus one more part
  // passes there and is stopped here.
  if (folded.size() > kRegMaxDepth) return kRegInvalidParameter;
  if (!Find(folded)) {
    const int32_t r = Change([&] {
      MakeKeys(Find(path), parts);
      return kRegSuccess;
    });
    if (r != kRegSuccess) return r;
  }
  *out = NewHandle(std::move(folded), RegAccess::Write);
  return kRegSuccess;
}

// The access asked for is stored with the handle and checked on later reads and writes. An empty
// subkey gives a second handle to the parent key itself.
int32_t Store::Open(RegHandle parent, std::string_view subkey, RegAccess access, RegHandle* out) {
  if (!out) return kRegInvalidParameter;
  *out = kRegNoKey;
  std::lock_guard<std::mutex> guard(mutex_);
  Load();
  std::vector<std::string> path, parts;
  RegAccess parentAccess;
  if (const int32_t r = PathOf(parent, &path, &parentAccess); r != kRegSuccess) return r;
  if (!SplitPath(subkey, &parts)) return kRegInvalidParameter;
  for (const std::string& part : parts) path.push_back(AsciiLowered(part));
  if (!Find(path)) return kRegFileNotFound;
  *out = NewHandle(std::move(path), access);
  return kRegSuccess;
}

// The copy has its own number and is closed separately. Existence is not checked, so a handle to a
// deleted key can be duplicated too.
int32_t Store::Duplicate(RegHandle key, RegHandle* out) {
  if (!out) return kRegInvalidParameter;
  *out = kRegNoKey;
  std::lock_guard<std::mutex> guard(mutex_);
  const auto it = handles_.find(key);
  if (it == handles_.end()) return kRegInvalidHandle;
  *out = NewHandle(it->second.path, it->second.access);
  return kRegSuccess;
}

int32_t Store::Close(RegHandle key) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (key == kRegCurrentUser) return kRegSuccess;
  // Closing the same handle twice gives kRegInvalidHandle the second time.
  return handles_.erase(key) ? kRegSuccess : kRegInvalidHandle;
}

// With null data it reports the size alone. With a 6-byte value and *size = 4, it sets *size to 6,
// copies nothing and returns kRegMoreData; a second call with 6 bytes then succeeds. The type is
// filled in for all of these.
int32_t Store::Query(RegHandle key, std::string_view name, uint32_t* type, void* data,
                     uint32_t* size) {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<std::string> path;
  if (const int32_t r = PathFor(key, RegAccess::Read, &path); r != kRegSuccess) return r;
  const Node* node = Find(path);
  const auto it = node->values.find(AsciiLowered(name));
  if (it == node->values.end()) return kRegFileNotFound;
  const Value& v = it->second;
  if (type) *type = v.type;
  const uint32_t needed = static_cast<uint32_t>(v.data.size());
  if (!data) {
    if (size) *size = needed;
    return kRegSuccess;
  }
  if (!size) return kRegInvalidParameter;
  if (*size < needed) {
    *size = needed;
    return kRegMoreData;
  }
  if (needed) std::memcpy(data, v.data.data(), needed);
  *size = needed;
  return kRegSuccess;
}

int32_t Store::Set(RegHandle key, std::string_view name, uint32_t type, const void* data,
                   uint32_t size) {
  // Load drops values above these limits, so a larger one would be written now and lost on the
  // next load.
  if (size > kRegMaxValueSize || name.size() > kRegMaxValueName || (size && !data)) {
    return kRegInvalidParameter;
  }
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<std::string> path;
  if (const int32_t r = PathFor(key, RegAccess::Write, &path); r != kRegSuccess) return r;
  return Change([&] {
    Node* node = Find(path);
    Value& v = node->values[AsciiLowered(name)];
    // The first spelling stays: after "Volume", setting "VOLUME" folds to the same entry and
    // changes the data but not the name.
    if (v.name.empty()) v.name = std::string(name);
    v.type = type;
    v.data.assign(static_cast<const char*>(data), size);
    return kRegSuccess;
  });
}

int32_t Store::DeleteValue(RegHandle key, std::string_view name) {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<std::string> path;
  if (const int32_t r = PathFor(key, RegAccess::Write, &path); r != kRegSuccess) return r;
  // Tested ahead of Change, so a missing value costs neither a clone nor a file write.
  if (!Find(path)->values.count(AsciiLowered(name))) return kRegFileNotFound;
  return Change([&] {
    Find(path)->values.erase(AsciiLowered(name));
    return kRegSuccess;
  });
}

int32_t Store::DeleteKey(RegHandle key, std::string_view subkey) {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<std::string> path, parts;
  RegAccess access;
  if (const int32_t r = PathOf(key, &path, &access); r != kRegSuccess) return r;
  if (!SplitPath(subkey, &parts)) return kRegInvalidParameter;
  if (parts.empty()) return kRegInvalidParameter;
  // The path ends at the parent of the key to delete: for a\b\c it gains a and b, and c becomes
  // last.
  for (size_t i = 0; i + 1 < parts.size(); ++i) path.push_back(AsciiLowered(parts[i]));
  const std::string last = AsciiLowered(parts.back());
  Node* parent = Find(path);
  if (!parent) return kRegFileNotFound;
  const auto it = parent->keys.find(last);
  if (it == parent->keys.end()) return kRegFileNotFound;
  // Keys with subkeys are refused, so a tree must be deleted from the bottom up. Values go with
  // their key.
  if (!it->second->keys.empty()) return kRegAccessDenied;
  return Change([&] {
    Find(path)->keys.erase(last);
    return kRegSuccess;
  });
}

}  // namespace

// Worked out on each call, so it follows a change of settings folder.
std::string RegistryFilePath() {
  return SettingsFolder() + "/" + kRegistryFileName;
}

size_t RegOpenHandleCount() {
  return TheStore().HandleCount();
}

int32_t RegCreateKey(RegHandle parent, std::string_view subkey, RegHandle* out) {
  return TheStore().Create(parent, subkey, out);
}

int32_t RegOpenKey(RegHandle parent, std::string_view subkey, RegAccess access, RegHandle* out) {
  return TheStore().Open(parent, subkey, access, out);
}

int32_t RegDuplicateKey(RegHandle key, RegHandle* out) {
  return TheStore().Duplicate(key, out);
}

int32_t RegCloseKey(RegHandle key) {
  return TheStore().Close(key);
}

int32_t RegQueryValue(RegHandle key, std::string_view name, uint32_t* type, void* data,
                      uint32_t* size) {
  return TheStore().Query(key, name, type, data, size);
}

int32_t RegSetValue(RegHandle key, std::string_view name, uint32_t type, const void* data,
                    uint32_t size) {
  const int32_t result = TheStore().Set(key, name, type, data, size);
  if (result == kRegSuccess) {
    // The hook is copied under the lock and called outside it, with the store unlocked too, so it
    // may use the registry functions itself. It runs on the writing thread after the file is
    // written.
    std::function<void(std::string_view)> hook;
    {
      std::lock_guard<std::mutex> guard(g_writeHookMutex);
      hook = g_writeHook;
    }
    if (hook) hook(name);
  }
  return result;
}

// An empty function turns the hook off. A write that has already copied the old hook may still
// call it after this returns.
void SetRegWriteHook(std::function<void(std::string_view name)> hook) {
  std::lock_guard<std::mutex> guard(g_writeHookMutex);
  g_writeHook = std::move(hook);
}

int32_t RegDeleteValue(RegHandle key, std::string_view name) {
  return TheStore().DeleteValue(key, name);
}

int32_t RegDeleteKey(RegHandle key, std::string_view subkey) {
  return TheStore().DeleteKey(key, subkey);
}

}  // namespace platform
