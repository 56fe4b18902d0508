// The settings steps of the start-up over a temporary settings store and
// game folder: first run, reading with defaults and ranges, the speed test,
// the ignore list, the saved password and the write-back after the login.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/start/Settings.h"
#include "core/ClientConfig.h"
#include "core/RegKeyHandler.h"
#include "core/ThreadControl.h"
#include "platform/process/DebugOutput.h"
#include "platform/settings/DataProtection.h"
#include "platform/settings/Registry.h"
#include "platform/time/Clock.h"
#include "tests/support/InstantClock.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/TempSettingsFolder.h"

namespace {

using testing_support::InstantClock;

// A clock that moves `step` ms at every reading: the speed test, which reads
// it before and after its count, sees that much time pass.
class SteppingClock final : public platform::Clock {
 public:
  // Remembers the clock in use before installing itself, and the destructor puts that one back. It
  // can therefore sit on top of the fixture's clock, provided it goes out of scope first.
  explicit SteppingClock(uint32_t step) : previous_(&platform::TheClock()), step_(step) {
    platform::SetClock(this);
  }
  ~SteppingClock() override { platform::SetClock(previous_); }
  // Adds the step before it returns, so two readings in a row differ by exactly one step: with 400
  // they are 1400 and 1800.
  uint32_t NowMs() override { return now_ += step_; }
  // Derived from the same time but without moving it. At 1000 counts per ms and a frequency of
  // 1000000 it agrees with NowMs: 1400 ms gives 1400000 counts, or 1.4 s.
  uint64_t Counter() override { return uint64_t(now_) * 1000; }
  uint64_t CounterFrequency() override { return 1000000; }
  // Returns at once; only the clock's own time moves.
  void Sleep(uint32_t ms) override { now_ += ms; }

 private:
  platform::Clock* previous_;
  uint32_t step_;
  uint32_t now_ = 1000;
};

class SettingsTest : public ::testing::Test {
 protected:
  // The client's settings live in globals that outlast a test, so they are reset both here and in
  // the destructor. The members below are built before this body runs, so the temporary folders
  // already exist.
  SettingsTest() {
    TheRegKeyHandler.Close();
    TheThreadControl.ResetForTest();
    TheClientConfig.ResetForTest();
  }
  ~SettingsTest() override {
    // The hook may hold a reference to a local of the test body, which is gone by now, so it is
    // removed before anything else can write. This body also runs before the members are
    // destroyed, so the key is closed while its temporary store still exists.
    platform::SetRegWriteHook(nullptr);
    TheRegKeyHandler.Close();
    TheClientConfig.ResetForTest();
    TheThreadControl.ResetForTest();
  }

  // A main key that holds these values before the client starts.
  static void Store(const std::function<void(RegKeyHandler&)>& write) {
    // A handle of its own leaves TheRegKeyHandler closed, so the start-up still has to open the
    // key itself. A failed assertion here leaves only this function, not the test that called it.
    RegKeyHandler key;
    ASSERT_TRUE(key.Create(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey));
    write(key);
  }
  // The start-up's reading steps, as the game initialisation runs them.
  static void StartUp() {
    // The key is opened first, since the reading steps that follow take their values from it.
    OpenSettingsKey();
    ReadStartSettings();
    ReadIgnoreFile();
    ReadPasswordSettings();
    ReadGameSettings();
  }
  // A value as it is stored now; nullopt when absent.
  static std::optional<uint32_t> StoredNumber(const char* name) {
    RegKeyHandler key;
    if (!key.Open(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey)) return std::nullopt;
    // The odd default stands for "absent": it comes back only when the value can't be read as a
    // number. A test must therefore not store 0xA5A5A5A5 itself.
    const uint32_t a = key.GetProfileIntA(name, 0xA5A5A5A5);
    return a == 0xA5A5A5A5 ? std::nullopt : std::optional<uint32_t>(a);
  }
  // The default is a marker rather than an empty text, so that a stored "" is told apart from a
  // missing value; the password checks depend on that.
  static std::optional<std::string> StoredText(const char* name) {
    RegKeyHandler key;
    if (!key.Open(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey)) return std::nullopt;
    const std::string a = key.GetProfileStringA(name, "<absent>");
    return a == "<absent>" ? std::nullopt : std::optional<std::string>(a);
  }
  // Copies the names under the list's lock, so the result stays valid after the unlock. Next is
  // called before the first Current, and empty names are kept, as blank lines of the file count.
  static std::vector<std::string> IgnoredNames() {
    std::vector<std::string> names;
    NameList& list = TheClientConfig.IgnoreList;
    list.Lock();
    list.First();
    while (list.Next()) names.push_back(*list.Current());
    list.Unlock();
    return names;
  }

