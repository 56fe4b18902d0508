/*
 * Wraps one registry handle and reads or writes values through it. Create or Open must succeed
 * first: until then writes have no key to go to and the delete calls return 0. Both drop the old
 * handle before trying the new key, so a failure leaves the object closed. Reads turn any failed
 * query into the caller's default, so callers can't tell a missing value from one that equals the
 * default.
 */
#include "core/RegKeyHandler.h"

#include <algorithm>
#include <cstring>

#include "core/LittleEndian.h"

RegKeyHandler TheRegKeyHandler;

RegKeyHandler::RegKeyHandler() = default;

RegKeyHandler::RegKeyHandler(const RegKeyHandler& other)
    : subkey_(other.subkey_), root_(other.root_), buffer_(other.buffer_) {
  // A key that cannot be duplicated leaves this copy closed.
  if (other.IsOpen()) (void)platform::RegDuplicateKey(other.key_, &key_);
}

RegKeyHandler& RegKeyHandler::operator=(const RegKeyHandler& other) {
  // Without this check, Close would drop the very handle that is to be duplicated.
  if (this == &other) return *this;
  Close();
  subkey_ = other.subkey_;
  root_ = other.root_;
  buffer_ = other.buffer_;
  // A key that cannot be duplicated leaves this copy closed.
  if (other.IsOpen()) (void)platform::RegDuplicateKey(other.key_, &key_);
  return *this;
}

RegKeyHandler::~RegKeyHandler() {
  Close();
}

int RegKeyHandler::Create(Root root, std::string_view subkey) {
  Close();
  // The handle goes to a local first, so key_, root_ and subkey_ change only on success. After a
  // failure SubkeyName still gives the earlier key's name.
  platform::RegHandle key = platform::kRegNoKey;
  if (platform::RegCreateKey(root, subkey, &key) != platform::kRegSuccess) return 0;
  key_ = key;
  root_ = root;
  subkey_ = std::string(subkey);
  return 1;
}

int RegKeyHandler::Open(Root root, std::string_view subkey) {
  Close();
  platform::RegHandle key = platform::kRegNoKey;
  if (platform::RegOpenKey(root, subkey, platform::RegAccess::All, &key) != platform::kRegSuccess) {
    return 0;
  }
  key_ = key;
  root_ = root;
  subkey_ = std::string(subkey);
  return 1;
}

void RegKeyHandler::WriteProfileStringA(std::string_view name, std::string_view value) {
  // The stored length leaves out the terminator; the text ends at a zero byte.
  const size_t length = std::min(value.size(), value.find('\0'));
  (void)platform::RegSetValue(key_, name, platform::kRegSz, value.data(),
                              static_cast<uint32_t>(std::min<size_t>(length, UINT32_MAX)));
}

void RegKeyHandler::WriteProfileInt(std::string_view name, uint32_t value) {
  // Lowest byte first, the order ReadLe32 expects: 0x12345678 is stored as 78 56 34 12.
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  (void)platform::RegSetValue(key_, name, platform::kRegDword, bytes, sizeof(bytes));
}

const char* RegKeyHandler::GetProfileStringA(std::string_view name, std::string_view defaultValue) {
  // The query is offered 249 of the 256 bytes, so the zeros set here end the text even when the
  // stored value has no terminator.
  buffer_.fill(0);
  // Room for the text and its terminator within kStringRoom bytes.
  uint32_t size = kStringRoom - 1;
  uint32_t type = 0;
  if (platform::RegQueryValue(key_, name, &type, buffer_.data(), &size) != platform::kRegSuccess) {
    // Clears whatever the failed query may have left, so the default below ends at a zero byte.
    buffer_.fill(0);
    // With no zero byte, find gives npos, the largest size_t, and so drops out of the minimum.
    const size_t length = std::min({defaultValue.size(), defaultValue.find('\0'), kBufferSize - 1});
    std::memcpy(buffer_.data(), defaultValue.data(), length);
  }
  return buffer_.data();
}

// Asks for the size with a null buffer, then reads into a string of that size; a failure of either
// query gives the default.
std::string RegKeyHandler::GetLongProfileString(std::string_view name,
                                                std::string_view defaultValue) {
  uint32_t type = 0, size = 0;
  if (platform::RegQueryValue(key_, name, &type, nullptr, &size) != platform::kRegSuccess) {
    return std::string(defaultValue);
  }
  std::string text(size, '\0');
  if (platform::RegQueryValue(key_, name, &type, text.data(), &size) != platform::kRegSuccess) {
    return std::string(defaultValue);
  }
  text.resize(std::min<size_t>(size, text.find('\0')));
  return text;
}

uint32_t RegKeyHandler::GetProfileIntA(std::string_view name, uint32_t defaultValue) {
  uint32_t type = 0, size = 0;
  if (platform::RegQueryValue(key_, name, &type, nullptr, &size) != platform::kRegSuccess) {
    return defaultValue;
  }
  // Only a 4-byte number is read: a shorter value must not be read past.
  if (type != platform::kRegDword || size != 4) return defaultValue;
  uint8_t bytes[4] = {};
  // Type and size are checked again because another program can change the value between the two
  // queries.
  if (platform::RegQueryValue(key_, name, &type, bytes, &size) != platform::kRegSuccess ||
      type != platform::kRegDword || size != 4) {
    return defaultValue;
  }
  return ReadLe32(bytes);
}

void RegKeyHandler::Close() {
  if (IsOpen()) platform::RegCloseKey(key_);
  // Marks the object closed, so a second Close, such as the destructor's, does not close the
  // handle twice.
  key_ = platform::kRegNoKey;
}

int RegKeyHandler::DeleteValue(std::string_view name) {
  if (!IsOpen()) return 0;
  return platform::RegDeleteValue(key_, name) == platform::kRegSuccess ? 1 : 0;
}

int RegKeyHandler::DeleteKey(std::string_view subkey) {
  if (!IsOpen()) return 0;
  return platform::RegDeleteKey(key_, subkey) == platform::kRegSuccess ? 1 : 0;
}

// Escaping "%" as well keeps different names apart: a\b becomes a%5Cb, while a name spelled a%5Cb
// becomes a%255Cb. The lone "%" for an empty name can't clash either, since an escaped "%" is
// followed by two more characters.
std::string RegKeyHandler::EscapeKeyName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '\\') {
      out += "%5C";
    } else if (c == '%') {
      out += "%25";
    } else {
      out.push_back(c);
    }
  }
  // An empty name would make no key part at all.
  return out.empty() ? std::string("%") : out;
}

std::string RegKeyHandler::AccountKey(std::string_view account) {
  return std::string(kMainKey) + "\\" + EscapeKeyName(account);
}
