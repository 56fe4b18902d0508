#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The per-user registry: keys under the current user's root, each with
// subkeys and typed values (strings and 32-bit numbers). Key and value names
// compare without regard to ASCII case; "\\" separates the parts of a key
// path. Everything lives in one file of the settings folder, which is read
// again at every open and rewritten atomically after every change; key names
// are data in that file, never parts of a host path.
namespace platform {

using RegHandle = uint32_t;
constexpr RegHandle kRegNoKey = 0;
// The root of the current user's keys (HKEY_CURRENT_USER).
constexpr RegHandle kRegCurrentUser = 0x80000001u;

// Value types.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

// What a handle may do. A key made by RegCreateKey is opened for writing
// only, as on the NT family: reading values through it is refused.
enum class RegAccess : uint32_t { Read = 1, Write = 2, All = 3 };

// Results, with the numbers of the system the client was written for.
constexpr int32_t kRegSuccess = 0;
constexpr int32_t kRegFileNotFound = 2;
constexpr int32_t kRegAccessDenied = 5;
constexpr int32_t kRegInvalidHandle = 6;
constexpr int32_t kRegWriteFault = 29;
constexpr int32_t kRegInvalidParameter = 87;
constexpr int32_t kRegMoreData = 234;
constexpr int32_t kRegKeyDeleted = 1018;

// Limits: a key path part of at most 255 characters, a value name of at most
// 16383, a value of at most 1 MiB, 512 parts in a path.
constexpr size_t kRegMaxKeyPart = 255;
constexpr size_t kRegMaxValueName = 16383;
constexpr uint32_t kRegMaxValueSize = 1u << 20;
constexpr size_t kRegMaxDepth = 512;

// Opens `subkey` below `parent` (a handle or kRegCurrentUser), making every
// missing key on the way; the new handle may only write.
[[nodiscard]] int32_t RegCreateKey(RegHandle parent, std::string_view subkey, RegHandle* out);
// Opens an existing key; kRegFileNotFound when it does not exist.
[[nodiscard]] int32_t RegOpenKey(RegHandle parent, std::string_view subkey, RegAccess access,
                                 RegHandle* out);
// A second handle to the same key, with the same access.
[[nodiscard]] int32_t RegDuplicateKey(RegHandle key, RegHandle* out);
int32_t RegCloseKey(RegHandle key);
// Reads a value. With data null only the type and size are returned. When
// *size is too small the result is kRegMoreData and *size the size needed.
[[nodiscard]] int32_t RegQueryValue(RegHandle key, std::string_view name, uint32_t* type,
                                    void* data, uint32_t* size);
[[nodiscard]] int32_t RegSetValue(RegHandle key, std::string_view name, uint32_t type,
                                  const void* data, uint32_t size);
[[nodiscard]] int32_t RegDeleteValue(RegHandle key, std::string_view name);
// Deletes a subkey that has no subkeys of its own (kRegAccessDenied otherwise).
[[nodiscard]] int32_t RegDeleteKey(RegHandle key, std::string_view subkey);

// Handles open now (tests: a handle that is never closed shows here).
size_t RegOpenHandleCount();

// Tests: called after each value is written, with the value's name; an
// empty function removes it.
void SetRegWriteHook(std::function<void(std::string_view name)> hook);

// The store's host file.
std::string RegistryFilePath();
constexpr const char* kRegistryFileName = "settings.reg";

}  // namespace platform
