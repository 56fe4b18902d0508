#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The server's accounts, kept in a file of one account a line: the name, a
// tab and a salted, slow hash of the password (libsodium's password hash), so
// the file holds no password. Names are 1 to 79 printable ASCII characters
// (no tab) and match without regard to ASCII case. The file is written
// whole, atomically, with mode 0600; a line it could not read is written back
// as it was, for its owner to mend. A name it does not know is checked
// against a stand-in hash of the same cost, so the time a refusal takes
// tells no one which names exist.
class AccountStore {
 public:
  using Report = std::function<void(const std::string& line)>;
  // Checks a password against a stored hash: the slow part of a login.
  using PasswordCheck = std::function<bool(const std::string& hash, std::string_view password)>;

  static constexpr size_t kMaxNameLength = 79;

  // An empty path keeps the accounts in memory only.
  explicit AccountStore(std::string path = {});

  // Reads the file; a missing file is an empty store. A malformed line is
  // reported with its number and skipped. False when the file can't be read.
  // Makes the stand-in hash first, so that no login waits for it.
  [[nodiscard]] bool Load(const Report& report = {});
  // Adds the account or gives it a new password, and writes the file; false
  // (with the reason in `error`) for a bad name or a failed write.
  [[nodiscard]] bool Add(std::string_view name, std::string_view password,
                         std::string* error = nullptr);
  // One password check whether the name is known or not.
  [[nodiscard]] bool Verify(std::string_view name, std::string_view password) const;
  // Replaces the check (libsodium's by default), for tests.
  void SetPasswordCheck(PasswordCheck check);
  [[nodiscard]] static bool CheckPassword(const std::string& hash, std::string_view password);
  bool Has(std::string_view name) const;
  size_t Size() const;

  static bool IsValidName(std::string_view name);

 private:
  struct Account {
    std::string name;
    std::string hash;
  };
  // One line of the file: an account, or a line kept as it was read.
  struct Line {
    Account account;
    std::string unread;
  };
  Account* Find(std::string_view name);
  const Account* Find(std::string_view name) const;
  [[nodiscard]] bool Save(std::string* error) const;

  std::string path_;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  PasswordCheck check_;
};
