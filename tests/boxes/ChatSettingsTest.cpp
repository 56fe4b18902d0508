// The chat settings of an account in a settings store of the test's own:
// loaded when the box is built, saved when the tree saves its state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/CAutoLock.h"
#include "core/RegKeyHandler.h"
#include "core/TraceLog.h"
#include "platform/process/DebugOutput.h"
#include "platform/settings/DataProtection.h"
#include "platform/settings/Registry.h"
#include "tests/boxes/ChatFixture.h"
#include "ui/widgets/ButtonUI.h"

namespace {

using namespace testing_support;
using namespace std::string_literals;

constexpr auto kUser = RegKeyHandler::kCurrentUser;
// The key of the account that the fixture's SetUp names, so the tests can look at the store
// without going through the chat box.
const std::string kAnn = "Software\\Halvex\\MRV\\Ann";

// The helpers reach the store directly through RegKeyHandler, so a test can lay down values before
// the box loads them and check what a save left behind. The box reads its settings only while it
// is being built: values must be stored before the first Chat() or followed by Rebuild(), or the
// box already there will not see them.
class ChatSettings : public ChatBox {
 protected:
  // Values written straight into a key of the store.
  static void Store(const std::string& key,
                    const std::vector<std::pair<std::string, std::string>>& values) {
    RegKeyHandler k;
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(k.Create(kUser, key), 1);
    for (const auto& [name, value] : values) k.WriteProfileStringA(name, value);
  }
  // Gives nullopt when either the key or the value is missing. The marker default keeps a missing
  // value apart from one stored empty, as Channel0pwd is for a channel without a password.
  static std::optional<std::string> Read(const std::string& key, const std::string& name) {
    RegKeyHandler k;
    if (!k.Open(kUser, key)) return std::nullopt;
    const std::string missing = "(missing)";
    std::string value = k.GetLongProfileString(name, missing);
    if (value == missing) return std::nullopt;
    return value;
  }
  // Removes the account's key with its two lists.
  static void ForgetAccount() {
    // Delete results are dropped because the keys may not exist yet; the closing check is what
    // shows that the account is gone. The lists go first, then the account's own key through its
    // parent.
    RegKeyHandler k;
    if (k.Open(kUser, kAnn)) {
      (void)k.DeleteKey("IgnoreList");
      (void)k.DeleteKey("ChatterChannels");
    }
    if (k.Open(kUser, RegKeyHandler::kMainKey)) (void)k.DeleteKey("Ann");
    ASSERT_FALSE(KeyExists(kAnn));
  }
  // The account's saved channels as given, and nothing else.
  static void StoreChannels(const std::vector<std::pair<std::string, std::string>>& values) {
    // The old key goes first because Store only overwrites the names it is given: a Channel0pwd or
    // a higher number from an earlier save would otherwise stay and be loaded.
    RegKeyHandler k;
    if (k.Open(kUser, kAnn)) (void)k.DeleteKey("ChatterChannels");
    Store(kAnn + "\\ChatterChannels", values);
  }
  static bool KeyExists(const std::string& key) {
    RegKeyHandler k;
    return k.Open(kUser, key) == 1;
  }
  // The whole file as raw bytes, so a search for a password covers every place in it and not just
  // the value where it belongs.
  std::string StoreFile() {
    std::ifstream in(platform::RegistryFilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Lowercase hex, two digits a byte: "oak" gives 6f616b. The loop variable is unsigned so that a
  // byte above 127 cannot give a negative index.
  static std::string Hex(const std::string& text) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
      hex += digits[c >> 4];
      hex += digits[c & 15];
    }
    return hex;
  }
  // The packets of type 0x0030 since the last ClearSent, in the order sent. The s suffix matters:
  // the type starts with a zero byte, and a plain literal would end there and compare as empty.
  std::vector<std::string> Joins() {
    std::vector<std::string> joins;
    for (const std::string& b : SentBytes())
      if (b.compare(0, 2, "\x00\x30"s) == 0) joins.push_back(b);
    return joins;
  }
};

// 201 names, one of them 256 characters long, go through a save and a load. The long one is
// expected at Ignore0 because "L" sorts before "Name".
TEST_F(ChatSettings, LongListsAndLongNamesReadBackWhole) {
  ChatterUI& chat = Chat();
  std::set<std::string, NoCaseLess> names;
  for (int i = 0; i < 200; ++i) names.insert("Name" + std::to_string(i));
  names.insert(std::string(256, 'L'));
  chat.Ignored() = ChatterUI::IgnoreSet(names.begin(), names.end());
  chat.SaveState();
  EXPECT_EQ(Read(kAnn + "\\IgnoreList", "Ignore0"), std::string(256, 'L'));  // first in order
  EXPECT_EQ(Rebuild().Ignored(), ChatterUI::IgnoreSet(names.begin(), names.end()));
}

// Ignore2 is absent, so "dan" at Ignore3 is not loaded; the marker at Channel1 likewise keeps
// Guild from being joined.
TEST_F(ChatSettings, AListEndsAtItsFirstGapOrMarkerAndTheSaveRenumbersIt) {
  Store(kAnn + "\\IgnoreList", {{"Ignore0", "amy"}, {"Ignore1", "Bob"}, {"Ignore3", "dan"}});
  Store(kAnn + "\\ChatterChannels",
        {{"Channel0", "Trade"}, {"Channel1", ChatterUI::kEndMarker}, {"Channel2", "Guild"}});
  ChatterUI& chat = Chat();
  EXPECT_EQ(chat.Ignored(), (ChatterUI::IgnoreSet{"amy", "Bob"}));
  EXPECT_EQ(Joins(), std::vector{"\x00\x30\x00\x05Trade\x00\x00"s});

  // "Al" sorts before "amy" when case is ignored, so every name moves up one number. The old
  // Ignore3 and Channel2 must vanish in the save, or a longer list could later run on into them.
  chat.Ignored().insert("Al");
  chat.SaveState();
  EXPECT_EQ(Read(kAnn + "\\IgnoreList", "Ignore0"), "Al");
  EXPECT_EQ(Read(kAnn + "\\IgnoreList", "Ignore1"), "amy");
  EXPECT_EQ(Read(kAnn + "\\IgnoreList", "Ignore2"), "Bob");
  EXPECT_EQ(Read(kAnn + "\\IgnoreList", "Ignore3"), std::nullopt);
  EXPECT_EQ(Read(kAnn + "\\ChatterChannels", "Channel0"), "Trade");
  EXPECT_EQ(Read(kAnn + "\\ChatterChannels", "Channel0pwd"), "");
  EXPECT_EQ(Read(kAnn + "\\ChatterChannels", "Channel1"), std::nullopt);
  EXPECT_EQ(Read(kAnn + "\\ChatterChannels", "Channel2"), std::nullopt);
}

TEST_F(ChatSettings, ThePagesFlagIsToldAtEachEntryAndANewAccountTakesPages) {
  struct Case {
    const char* name;
    bool accountKey;
    std::optional<uint32_t> pages;  // the stored value
    uint32_t flagBefore;
    std::vector<std::string> sent;
    uint32_t flagAfter;
  };
  // A missing value counts as on, and so does any stored number but zero: 5 loads as flag 1 and is
  // saved back as 1. The packet goes out even where the flag does not change, as in the second
  // row.
  const Case cases[] = {
      {"no account key: the default", false, std::nullopt, 0, {"\x00\x59\x01"s}, 1},
      {"no account key, on before", false, std::nullopt, 1, {"\x00\x59\x01"s}, 1},
      {"a key without the value", true, std::nullopt, 0, {"\x00\x59\x01"s}, 1},
      {"pages off", true, 0, 1, {"\x00\x59\x00"s}, 0},
      {"pages on", true, 5, 0, {"\x00\x59\x01"s}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old box must go before the store and the flag are set up; otherwise Chat() would hand it
    // back without loading anything.
    ChatterUI::DestroyInstance();
    ForgetAccount();
    if (c.accountKey) {
      RegKeyHandler k;
      ASSERT_EQ(k.Create(kUser, kAnn), 1);
      if (c.pages) k.WriteProfileInt("Pages", *c.pages);
    }
    TheClientConfig.PagesAllowed.store(c.flagBefore);
    ClearSent();
    ChatterUI& chat = Chat();
    EXPECT_EQ(SentBytes(), c.sent);
    EXPECT_EQ(TheClientConfig.PagesAllowed.load(), c.flagAfter);
    EXPECT_EQ(chat.PagesOnButton()->IsVisible(), c.flagAfter == 1);
    EXPECT_EQ(chat.PagesOffButton()->IsVisible(), c.flagAfter == 0);

    chat.SaveState();
    RegKeyHandler k;
    ASSERT_EQ(k.Open(kUser, kAnn), 1);
    // The default of 99 is neither flag value, so a save that left Pages out fails here.
    EXPECT_EQ(k.GetProfileIntA("Pages", 99), c.flagAfter);
  }
}

// Three stored forms are loaded in turn: protected, plain and altered. What each one opens to is
// read from the join packet that the rebuilt box sends, where a two-byte length comes before each
// text: 0x0B for the 11 characters of "s3cret!Pass".
TEST_F(ChatSettings, PasswordsAreStoredProtectedAndReadInEveryForm) {
  const std::string secret = "s3cret!Pass";
  ChatterUI& chat = Chat();
  chat.JoinChannel("Guild", secret);
  chat.JoinChannel("Trade", "");
  chat.SaveState();
  const std::string file = StoreFile();
  EXPECT_EQ(file.find(secret), std::string::npos);
  EXPECT_EQ(file.find(Hex(secret)), std::string::npos);
  const std::optional<std::string> stored = Read(kAnn + "\\ChatterChannels", "Channel0pwd");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(platform::HasProtectedMarker(*stored));
  EXPECT_EQ(Read(kAnn + "\\ChatterChannels", "Channel1"), "Trade");
  EXPECT_EQ(Read(kAnn + "\\ChatterChannels", "Channel1pwd"), "");
  ClearSent();
  Rebuild();
  EXPECT_EQ(Joins(), (std::vector{"\x00\x30\x00\x05Guild\x00\x0Bs3cret!Pass"s,
                                  "\x00\x30\x00\x05Trade\x00\x00"s}));

  // An earlier version's plain password still joins, and is protected at the next save.
  StoreChannels({{"Channel0", "Guild"}, {"Channel0pwd", "oak"}});
  // Cleared before the rebuild, so that Joins() holds just what the load sends.
  ClearSent();
  Rebuild().SaveState();
  EXPECT_EQ(Joins(), std::vector{"\x00\x30\x00\x05Guild\x00\x03oak"s});
  std::optional<std::string> now = Read(kAnn + "\\ChatterChannels", "Channel0pwd");
  ASSERT_TRUE(now);
  EXPECT_TRUE(platform::HasProtectedMarker(*now));
  EXPECT_EQ(StoreFile().find(Hex("oak")), std::string::npos);

  // A protected value with one byte changed opens to no password.
  std::string altered = *now;
  // Picks a letter that differs from the one there, so the value really changes. The channel is
  // still joined, but with an empty password.
  altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
  StoreChannels({{"Channel0", "Guild"}, {"Channel0pwd", altered}});
  ClearSent();
  Rebuild();
  EXPECT_EQ(Joins(), std::vector{"\x00\x30\x00\x05Guild\x00\x00"s});
}

TEST_F(ChatSettings, WithoutProtectionAPasswordIsSavedEmptyNeverPlain) {
  // A protection key that can be neither read nor replaced.
  std::filesystem::create_directories(settings_.Path() + "/" + platform::kProtectionKeyFileName);
  // Folders stand at both names, and the second has an entry inside, so it is not empty.
  std::filesystem::create_directories(settings_.Path() + "/" + platform::kProtectionKeyFileName +
                                      ".damaged/kept");
  // Proves the set-up works; if protection still succeeded, the checks below would be testing the
  // wrong path.
  ASSERT_FALSE(platform::ProtectData("probe"));
  ChatterUI& chat = Chat();
  chat.JoinChannel("Guild", "s3cret!Pass");
  chat.SaveState();
  EXPECT_EQ(Read(kAnn + "\\ChatterChannels", "Channel0"), "Guild");
  // Empty rather than nullopt: the value is written, just without the password.
  EXPECT_EQ(Read(kAnn + "\\ChatterChannels", "Channel0pwd"), "");
  EXPECT_EQ(StoreFile().find(Hex("s3cret!Pass")), std::string::npos);
}

// The 48s carry the passwords, as they must; no trace or debugger line does,
// on any path a password takes: join, save, load in each stored form, and a
// save that cannot protect it.
TEST_F(ChatSettings, NoTraceOrDebuggerLineCarriesAPassword) {
  // Both captures start before the box is built, so they also cover its first load.
  TraceCapture trace;
  platform::DebugOutputCapture debug;
  ChatterUI& chat = Chat();
  chat.JoinChannel("Guild", "s3cret!Pass");
  chat.SaveState();
  Rebuild();
  StoreChannels({{"Channel0", "Guild"}, {"Channel0pwd", "plainOak"}});
  Rebuild().SaveState();
  std::string altered = *Read(kAnn + "\\ChatterChannels", "Channel0pwd");
  altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
  StoreChannels({{"Channel0", "Guild"}, {"Channel0pwd", altered}});
  Rebuild();
  // The earlier saves needed a key file; it has to go before a folder can take its name.
  std::filesystem::remove_all(settings_.Path() + "/" + platform::kProtectionKeyFileName);
  std::filesystem::create_directories(settings_.Path() + "/" + platform::kProtectionKeyFileName);
  std::filesystem::create_directories(settings_.Path() + "/" + platform::kProtectionKeyFileName +
                                      ".damaged/kept");
  Chat().JoinChannel("Keep", "unsaf3Pass");
  Chat().SaveState();

  const std::vector<std::string> joins = Joins();
  // The five are the first JoinChannel, the loads of the protected, plain and altered values, and
  // the join of Keep. Indexes 1 and 2 show that the passwords really went through the loads, so
  // their absence from the traces means something.
  ASSERT_EQ(joins.size(), 5u);
  EXPECT_EQ(joins[1], "\x00\x30\x00\x05Guild\x00\x0Bs3cret!Pass"s);
  EXPECT_EQ(joins[2], "\x00\x30\x00\x05Guild\x00\x08plainOak"s);
  for (const std::string& secret : {"s3cret!Pass"s, "plainOak"s, "unsaf3Pass"s}) {
    SCOPED_TRACE(secret);
    EXPECT_EQ(trace.Text().find(secret), std::string::npos);
    EXPECT_EQ(debug.All().find(secret), std::string::npos);
    EXPECT_EQ(debug.All().find(Hex(secret)), std::string::npos);
  }
}

// The save must give up at once when the UI lock is taken: the holder lets go only after SaveState
// returns, so a save that waited for the lock would hang the test.
TEST_F(ChatSettings, WhileAnotherThreadHoldsTheUILockTheStoreKeepsTheLastSave) {
  ChatterUI& chat = Chat();
  chat.Ignored().insert("amy");
  chat.SaveState();
  chat.Ignored().insert("bob");
  std::promise<void> held, release;
  std::thread holder([&] {
    CAutoLock guard(Root().GetUILock());
    held.set_value();
    release.get_future().wait();
  });
  // Waits until the holder has the lock; without this the save could run first and succeed.
  held.get_future().wait();
  chat.SaveState();
  release.set_value();
  holder.join();
  EXPECT_EQ(Read(kAnn + "\\IgnoreList", "Ignore0"), "amy");
  EXPECT_EQ(Read(kAnn + "\\IgnoreList", "Ignore1"), std::nullopt);
  // With the lock free again the same call writes "bob", so the skipped save lost nothing from the
  // box itself.
  chat.SaveState();
  EXPECT_EQ(Read(kAnn + "\\IgnoreList", "Ignore1"), "bob");
}

// A backslash separates keys in a path, so the name "a\b" written as it stands would make a key
// "a" with "b" under it. It is stored as a%5Cb instead, and the rebuild shows that loading uses
// the same form.
TEST_F(ChatSettings, AnAccountNameWithABackslashWritesOnlyItsOwnKey) {
  ThePlayer.SetAccountName("a\\b");
  ChatterUI& chat = Chat();
  chat.Ignored().insert("bob");
  chat.SaveState();
  EXPECT_TRUE(KeyExists("Software\\Halvex\\MRV\\a%5Cb\\IgnoreList"));
  EXPECT_FALSE(KeyExists("Software\\Halvex\\MRV\\a"));
  EXPECT_EQ(Rebuild().Ignored(), ChatterUI::IgnoreSet{"bob"});
}

}  // namespace