  testing_support::TempSettingsFolder settings_;
  testing_support::TempGameFolder game_;
  InstantClock clock_;
};

TEST_F(SettingsTest, AFreshStoreGetsTheFirstRunValuesInOrder) {
  platform::DebugOutputCapture debug;
  std::vector<std::string> written;
  // Records every write in order with repeats kept, which is how the second "MusicVolume" becomes
  // visible.
  platform::SetRegWriteHook([&](std::string_view name) { written.emplace_back(name); });
  StartUp();

  EXPECT_EQ(debug.All(), "**** CREATING REGISTRY ****\r\n");
  // The handle that made the key only writes, so every read gives its
  // default: "MusicVolume" reads as missing and the speed test writes it.
  EXPECT_EQ(written,
            (std::vector<std::string>{"AccountName", "AccountPassword", "LockTarget", "Shout",
                                      "GamaCorrection", "PageSound", "MusicVolume", "SoundVolume",
                                      "SavePassword", "Dither", "OnlyBox", "Path", "MusicVolume"}));
  // StoredText and StoredNumber open a new handle each time, so unlike the start-up's own handle
  // they see what was really stored.
  EXPECT_EQ(StoredText("AccountName"), "Guest");
  EXPECT_EQ(StoredText("AccountPassword"), "");
  EXPECT_EQ(StoredNumber("MusicVolume"), 10u);
  // The path depends on the temporary folder, so only its form is checked: not empty and without a
  // slash at the end.
  const std::optional<std::string> path = StoredText("Path");
  ASSERT_TRUE(path.has_value());
  EXPECT_FALSE(path->empty());
  EXPECT_NE(path->back(), '/');
  // The first run does not store these. The version, address and port checked below are defaults
  // held in memory only.
  for (const char* absent : {"Version", "MRVServerIP2", "NoMusic", "Kelbo", "Debug"}) {
    EXPECT_FALSE(StoredNumber(absent).has_value()) << absent;
    EXPECT_FALSE(StoredText(absent).has_value()) << absent;
  }
  EXPECT_EQ(ClientVersion, 7);
  EXPECT_STREQ(ServerText, "127.0.0.1");
  EXPECT_EQ(TheClientConfig.NoMusic.load(), 0u);
  EXPECT_EQ(TheClientConfig.Kelbo.load(), 20002);
  EXPECT_EQ(TheClientConfig.DebugMode.load(), 0u);
  EXPECT_STREQ(LoginName, "Guest");

  // The next start finds the key and writes nothing.
  TheRegKeyHandler.Close();
  // The hook is still installed, so with the list cleared any write by the second start would show
  // up here.
  written.clear();
  platform::DebugOutputCapture second;
  StartUp();
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(second.All(), "");
}

// One row of the table: what is stored, and how the setting is read afterwards. `read` is a
// function because the value must be fetched after the start-up has run, not while the table is
// built.
struct ValueCase {
  const char* name;
  std::optional<uint32_t> number;   // stored as a number
  std::optional<std::string> text;  // or as a text; neither: absent
  std::function<std::string()> read;
  std::string expected;
};

// Turns numbers into text, so that one table can compare numeric and text settings alike.
std::string Num(uint32_t v) {
  return std::to_string(v);
}

TEST_F(SettingsTest, EveryValueReadsWithItsDefaultAndRange) {
  // These lengths lie on either side of the limit for a stored text: 249 characters are read, and
  // the login name keeps the first 79, while 250 give the default "Guest".
  const std::string name249(249, 'n');
  const std::string name250(250, 'n');
  const auto config = [] { return &TheClientConfig; };
  // Most rows come in pairs, absent and stored, and the others probe the edges. Gamma accepts 7,
  // but 0 and 8 fall back to 1; a volume of 11 becomes 10; the debug value counts only when it is
  // exactly 584, as 583 and 585 both read as 0.
  const ValueCase cases[] = {
      {"AccountName", {}, {}, [] { return std::string(LoginName); }, "Guest"},
      {"AccountName", {}, name249, [] { return std::string(LoginName); }, std::string(79, 'n')},
      {"AccountName", {}, name250, [] { return std::string(LoginName); }, "Guest"},
      {"LockTarget", {}, {}, [=] { return Num(config()->LockTarget); }, "0"},
      {"LockTarget", 1, {}, [=] { return Num(config()->LockTarget); }, "1"},
      {"Shout", {}, {}, [=] { return Num(config()->Shout); }, "1"},
      {"Shout", 0, {}, [=] { return Num(config()->Shout); }, "0"},
      {"GamaCorrection", {}, {}, [=] { return Num(config()->GammaStep); }, "1"},
      {"GamaCorrection", 7, {}, [=] { return Num(config()->GammaStep); }, "7"},
      {"GamaCorrection", 0, {}, [=] { return Num(config()->GammaStep); }, "1"},
      {"GamaCorrection", 8, {}, [=] { return Num(config()->GammaStep); }, "1"},
      {"PageSound", {}, {}, [=] { return Num(config()->PageSound); }, "1"},
      {"PageSound", 0, {}, [=] { return Num(config()->PageSound); }, "0"},
      {"MusicVolume", 3, {}, [=] { return Num(config()->MusicVolume); }, "3"},
      {"MusicVolume", 11, {}, [=] { return Num(config()->MusicVolume); }, "10"},
      {"SoundVolume", {}, {}, [=] { return Num(config()->SoundVolume); }, "10"},
      {"SoundVolume", 0, {}, [=] { return Num(config()->SoundVolume); }, "0"},
      {"SoundVolume", 11, {}, [=] { return Num(config()->SoundVolume); }, "10"},
      {"SavePassword", {}, {}, [] { return Num(uint32_t(SavePasswordFlag)); }, "0"},
      {"SavePassword", 1, {}, [] { return Num(uint32_t(SavePasswordFlag)); }, "1"},
      {"Dither", {}, {}, [=] { return Num(config()->Dither); }, "1"},
      {"Dither", 0, {}, [=] { return Num(config()->Dither); }, "0"},
      {"Version", {}, {}, [] { return Num(ClientVersion); }, "7"},
      {"Version", 9, {}, [] { return Num(ClientVersion); }, "9"},
      {"MRVServerIP2", {}, {}, [] { return std::string(ServerText); }, "127.0.0.1"},
      {"MRVServerIP2", {}, "host:5000", [] { return std::string(ServerText); }, "host:5000"},
      {"NoMusic", {}, {}, [=] { return Num(config()->NoMusic); }, "0"},
      {"NoMusic", 0x0101, {}, [=] { return Num(config()->NoMusic); }, "1"},
      {"Kelbo", {}, {}, [=] { return Num(config()->Kelbo); }, "20002"},
      {"Kelbo", 5, {}, [=] { return Num(config()->Kelbo); }, "5"},
      {"Debug", {}, {}, [=] { return Num(config()->DebugMode); }, "0"},
      {"Debug", 583, {}, [=] { return Num(config()->DebugMode); }, "0"},
      {"Debug", 584, {}, [=] { return Num(config()->DebugMode); }, "584"},
      {"Debug", 585, {}, [=] { return Num(config()->DebugMode); }, "0"},
      {"CDTrack0", {}, {}, [=] { return Num(config()->CDTracks[0]); }, "0"},
      {"CDTrack0", 4, {}, [=] { return Num(config()->CDTracks[0]); }, "4"},
      {"CDTrack5", 2, {}, [=] { return Num(config()->CDTracks[5]); }, "2"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " -> " + c.expected);
    // Closed and deleted for each row, so that no value of the row before can pass for a default.
    TheRegKeyHandler.Close();
    (void)platform::RegDeleteKey(platform::kRegCurrentUser,
                                 RegKeyHandler::kMainKey);  // may be absent
    Store([&](RegKeyHandler& key) {
      // A stored volume keeps the speed test out of rows about other settings. Store also creates
      // the key, so the start-up finds it and skips the first-run values; whatever the row leaves
      // out is really absent.
      if (std::string(c.name) != "MusicVolume") key.WriteProfileInt("MusicVolume", 10);
      if (c.number) key.WriteProfileInt(c.name, *c.number);
      if (c.text) key.WriteProfileStringA(c.name, *c.text);
    });
    StartUp();
    EXPECT_EQ(c.read(), c.expected);
  }
}

TEST_F(SettingsTest, AMissingMusicVolumeIsDecidedByTheSpeedTest) {
  struct Case {
    std::optional<uint32_t> stored;
    uint32_t clockStep;
    // `runs` is the level the client holds in memory and `written` the one left in the store; the
    // two can differ.
    uint32_t runs;
    uint32_t written;
  };
  // The elapsed time equals the clock's step, so 400 ms counts as fast and 600 ms as slow. In the
  // last row the stored 100 is cut to 10 for this run, while the slow result writes 0 for the next
  // start.
  const Case cases[] = {
      {{}, 400, 10, 10},   // fast: music on
      {{}, 600, 0, 0},     // slow: music off
      {100, 400, 10, 10},  // stored as "not set": the level is cut to 10
      {100, 600, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clockStep);
    TheRegKeyHandler.Close();
    (void)platform::RegDeleteKey(platform::kRegCurrentUser,
                                 RegKeyHandler::kMainKey);  // may be absent
    Store([&](RegKeyHandler& key) {
      if (c.stored) key.WriteProfileInt("MusicVolume", *c.stored);
    });
    // Made after the store is filled and dropped at the end of each pass, which gives the
    // fixture's clock back before the next row.
    SteppingClock clock(c.clockStep);
    OpenSettingsKey();
    ReadStartSettings();
    EXPECT_EQ(TheClientConfig.MusicVolume.load(), c.runs);
    EXPECT_EQ(StoredNumber("MusicVolume"), c.written);
  }
}

TEST_F(SettingsTest, IgnoreFileLinesBecomeNames) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    std::vector<std::string> names;
  };
  // A line end closes a name rather than starting another, so a final one adds no empty entry. Of
  // the 1500 characters 998 are kept and the other 502 are dropped, not turned into a second name.
  const Case cases[] = {
      {"CR LF lines", "Alda\r\n\r\nBrom\r\n", {"Alda", "", "Brom"}},
      {"no final line end", "Alda\r\n\r\nBrom", {"Alda", "", "Brom"}},
      {"LF lines", "Alda\n\nBrom\n", {"Alda", "", "Brom"}},
      {"a long line", std::string(1500, 'x') + "\r\nBrom\r\n", {std::string(998, 'x'), "Brom"}},
      {"an empty file", "", {}},
      {"no file", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied first, so that the names compared come from this row's file alone.
    TheClientConfig.IgnoreList.Empty();
    if (c.file) game_.WriteHostFile("Ignore.Txt", *c.file);
    ReadIgnoreFile();
    EXPECT_EQ(IgnoredNames(), c.names);
    // Removed so that the "no file" row and the checks after the loop find nothing. The result is
    // ignored, as that row has no file to remove.
    std::remove(game_.HostPath("Ignore.Txt").c_str());
  }
  // Optional: a missing file is no fault, one that is there and can't be read is told.
  platform::DebugOutputCapture debug;
  ReadIgnoreFile();
  EXPECT_EQ(debug.All(), "");
  // A folder of the same name exists but can't be read as a file, which sets off the message
  // without touching access rights. It has to go again before a file of that name can be written.
  std::filesystem::create_directories(game_.HostPath("Ignore.Txt"));
  ReadIgnoreFile();
  EXPECT_TRUE(IgnoredNames().empty());
  EXPECT_EQ(debug.All(), "Start-up: \"Ignore.Txt\" is a folder, not a file\r\n");
  std::filesystem::remove(game_.HostPath("Ignore.Txt"));
  // The quit routine empties the list.
  game_.WriteHostFile("Ignore.Txt", "Alda\r\n");
  ReadIgnoreFile();
  ASSERT_EQ(IgnoredNames().size(), 1u);
  // The assertion before this shows that the list held a name, so finding it empty afterwards is
  // the work of Quit. The fixture's destructor resets the thread control.
  TheThreadControl.Quit();
  EXPECT_TRUE(IgnoredNames().empty());
}

