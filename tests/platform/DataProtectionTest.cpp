/*
 * These tests seal strings with a key kept in the settings folder and open them again, and check
 * what happens when the text, the key or the key file is wrong. Each test works in its own
 * temporary settings folder, so each starts without a key; the first ProtectData makes one.
 * Opening tells three cases apart: success, a marked value that can't be opened, and a value
 * without the marker.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/settings/DataProtection.h"
#include "tests/support/TempSettingsFolder.h"

namespace {

using platform::ProtectData;
using platform::UnprotectData;
using platform::UnprotectResult;

TEST(DataProtection, RoundTripUnderAPrivateKeyFile) {
  testing_support::TempSettingsFolder folder;
  // The cases include an empty string and one with a zero byte inside, which needs its explicit
  // length of 4 to survive construction.
  for (const std::string& plain :
       {std::string(), std::string("secret"), std::string("a\0b\xff", 4), std::string(79, 'p')}) {
    const std::optional<std::string> sealed = ProtectData(plain);
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(sealed->rfind("MRVP1:", 0), 0u);
    EXPECT_EQ(sealed->find('\0'), std::string::npos);  // fit for a string value
    // An empty text would be found in any string, so for that case a control character is looked
    // for instead.
    EXPECT_EQ(sealed->find(plain.empty() ? std::string("\x01") : plain), std::string::npos);
    std::string back = "junk";
    EXPECT_EQ(UnprotectData(*sealed, &back), UnprotectResult::Ok);
    EXPECT_EQ(back, plain);
  }
  // A random nonce: the same text never seals the same way twice.
  EXPECT_NE(ProtectData("same"), ProtectData("same"));

  const std::string key = folder.Path() + "/protect.key";
  struct stat st {};
  ASSERT_EQ(stat(key.c_str(), &st), 0);
  // The key may be read and written by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
}

TEST(DataProtection, AnyAlteredByteFailsToUnprotect) {
  testing_support::TempSettingsFolder folder;
  const std::string sealed = *ProtectData("channel password");
  // The marker is skipped because a change there would make the value look unprotected, not
  // damaged.
  const size_t start = std::string("MRVP1:").size();
  for (size_t i = start; i < sealed.size(); ++i) {
    if (sealed[i] == '=') continue;  // padding carries no data
    std::string altered = sealed;
    // The replacement is a valid base64 character and differs from the one it replaces, so the
    // failure comes from the changed data and not from bad encoding.
    altered[i] = altered[i] == 'A' ? 'B' : 'A';
    std::string plain = "x";
    EXPECT_EQ(UnprotectData(altered, &plain), UnprotectResult::Failed) << i;
    // A failed call clears the output, so no part of a damaged text gets out.
    EXPECT_EQ(plain, "");
  }
  EXPECT_EQ(UnprotectData(sealed.substr(0, sealed.size() - 4), nullptr), UnprotectResult::Failed);
  EXPECT_EQ(UnprotectData("MRVP1:", nullptr), UnprotectResult::Failed);
  EXPECT_EQ(UnprotectData("MRVP1:!!!not base64!!!", nullptr), UnprotectResult::Failed);
}

TEST(DataProtection, AValueWithoutTheMarkerIsAnOlderForm) {
  testing_support::TempSettingsFolder folder;
  // The last value lacks just the colon, which belongs to the marker.
  for (const char* stored : {"", "plain password", "\xd7\xc6\xd4", "MRVP1"}) {
    std::string plain = "x";
    EXPECT_EQ(UnprotectData(stored, &plain), UnprotectResult::NotProtected) << stored;
    EXPECT_FALSE(platform::HasProtectedMarker(stored));
  }
  // Reading makes no key.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/protect.key"));
}

TEST(DataProtection, AnotherUsersKeyCannotOpenIt) {
  std::string sealed;
  {
    testing_support::TempSettingsFolder mine;
    sealed = *ProtectData("mine");
  }
  testing_support::TempSettingsFolder theirs;
  // The first folder and its key are gone. This try finds no key at all; the one after ProtectData
  // finds a different key, and both fail alike.
  EXPECT_EQ(UnprotectData(sealed, nullptr), UnprotectResult::Failed);
  ASSERT_TRUE(ProtectData("theirs").has_value());
  EXPECT_EQ(UnprotectData(sealed, nullptr), UnprotectResult::Failed);
}

TEST(DataProtection, ADamagedKeyFileIsKeptAsideAndReplaced) {
  testing_support::TempSettingsFolder folder;
  std::filesystem::create_directories(folder.Path());
  { std::ofstream(folder.Path() + "/protect.key") << "short"; }
  // Five bytes can't be a 32-byte key, so the file is moved aside and a new key made.
  const std::optional<std::string> sealed = ProtectData("x");
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(UnprotectData(*sealed, nullptr), UnprotectResult::Ok);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/protect.key.damaged"));
}

TEST(DataProtection, AKeyThatCannotBeReadIsNoKey) {
  testing_support::TempSettingsFolder folder;
  std::filesystem::create_directories(folder.Path() + "/protect.key");
  // Kept aside like a damaged one, and replaced...
  ASSERT_TRUE(ProtectData("x").has_value());
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "/protect.key.damaged"));

  // ...unless it can't be kept aside: then there is no protection, and no throw.
  testing_support::TempSettingsFolder other;
  std::filesystem::create_directories(other.Path() + "/protect.key");
  // A directory that is not empty can't be replaced by a rename, so the unreadable key has nowhere
  // to go.
  std::filesystem::create_directories(other.Path() + "/protect.key.damaged/kept");
  EXPECT_FALSE(ProtectData("x").has_value());
  EXPECT_EQ(UnprotectData(std::string(platform::kProtectedMarker) + "AAAA", nullptr),
            UnprotectResult::Failed);
}

}  // namespace
