/*
 * Keeps the accounts in memory as a list of the file's lines and writes the whole file anew from
 * that list when an account is added or changed. One mutex guards the list and the replaceable
 * password check. The slow hashing runs outside that mutex: Add hashes before it locks, and Verify
 * copies what it needs and checks after it unlocks, so other callers do not wait for it.
 */
#include "server/AccountStore.h"

#include <sodium.h>

#include <filesystem>
#include <fstream>

#include "platform/AsciiCase.h"
#include "platform/files/AtomicFile.h"

namespace {

constexpr char kSeparator = '\t';

// sodium_init gives 0 the first time and 1 when it was done already, so both count as ready. The
// static runs it once, even with several threads, and a failure is remembered.
bool SodiumReady() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// crypto_pwhash_STRBYTES counts the closing zero, so the text itself must be shorter. Only the
// length and the prefix are looked at.
bool IsHash(std::string_view text) {
  return text.size() < crypto_pwhash_STRBYTES && text.rfind(crypto_pwhash_STRPREFIX, 0) == 0;
}

// libsodium draws a new salt on each call, so the same password gives a different text each time.
// It fails mainly when the memory it needs can't be had.
bool HashPassword(std::string_view password, char (&hash)[crypto_pwhash_STRBYTES]) {
  return crypto_pwhash_str(hash, password.data(), password.size(),
                           crypto_pwhash_OPSLIMIT_INTERACTIVE,
                           crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
}

// The hash an unknown name is checked against: of a random password, made
// with the accounts' own cost, once per process.
const std::string& StandInHash() {
  static const std::string hash = [] {
    if (!SodiumReady()) return std::string();
    unsigned char secret[32];
    randombytes_buf(secret, sizeof secret);
    char made[crypto_pwhash_STRBYTES];
    const bool ok =
        HashPassword(std::string_view(reinterpret_cast<const char*>(secret), sizeof secret), made);
    sodium_memzero(secret, sizeof secret);
    return ok ? std::string(made) : std::string();
  }();
  return hash;
}

}  // namespace

AccountStore::AccountStore(std::string path) : path_(std::move(path)) {}

bool AccountStore::IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  // Bytes above 0x7E fail either way: as negative values where char is signed, as large ones where
  // it is not. The tab (0x09) fails too, so a name can't contain the separator.
  for (char c : name)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

bool AccountStore::Load(const Report& report) {
  (void)StandInHash();  // made now, before any login waits for it
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
  if (path_.empty()) return true;
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    std::error_code ec;
    // A file that can't be opened is an error only if it is there.
    return !std::filesystem::exists(path_, ec);
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Empty lines are not kept, so the next Save leaves them out.
    if (line.empty()) continue;
    const size_t tab = line.find(kSeparator);
    // Both views point into `line`, which the next getline overwrites, so the list gets copies.
    const std::string_view name =
        tab == std::string::npos ? std::string_view() : std::string_view(line).substr(0, tab);
    const std::string_view hash =
        tab == std::string::npos ? std::string_view() : std::string_view(line).substr(tab + 1);
    const char* problem = nullptr;
    // Of two lines with the same name the first is the account, and the later one is kept as
    // unread.
    if (!IsValidName(name))
      problem = "no valid account name";
    else if (!IsHash(hash))
      problem = "no password hash";
    else if (Find(name))
      problem = "the account is there already";
    if (problem) {
      if (report) report(path_ + " line " + std::to_string(number) + ": " + problem + ", skipped");
      // A filled `unread` is what marks a line as no account; empty lines were passed over above,
      // so it is never empty here.
      lines_.push_back({{}, line});
      continue;
    }
    lines_.push_back({{std::string(name), std::string(hash)}, {}});
  }
  // The end of the file sets eof and fail but not bad, so only a real read error gives false.
  return !in.bad();
}

bool AccountStore::Add(std::string_view name, std::string_view password, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (!IsValidName(name)) return fail("an account name is 1 to 79 printable characters");
  if (!SodiumReady()) return fail("the password hash is not available");
  char hash[crypto_pwhash_STRBYTES];
  if (!HashPassword(password, hash)) return fail("not enough memory for the password hash");

  std::lock_guard<std::mutex> lock(mutex_);
  // Put back if the write fails, so that memory does not hold a change the file lacks.
  const std::vector<Line> before = lines_;
  // An existing account keeps its place and its spelling: adding "ANNA" when "Anna" is there
  // changes only Anna's hash.
  if (Account* found = Find(name))
    found->hash = hash;
  else
    lines_.push_back({{std::string(name), hash}, {}});
  if (!Save(error)) {
    lines_ = before;
    return false;
  }
  return true;
}

bool AccountStore::Verify(std::string_view name, std::string_view password) const {
  std::string hash;
  bool known = false;
  PasswordCheck check;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const Account* account = Find(name);
    known = account != nullptr;
    // Copied under the lock, because the pointer into the list may not outlast another thread's
    // Add.
    if (known) hash = account->hash;
    check = check_;
  }
  if (!known) hash = StandInHash();
  const bool matches = check ? check(hash, password) : CheckPassword(hash, password);
  // `known` is tested after the check has run; tested first, it would skip the slow part for
  // unknown names.
  return known && matches;
}

void AccountStore::SetPasswordCheck(PasswordCheck check) {
  std::lock_guard<std::mutex> lock(mutex_);
  check_ = std::move(check);
}

bool AccountStore::CheckPassword(const std::string& hash, std::string_view password) {
  return SodiumReady() && !hash.empty() &&
         crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool AccountStore::Has(std::string_view name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Find(name) != nullptr;
}

size_t AccountStore::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  for (const Line& line : lines_) n += line.unread.empty();
  return n;
}

// The caller holds the mutex, here and in Save, which do not lock it themselves. The pointer holds
// until the list changes.
AccountStore::Account* AccountStore::Find(std::string_view name) {
  for (Line& line : lines_)
    if (line.unread.empty() && platform::EqualsIgnoringAsciiCase(line.account.name, name))
      return &line.account;
  return nullptr;
}

const AccountStore::Account* AccountStore::Find(std::string_view name) const {
  return const_cast<AccountStore*>(this)->Find(name);
}

bool AccountStore::Save(std::string* error) const {
  if (path_.empty()) return true;
  std::string text;
  for (const Line& line : lines_)
    text +=
        (line.unread.empty() ? line.account.name + kSeparator + line.account.hash : line.unread) +
        "\n";
  if (platform::WriteFileAtomically(path_, text)) return true;
  if (error) *error = "cannot write " + path_;
  return false;
}