TEST_F(SettingsTest, TheSavedPasswordIsSealedAndEarlierFormsStillRead) {
  // Sealed and read back, even at the dialog's 79 characters.
  const std::string long79(79, 'p');
  const std::string sealed = ProtectStoredPassword(long79);
  EXPECT_TRUE(platform::HasProtectedMarker(sealed));
  EXPECT_EQ(sealed.find(long79), std::string::npos);
  EXPECT_LE(sealed.size(), 249u);  // fits a string value as it is read
  Store([&](RegKeyHandler& key) {
    key.WriteProfileInt("MusicVolume", 10);
    key.WriteProfileInt("SavePassword", 1);
    key.WriteProfileStringA("AccountPassword", sealed);
  });
  StartUp();
  EXPECT_STREQ(LoginPassword, long79.c_str());

  // The earlier form: each byte XOR the deployment byte (0xA7 by default).
  std::string old = "secret";
  // XOR with the same byte undoes itself, so this loop builds the stored form by the step that
  // would also read it: 's' is 0x73 and becomes 0xD4. The cast brings the int result back to one
  // byte.
  for (char& ch : old) ch = static_cast<char>(ch ^ 0xA7);
  EXPECT_EQ(ReadStoredPassword(old), "secret");

  // A sealed value with one byte changed gives nothing; an empty one too.
  std::string altered = ProtectStoredPassword("secret");
  // The byte lies just past the middle, away from the start of the text. Choosing 'B' when it is
  // already 'A' makes sure that it changes; otherwise the value could stay whole and still open.
  char& byte = altered[altered.size() / 2 + 3];
  byte = byte == 'A' ? 'B' : 'A';
  EXPECT_EQ(ReadStoredPassword(altered), "");
  EXPECT_EQ(ReadStoredPassword(""), "");
}

