/*
 * Drives the settings registry through its handle calls and then looks at what reached the disk:
 * bytes, file modes and leftover files. A fixture gives each test its own settings folder and
 * wraps the create, open, set and get calls with their checks. The tests go through three steps:
 * change keys through a handle, close it, then open the key again or read the file to see what was
 * kept. Handles and the write fail point are shared by the whole process, so the fixture resets
 * the one and counts the other after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process/DebugOutput.h"
#include "platform/settings/Registry.h"
#include "platform/settings/SettingsFolder.h"
#include "tests/support/TempSettingsFolder.h"

namespace {

using namespace platform;

// Reads in binary so that comparisons are byte for byte. A file that can't be opened gives an
// empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class RegistryTest : public testing::Test {
 protected:
  // The fail point is cleared here as well as in the test that sets it, because a test that stops
  // early would otherwise make the writes of later tests fail. The handle count also proves that
  // calls which failed left no handle open.
  void TearDown() override {
    SetSettingsWriteFailPoint(SettingsWriteFailPoint::None);
    EXPECT_EQ(RegOpenHandleCount(), 0u) << "a test left a key open";
  }

  // The handle returned can write but not read, so a test that wants to read a value back goes
  // through OpenKey. The check is an EXPECT because an ASSERT can't stand in a function that
  // returns a value.
  RegHandle CreateKey(const std::string& path) {
    RegHandle key = kRegNoKey;
    EXPECT_EQ(RegCreateKey(kRegCurrentUser, path, &key), kRegSuccess);
    return key;
  }
  // Opens only a key that already exists, with rights both to read and to write.
  RegHandle OpenKey(const std::string& path) {
    RegHandle key = kRegNoKey;
    EXPECT_EQ(RegOpenKey(kRegCurrentUser, path, RegAccess::All, &key), kRegSuccess);
    return key;
  }
  // Copies the value in the machine's own byte order; the expected file texts below have the
  // lowest byte first.
  void SetDword(RegHandle key, const std::string& name, uint32_t value) {
    uint8_t b[4];
    std::memcpy(b, &value, 4);
    EXPECT_EQ(RegSetValue(key, name, kRegDword, b, 4), kRegSuccess);
  }
  // The size goes in as the room in the buffer and comes out as the size of the value.
  uint32_t Dword(RegHandle key, const std::string& name) {
    uint32_t type = 0, value = 0, size = 4;
    EXPECT_EQ(RegQueryValue(key, name, &type, &value, &size), kRegSuccess);
    EXPECT_EQ(type, kRegDword);
    return value;
  }

  testing_support::TempSettingsFolder folder_;
};

TEST_F(RegistryTest, ValuesSurviveInTheFileWithOwnerOnlyModes) {
  RegHandle key = CreateKey("Software\\Halvex\\MRV");
  SetDword(key, "MusicVolume", 7);
  EXPECT_EQ(RegSetValue(key, "AccountName", kRegSz, "Guest", 5), kRegSuccess);
  RegCloseKey(key);

  // Another folder holding only a copy of the file reads the same values.
  testing_support::TempSettingsFolder other;
  // The copy needs its folder to be there first, since copy_file makes none.
  std::filesystem::create_directories(other.Path());
  std::filesystem::copy_file(folder_.Path() + "/settings.reg", other.Path() + "/settings.reg");
  // Key and value names are found whatever their case.
  key = OpenKey("software\\HALVEX\\mrv");
  EXPECT_EQ(Dword(key, "musicvolume"), 7u);
  char text[16] = {};
  uint32_t type = 0, size = sizeof(text);
  EXPECT_EQ(RegQueryValue(key, "AccountName", &type, text, &size), kRegSuccess);
  EXPECT_EQ(type, kRegSz);
  // The string was stored as 5 bytes with no closing zero, so the size that came back bounds it.
  EXPECT_EQ(std::string(text, size), "Guest");
  RegCloseKey(key);

  // The modes are read in the first folder, the one the store wrote to. The second was made by the
  // test itself and would show the process's default mode.
  struct stat st {};
  ASSERT_EQ(stat((folder_.Path() + "/settings.reg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(folder_.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Three kinds of write are cut short: a changed value, a new value and a new key. Each must report
// the fault and leave both the file and what later calls read as they were.
TEST_F(RegistryTest, AWriteInterruptedBeforeItsRenameLeavesThePreviousFileWhole) {
  RegHandle key = CreateKey("Software\\Halvex\\MRV");
  SetDword(key, "Shout", 1);
  const std::string before = ReadFile(RegistryFilePath());

  SetSettingsWriteFailPoint(SettingsWriteFailPoint::BeforeRename);
  uint32_t two = 2;
  EXPECT_EQ(RegSetValue(key, "Shout", kRegDword, &two, 4), kRegWriteFault);
  EXPECT_EQ(RegSetValue(key, "Other", kRegSz, "x", 1), kRegWriteFault);
  RegHandle sub = kRegNoKey;
  EXPECT_EQ(RegCreateKey(key, "NewKey", &sub), kRegWriteFault);
  SetSettingsWriteFailPoint(SettingsWriteFailPoint::None);

  EXPECT_EQ(ReadFile(RegistryFilePath()), before);
  RegCloseKey(key);
  key = OpenKey("Software\\Halvex\\MRV");
  EXPECT_EQ(Dword(key, "Shout"), 1u);
  uint32_t type = 0, size = 0;
  EXPECT_EQ(RegQueryValue(key, "Other", &type, nullptr, &size), kRegFileNotFound);
  RegHandle missing = kRegNoKey;
  EXPECT_EQ(RegOpenKey(key, "NewKey", RegAccess::All, &missing), kRegFileNotFound);
  auto leftovers = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder_.Path())) {
      // A match at position 0 means the name starts with the prefix, and the comparison adds 1 or
      // 0 to the count.
      n += e.path().filename().string().rfind("settings.reg.tmp-", 0) == 0;
    }
    return n;
  };
  EXPECT_EQ(leftovers(), 3);  // as a crash would leave them
  // The next write goes through and clears what the cut writes left.
  SetDword(key, "Shout", 3);
  EXPECT_EQ(Dword(key, "Shout"), 3u);
  EXPECT_EQ(leftovers(), 0);
  RegCloseKey(key);
}

TEST_F(RegistryTest, KeyNamesAreDataNeverPaths) {
  // None of the names holds a backslash, the separator of key paths, so each is one part of a
  // path. They do hold slashes, a tab and a line end, which the file's own format uses, and "%41",
  // which would come back as "A" if it were decoded once too often.
  const std::vector<std::string> names = {"../../evil",  "a/b",        "..",
                                          "/etc/passwd", "x\ty\nz%41", "\xff\x01 space"};
  RegHandle main = CreateKey("Software\\Halvex\\MRV");
  for (const std::string& name : names) {
    RegHandle key = kRegNoKey;
    ASSERT_EQ(RegCreateKey(main, name, &key), kRegSuccess) << name;
    EXPECT_EQ(RegSetValue(key, name, kRegSz, name.data(), static_cast<uint32_t>(name.size())),
              kRegSuccess);
    RegCloseKey(key);
  }
  RegCloseKey(main);
  for (const std::string& name : names) {
    RegHandle key = OpenKey("Software\\Halvex\\MRV\\" + name);
    std::string value(64, '\0');
    uint32_t type = 0, size = 64;
    EXPECT_EQ(RegQueryValue(key, name, &type, value.data(), &size), kRegSuccess);
    EXPECT_EQ(value.substr(0, size), name);
    RegCloseKey(key);
  }
  // The only file made anywhere is the store itself.
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder_.Parent())) {
    files.push_back(std::filesystem::relative(e.path(), folder_.Parent()).string());
  }
  // The walk lists folders too: the two entries are the settings folder and the file in it.
  EXPECT_EQ(files.size(), 2u);
  EXPECT_NE(std::find(files.begin(), files.end(), "morvane/settings.reg"), files.end());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder_.Parent()) / "evil"));
}

TEST_F(RegistryTest, QueryReportsTypeAndSizeAndRefusesWhatDoesNotFit) {
  // Created, closed and opened again, since the handle from creating it could not query.
  RegCloseKey(CreateKey("Software"));
  RegHandle key = OpenKey("Software");
  EXPECT_EQ(RegSetValue(key, "Name", kRegSz, "abcdef", 6), kRegSuccess);
  uint32_t type = 0, size = 0;
  EXPECT_EQ(RegQueryValue(key, "Name", &type, nullptr, &size), kRegSuccess);
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(size, 6u);
  char small[4];
  // The size is set anew because the call before left 6 in it. With room for 4 bytes the query
  // fails, yet still reports the 6 that are needed.
  size = sizeof(small);
  EXPECT_EQ(RegQueryValue(key, "Name", &type, small, &size), kRegMoreData);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(RegQueryValue(key, "Missing", &type, nullptr, &size), kRegFileNotFound);
  EXPECT_EQ(RegDeleteValue(key, "Missing"), kRegFileNotFound);
  EXPECT_EQ(RegDeleteValue(key, "NAME"), kRegSuccess);
  EXPECT_EQ(RegQueryValue(key, "Name", &type, nullptr, &size), kRegFileNotFound);
  RegCloseKey(key);
}

TEST_F(RegistryTest, CreatedKeysWriteOnlyAndDeleteKeyIsNotRecursive) {
  // One call makes the missing keys along the path too, Guest among them.
  RegHandle created = CreateKey("Software\\Halvex\\MRV\\Guest\\Characters");
  SetDword(created, "N", 5);
  uint32_t type = 0, size = 0;
  EXPECT_EQ(RegQueryValue(created, "N", &type, nullptr, &size), kRegAccessDenied);
  RegHandle account = OpenKey("Software\\Halvex\\MRV\\Guest");
  EXPECT_EQ(RegDeleteKey(account, "Missing"), kRegFileNotFound);
  RegHandle parent = OpenKey("Software\\Halvex\\MRV");
  EXPECT_EQ(RegDeleteKey(parent, "Guest"), kRegAccessDenied);  // it has a subkey
  EXPECT_EQ(RegDeleteKey(account, "characters"), kRegSuccess);
  // A handle to a deleted key works no more.
  EXPECT_EQ(RegSetValue(created, "N", kRegDword, "\0\0\0\0", 4), kRegKeyDeleted);
  // Guest can go now that its only subkey is gone, even with the handle to it still open. Closing
  // the handles of deleted keys succeeds all the same.
  EXPECT_EQ(RegDeleteKey(parent, "Guest"), kRegSuccess);
  EXPECT_EQ(RegCloseKey(created), kRegSuccess);
  EXPECT_EQ(RegCloseKey(account), kRegSuccess);
  EXPECT_EQ(RegCloseKey(parent), kRegSuccess);
  EXPECT_EQ(RegCloseKey(parent), kRegInvalidHandle);
}

TEST_F(RegistryTest, ADamagedFileIsKeptAsideBeforeItIsReplaced) {
  std::filesystem::create_directories(folder_.Path());
  // The last line is the damage; the value before it must still load, its bytes 07 00 00 00
  // reading as 7.
  const std::string damaged = "MRVREG\t1\nK\tSoftware\nV\tGood\t4\t07000000\nrubbish line\n";
  std::ofstream(RegistryFilePath(), std::ios::binary) << damaged;
  RegHandle key = OpenKey("Software");
  EXPECT_EQ(Dword(key, "Good"), 7u);
  // This first write replaces the damaged file, so the copy kept aside must hold the old bytes
  // exactly.
  SetDword(key, "New", 1);
  RegCloseKey(key);
  EXPECT_EQ(ReadFile(RegistryFilePath() + ".damaged"), damaged);
  key = OpenKey("Software");
  EXPECT_EQ(Dword(key, "Good"), 7u);
  EXPECT_EQ(Dword(key, "New"), 1u);
  RegCloseKey(key);
}

// Values under a key line that can't be read were filed under the key before
// it, and the next write kept them there.
TEST_F(RegistryTest, ValuesUnderADamagedKeyLineBelongToNoKey) {
  const std::string longPart(kRegMaxKeyPart + 1, 'x');
  // Four ways a key line can fail: a bare percent sign, no name at all, a field too many, and a
  // name one character over the limit.
  const std::string damagedKeyLines[] = {"K\t%", "K", "K\tB\textra", "K\t" + longPart};
  for (const std::string& keyLine : damagedKeyLines) {
    SCOPED_TRACE(keyLine.substr(0, 20));
    std::filesystem::create_directories(folder_.Path());
    std::ofstream(RegistryFilePath(), std::ios::binary | std::ios::trunc)
        << "MRVREG\t1\nK\tA\n"
        << keyLine << "\nV\tb\t4\t02000000\n";
    RegHandle key = OpenKey("A");
    uint32_t type = 0, value = 0, size = 4;
    EXPECT_EQ(RegQueryValue(key, "b", &type, &value, &size), kRegFileNotFound);
    SetDword(key, "c", 3);
    RegCloseKey(key);
    // The write that added "c" must also have dropped the stray value. The search is
    // case-sensitive, so a key named "B" would not match it.
    EXPECT_EQ(ReadFile(RegistryFilePath()).find("\tb\t"), std::string::npos);
  }
}

// A folder where the settings file belongs reads as an empty store, told
// like a damaged file, and nothing replaces it.
TEST_F(RegistryTest, ASettingsFileThatIsAFolderIsToldAndLeftAlone) {
  std::filesystem::create_directories(RegistryFilePath() + "/inside");
  // Capturing starts before the first registry call, so that a message given on reading the store
  // is not missed.
  DebugOutputCapture debug;
  RegHandle key = kRegNoKey;
  EXPECT_EQ(RegCreateKey(kRegCurrentUser, "Software\\Halvex", &key), kRegWriteFault);
  // The failed create left nothing behind, not even the parent key "Software".
  EXPECT_EQ(RegOpenKey(kRegCurrentUser, "Software", RegAccess::All, &key), kRegFileNotFound);
  EXPECT_NE(debug.All().find("Settings store: the file is a folder, read as empty\r\n"),
            std::string::npos)
      << debug.All();
  EXPECT_TRUE(std::filesystem::is_directory(RegistryFilePath() + "/inside"));
}

}  // namespace
