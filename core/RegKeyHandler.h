#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings/Registry.h"

// One open registry key with string and number values read with defaults.
// Each object owns its own handle: a copy opens the same key again, so the
// two never close one handle twice.
class RegKeyHandler {
 public:
  using Root = platform::RegHandle;
  static constexpr Root kCurrentUser = platform::kRegCurrentUser;
  // The client's settings key, under kCurrentUser.
  static constexpr const char* kMainKey = "Software\\Halvex\\MRV";
  // A string value is read into this many bytes, its terminator included;
  // a longer one reads as the default.
  static constexpr uint32_t kStringRoom = 250;
  static constexpr size_t kBufferSize = 256;

  RegKeyHandler();
  RegKeyHandler(const RegKeyHandler& other);
  RegKeyHandler& operator=(const RegKeyHandler& other);
  virtual ~RegKeyHandler();

  // Makes (or opens) the key for writing; values read through it give their
  // defaults. A key already open is closed first. 1 on success, 0 otherwise.
  [[nodiscard]] int Create(Root root, std::string_view subkey);
  // Closes the open key, then opens an existing key for reading and writing.
  [[nodiscard]] int Open(Root root, std::string_view subkey);
  // Errors are ignored.
  void WriteProfileStringA(std::string_view name, std::string_view value);
  void WriteProfileInt(std::string_view name, uint32_t value);
  // The stored text, or the default (cut to 255 characters) when the value
  // is missing, longer than 249 characters or can't be read. The result
  // lives in this object until its next read.
  const char* GetProfileStringA(std::string_view name, std::string_view defaultValue);
  // The stored text however long (up to its first zero byte), or the
  // default when the value is missing or can't be read.
  std::string GetLongProfileString(std::string_view name, std::string_view defaultValue);
  // The number of a 4-byte REG_DWORD value, or the default.
  uint32_t GetProfileIntA(std::string_view name, uint32_t defaultValue);
  void Close();
  int DeleteValue(std::string_view name);
  // Deletes a subkey of the open key (one without subkeys of its own).
  int DeleteKey(std::string_view subkey);

  bool IsOpen() const { return key_ != platform::kRegNoKey; }
  const std::string& SubkeyName() const { return subkey_; }

  // A name made into one key-path part: "\\" (and the escape "%") are
  // escaped, so an account name can never reach another key.
  static std::string EscapeKeyName(std::string_view name);
  // The key of an account's settings: kMainKey + "\\" + the escaped name.
  static std::string AccountKey(std::string_view account);

 private:
  std::string subkey_;
  Root root_ = platform::kRegNoKey;
  platform::RegHandle key_ = platform::kRegNoKey;
  std::array<char, kBufferSize> buffer_{};
};

// The handler of the main settings key.
extern RegKeyHandler TheRegKeyHandler;