TEST_F(SettingsTest, TheWriteBackStoresTheLoginAndForgetsAnUntickedPassword) {
  std::string old = "secret";
  for (char& ch : old) ch = static_cast<char>(ch ^ 0xA7);
  Store([&](RegKeyHandler& key) {
    key.WriteProfileInt("MusicVolume", 10);
    key.WriteProfileInt("SavePassword", 1);
    key.WriteProfileInt("OnlyBox", 3);
    key.WriteProfileStringA("AccountPassword", old);
  });
  StartUp();
  ASSERT_STREQ(LoginPassword, "secret");
  // Reading changed nothing stored.
  EXPECT_EQ(StoredText("AccountPassword"), old);
  // Absent before the write-back, so the address found afterwards must have been stored by it.
  EXPECT_FALSE(StoredText("MRVServerIP2").has_value());

  // Stands for the name typed at the login; it differs from the one read at the start, so the
  // store has to follow the global.
  std::snprintf(LoginName, sizeof LoginName, "Alda");
  WriteBackLoginSettings();
  EXPECT_EQ(StoredText("MRVServerIP2"), "127.0.0.1");  // as it was read
  EXPECT_EQ(StoredNumber("SavePassword"), 1u);
  EXPECT_EQ(StoredNumber("OnlyBox"), 3u);
  EXPECT_EQ(StoredText("AccountName"), "Alda");
  // The sealed text is not compared with a fixed one; its marker and the password read back from
  // it are checked instead.
  const std::optional<std::string> stored = StoredText("AccountPassword");
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(platform::HasProtectedMarker(*stored));  // the earlier form is sealed now
  EXPECT_EQ(ReadStoredPassword(*stored), "secret");

  // LoginPassword still holds "secret" here, so the empty text stored below comes from the flag
  // alone. The value is overwritten with "" and not deleted, or StoredText would give nullopt.
  SavePasswordFlag = 0;
  WriteBackLoginSettings();
  EXPECT_EQ(StoredNumber("SavePassword"), 0u);
  EXPECT_EQ(StoredText("AccountPassword"), "");
}

}  // namespace
