/*
 * Exercises RegKeyHandler on a settings store in a temporary folder. SetUp creates the main key,
 * so a test can Open it, write values and read them back, and TearDown checks that no handle is
 * left open. Open gives a key that reads and writes, while a key from Create writes but answers
 * reads with the defaults. Calls that open, create or delete return 1 on success and 0 on failure;
 * reads report nothing and return the caller's default. Where a test needs data the handler would
 * not write itself, it goes through the platform calls and closes that handle by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/RegKeyHandler.h"
#include "platform/settings/Registry.h"
#include "tests/support/TempSettingsFolder.h"

namespace {

constexpr auto kUser = RegKeyHandler::kCurrentUser;

class RegKeyHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The local handler closes its key when SetUp returns; the key itself stays in the store for
    // the test to open.
    RegKeyHandler setup;
    ASSERT_EQ(setup.Create(kUser, RegKeyHandler::kMainKey), 1);
  }
  // Runs after the locals of the test body are gone, so a handle counted here was leaked by a
  // handler or by a raw open.
  void TearDown() override { EXPECT_EQ(platform::RegOpenHandleCount(), 0u); }

  testing_support::TempSettingsFolder folder_;
};

TEST_F(RegKeyHandlerTest, ValuesSurviveClosingAndReopening) {
  {
    RegKeyHandler key;
    ASSERT_EQ(key.Open(kUser, RegKeyHandler::kMainKey), 1);
    key.WriteProfileInt("MusicVolume", 10);
    // As a signed 32-bit number this would be -2, so it shows that large values come back
    // unsigned.
    key.WriteProfileInt("Big", 0xFFFFFFFEu);
    key.WriteProfileStringA("AccountName", "Guest");
    key.WriteProfileStringA("Empty", "");
  }
  RegKeyHandler key;
  // The lower-case spelling must reach the key written above: key names are matched without regard
  // to case.
  ASSERT_EQ(key.Open(kUser, "software\\halvex\\mrv"), 1);
  EXPECT_EQ(key.GetProfileIntA("MusicVolume", 100), 10u);
  EXPECT_EQ(key.GetProfileIntA("Big", 0), 0xFFFFFFFEu);
  EXPECT_STREQ(key.GetProfileStringA("AccountName", "x"), "Guest");
  EXPECT_STREQ(key.GetProfileStringA("Empty", "x"), "");
}

TEST_F(RegKeyHandlerTest, ReadsFallBackToTheirDefaults) {
  RegKeyHandler key;
  ASSERT_EQ(key.Open(kUser, RegKeyHandler::kMainKey), 1);
  key.WriteProfileStringA("Text", "12");
  const uint8_t shortNumber[2] = {1, 0};
  // The raw handle lets the test store numbers of the wrong size, which WriteProfileInt has no way
  // to do.
  platform::RegHandle raw = platform::kRegNoKey;
  ASSERT_EQ(platform::RegOpenKey(kUser, RegKeyHandler::kMainKey, platform::RegAccess::All, &raw),
            platform::kRegSuccess);
  ASSERT_EQ(platform::RegSetValue(raw, "Short", platform::kRegDword, shortNumber, 2),
            platform::kRegSuccess);
  // Eight bytes whose first four would read as 1. The default 7 below shows that a value of the
  // wrong size is refused and not cut down.
  ASSERT_EQ(platform::RegSetValue(raw, "Long", platform::kRegDword, "\1\0\0\0\0\0\0\0", 8),
            platform::kRegSuccess);
  platform::RegCloseKey(raw);

  EXPECT_EQ(key.GetProfileIntA("Text", 7), 7u);   // a string is no number
  EXPECT_EQ(key.GetProfileIntA("Short", 7), 7u);  // two bytes are not read as four
  EXPECT_EQ(key.GetProfileIntA("Long", 7), 7u);
  EXPECT_EQ(key.GetProfileIntA("Missing", 7), 7u);
  EXPECT_STREQ(key.GetProfileStringA("Missing", "???"), "???");

  // 249 characters and the terminator fill the 250 bytes offered; one more is too long.
  const std::string fits(249, 'f'), tooLong(250, 'l');
  key.WriteProfileStringA("Fits", fits);
  key.WriteProfileStringA("TooLong", tooLong);
  key.WriteProfileStringA("Huge", std::string(5000, 'h'));
  EXPECT_EQ(key.GetProfileStringA("Fits", "d"), fits);
  // A stored text that is too long gives the default, not its first 249 characters.
  EXPECT_STREQ(key.GetProfileStringA("TooLong", "d"), "d");
  EXPECT_STREQ(key.GetProfileStringA("Huge", "d"), "d");
  // A default longer than the buffer is cut to fit it.
  EXPECT_EQ(std::string(key.GetProfileStringA("Missing", std::string(400, 'z'))),
            std::string(255, 'z'));
}

TEST_F(RegKeyHandlerTest, ALongReadTakesTheWholeText) {
  RegKeyHandler key;
  ASSERT_EQ(key.Open(kUser, RegKeyHandler::kMainKey), 1);
  const std::string huge(5000, 'h');
  key.WriteProfileStringA("Huge", huge);
  key.WriteProfileStringA("Empty", "");
  platform::RegHandle raw = platform::kRegNoKey;
  ASSERT_EQ(platform::RegOpenKey(kUser, RegKeyHandler::kMainKey, platform::RegAccess::All, &raw),
            platform::kRegSuccess);
  // Five bytes with a zero in the middle, so the stored size and the length of the text differ.
  ASSERT_EQ(platform::RegSetValue(raw, "Zero", platform::kRegSz, "ab\0cd", 5),
            platform::kRegSuccess);
  platform::RegCloseKey(raw);

  EXPECT_EQ(key.GetLongProfileString("Huge", "d"), huge);
  EXPECT_STREQ(key.GetProfileStringA("Huge", "d"), "d");  // the short read keeps its limit
  EXPECT_EQ(key.GetLongProfileString("Empty", "d"), "");
  EXPECT_EQ(key.GetLongProfileString("Zero", "d"), "ab");  // a zero byte ends the text
  // The long read returns a string of its own, so a default of 400 characters comes back whole;
  // the short read cuts it to 255.
  EXPECT_EQ(key.GetLongProfileString("Missing", std::string(400, 'z')), std::string(400, 'z'));
  RegKeyHandler closed;
  EXPECT_EQ(closed.GetLongProfileString("Huge", "d"), "d");
}

TEST_F(RegKeyHandlerTest, TheBufferHoldsTheLastReadOnly) {
  RegKeyHandler key;
  ASSERT_EQ(key.Open(kUser, RegKeyHandler::kMainKey), 1);
  key.WriteProfileStringA("A", "first value");
  key.WriteProfileStringA("B", "2nd");
  const char* a = key.GetProfileStringA("A", "");
  EXPECT_STREQ(a, "first value");
  const char* b = key.GetProfileStringA("B", "");
  // Compares the pointers, not the texts: both reads return the handler's one buffer. After the
  // second read, a shows "2nd" too, so a caller must copy a text it wants to keep.
  EXPECT_EQ(a, b);
  EXPECT_STREQ(b, "2nd");  // no tail of the longer text before it
}

TEST_F(RegKeyHandlerTest, WithoutAnOpenKeyNothingHappens) {
  RegKeyHandler key;
  // Without a key the write is dropped silently; the read below still gives its default.
  key.WriteProfileInt("X", 1);
  EXPECT_EQ(key.GetProfileIntA("X", 9), 9u);
  EXPECT_STREQ(key.GetProfileStringA("X", "d"), "d");
  EXPECT_EQ(key.DeleteValue("X"), 0);
  EXPECT_EQ(key.DeleteKey("X"), 0);
  // Open does not create a missing key, and the handler stays closed after the failure.
  EXPECT_EQ(key.Open(kUser, "Software\\Nobody"), 0);
  EXPECT_FALSE(key.IsOpen());
}

TEST_F(RegKeyHandlerTest, AKeyFromCreateWritesButReadsDefaults) {
  RegKeyHandler key;
  ASSERT_EQ(key.Create(kUser, RegKeyHandler::kMainKey), 1);
  key.WriteProfileInt("MusicVolume", 10);
  // The 10 was stored all the same, as the read after Open shows. Code that needs to read after
  // Create has to Open the key first.
  EXPECT_EQ(key.GetProfileIntA("MusicVolume", 100), 100u);
  ASSERT_EQ(key.Open(kUser, RegKeyHandler::kMainKey), 1);
  EXPECT_EQ(key.GetProfileIntA("MusicVolume", 100), 10u);
}

TEST_F(RegKeyHandlerTest, DeleteValueAndKey) {
  RegKeyHandler key;
  ASSERT_EQ(key.Open(kUser, RegKeyHandler::kMainKey), 1);
  key.WriteProfileInt("Gone", 1);
  EXPECT_EQ(key.DeleteValue("Gone"), 1);
  EXPECT_EQ(key.DeleteValue("Gone"), 0);
  EXPECT_EQ(key.GetProfileIntA("Gone", 5), 5u);
  EXPECT_EQ(key.DeleteKey("NoSuchKey"), 0);
  {
    // The scope closes this key before its parent deletes it.
    RegKeyHandler sub;
    ASSERT_EQ(sub.Create(kUser, RegKeyHandler::AccountKey("Guest") + "\\IgnoreList"), 1);
    sub.WriteProfileStringA("Ignore0", "Bob");
  }
  RegKeyHandler account;
  ASSERT_EQ(account.Open(kUser, RegKeyHandler::AccountKey("Guest")), 1);
  // The key goes together with the value inside it; the second call finds nothing and returns 0.
  EXPECT_EQ(account.DeleteKey("IgnoreList"), 1);
  EXPECT_EQ(account.DeleteKey("IgnoreList"), 0);
  RegKeyHandler check;
  EXPECT_EQ(check.Open(kUser, RegKeyHandler::AccountKey("Guest") + "\\IgnoreList"), 0);
}

TEST_F(RegKeyHandlerTest, EachObjectOwnsItsOwnHandle) {
  {
    RegKeyHandler first;
    ASSERT_EQ(first.Open(kUser, RegKeyHandler::kMainKey), 1);
    first.WriteProfileInt("N", 3);
    ASSERT_EQ(first.Open(kUser, RegKeyHandler::kMainKey), 1);    // closes the first key
    ASSERT_EQ(first.Create(kUser, RegKeyHandler::kMainKey), 1);  // so does Create
    EXPECT_EQ(platform::RegOpenHandleCount(), 1u);
    // Back to a key from Open, because the copies made below must be able to read N.
    ASSERT_EQ(first.Open(kUser, RegKeyHandler::kMainKey), 1);

    // A copy opens the same key again instead of sharing the handle, so the count goes from 1 to
    // 2.
    RegKeyHandler copy(first);
    EXPECT_EQ(platform::RegOpenHandleCount(), 2u);
    RegKeyHandler assigned;
    ASSERT_EQ(assigned.Open(kUser, "Software"), 1);
    assigned = first;  // its own key is closed, the other's opened again
    // Assigned's old handle is closed and a new one opened, so it stays at 3: one each for first,
    // copy and assigned.
    EXPECT_EQ(platform::RegOpenHandleCount(), 3u);
    const RegKeyHandler& self = assigned;  // through a reference: a self-assignment on purpose
    // Closing the old key before looking at the source would lose the key here.
    assigned = self;
    EXPECT_EQ(platform::RegOpenHandleCount(), 3u);
    first.Close();
    // Closing first leaves both copies readable, which they could not be with a shared handle.
    EXPECT_EQ(copy.GetProfileIntA("N", 0), 3u);
    EXPECT_EQ(assigned.GetProfileIntA("N", 0), 3u);
    EXPECT_EQ(assigned.SubkeyName(), RegKeyHandler::kMainKey);
  }
  EXPECT_EQ(platform::RegOpenHandleCount(), 0u);
}

TEST_F(RegKeyHandlerTest, AnAccountNameIsAlwaysOneKey) {
  for (const char* raw : {"a\\b", "..\\..\\x", "../up", "/abs", "%5C", ""}) {
    const std::string account = raw;
    SCOPED_TRACE(account);
    RegKeyHandler key;
    // Unescaped, "a\\b" would make a key a with a key b below it, and the names with dots could
    // climb out of the main key. The empty name needs a key of its own too.
    ASSERT_EQ(key.Create(kUser, RegKeyHandler::AccountKey(account)), 1);
    key.WriteProfileInt("Pages", 1);
    // The key is closed first, since it is deleted through its parent next.
    key.Close();
    // The main key got one subkey for it, which has no subkeys of its own.
    RegKeyHandler main;
    ASSERT_EQ(main.Open(kUser, RegKeyHandler::kMainKey), 1);
    EXPECT_EQ(main.DeleteKey(RegKeyHandler::EscapeKeyName(account)), 1);
  }
  // The percent sign has to be escaped as well, or two different accounts could share one key.
  EXPECT_NE(RegKeyHandler::EscapeKeyName("%5C"), RegKeyHandler::EscapeKeyName("\\"));
  // Nothing but the store was made, and nothing beside the settings folder.
  std::vector<std::string> made;
  // Starts at the parent of the settings folder, so anything made beside that folder would be
  // listed too.
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder_.Parent())) {
    made.push_back(std::filesystem::relative(e.path(), folder_.Parent()).string());
  }
  // The directory iterator promises no order, so the names are sorted before they are compared.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"morvane", "morvane/settings.reg"}));
}

}  // namespace
