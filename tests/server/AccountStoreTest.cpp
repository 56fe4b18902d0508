/*
 * Checks the account store against a real file and, in the last test, in memory. The file tests
 * write through one store, look at the raw bytes, and load them with a second store as a restarted
 * server would. They pin down the line format, the file's permissions, and what becomes of lines
 * that cannot be read. The in-memory test swaps the password check for one that records its
 * hashes, to compare the work done for known and unknown names.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "server/AccountStore.h"

namespace {

// Gives each test a folder of its own and the path of an accounts file in it that does not exist
// yet.
class AccountStoreFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs that go on at the same time out of each other's
    // folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("mrv-accounts-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "accounts").string();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string FileText() const {
    // Binary, so the text compares byte for byte. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path folder_;
  std::string path_;
};

TEST_F(AccountStoreFile, AccountsSurviveARestartAndTheFileHoldsNoPassword) {
  {
    AccountStore store(path_);
    ASSERT_TRUE(store.Load());
    ASSERT_TRUE(store.Add("Guest", "hunter2-password"));
    ASSERT_TRUE(store.Add("Second", "other-secret"));
    ASSERT_TRUE(store.Add("guest", "new-password"));  // the same account, a new password
    EXPECT_EQ(store.Size(), 2u);
  }
  const std::string text = FileText();
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_EQ(text.find("new-password"), std::string::npos);
  EXPECT_EQ(text.find("other-secret"), std::string::npos);
  // The account keeps its first spelling, "Guest", although the last Add wrote "guest". A tab
  // parts the name from the hash.
  EXPECT_NE(text.find("Guest\t$argon2"), std::string::npos) << text;
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  // The mask drops the file type bits. 0600 leaves reading and writing to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  AccountStore restarted(path_);
  ASSERT_TRUE(restarted.Load());
  EXPECT_EQ(restarted.Size(), 2u);
  // Account names match in any case, and the later password has replaced the first.
  EXPECT_TRUE(restarted.Verify("GUEST", "new-password"));
  EXPECT_FALSE(restarted.Verify("Guest", "hunter2-password"));
  EXPECT_TRUE(restarted.Verify("second", "other-secret"));
  EXPECT_FALSE(restarted.Verify("Nobody", "other-secret"));
  EXPECT_FALSE(restarted.Verify("Second", ""));
}

TEST_F(AccountStoreFile, AMalformedLineIsReportedWithItsNumberSkippedAndKept) {
  {
    AccountStore store(path_);
    ASSERT_TRUE(store.Add("Guest", "pw"));
  }
  // One whole valid line with its line end, reused below as a building block.
  const std::string good = FileText();
  {
    std::ofstream out(path_, std::ios::binary);
    // Five lines: one without a tab, the valid one, a name without a hash, a hash without a name,
    // and the valid one again.
    out << "no tab here\n" << good << "Empty\t\n\t$argon2id$x\n" << good;
  }
  std::vector<std::string> reports;
  AccountStore store(path_);
  // Bad lines do not make Load fail; they go to the callback one by one, and the valid account is
  // still read.
  ASSERT_TRUE(store.Load([&](const std::string& line) { reports.push_back(line); }));
  EXPECT_EQ(store.Size(), 1u);
  EXPECT_TRUE(store.Verify("Guest", "pw"));
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_NE(reports[0].find(" line 1: "), std::string::npos) << reports[0];
  EXPECT_NE(reports[1].find(" line 3: no password hash"), std::string::npos) << reports[1];
  EXPECT_NE(reports[2].find(" line 4: no valid account name"), std::string::npos) << reports[2];
  EXPECT_NE(reports[3].find(" line 5: the account is there already"), std::string::npos);

  // Adding an account writes the unread lines back as they were, in their places.
  ASSERT_TRUE(store.Add("Other", "pw2"));
  const std::string kept = FileText();
  // rfind from position 0 tests for a prefix. The comparison stops at the tab after "Other",
  // because the salted hash behind it differs on each run.
  EXPECT_EQ(kept.rfind("no tab here\n" + good + "Empty\t\n\t$argon2id$x\n" + good + "Other\t", 0),
            0u)
      << kept;
}

TEST_F(AccountStoreFile, NamesOutsideTheRulesAreRefusedAndAMissingFileIsEmpty) {
  AccountStore store(path_);
  ASSERT_TRUE(store.Load());
  EXPECT_EQ(store.Size(), 0u);
  std::string error;
  // 80 characters is one too many, as the 79 accepted below show. A tab or a line end inside a
  // name would break the file's own format.
  for (const std::string& name :
       {std::string(), std::string(80, 'a'), std::string("tab\there"), std::string("line\nend")}) {
    EXPECT_FALSE(store.Add(name, "pw", &error)) << name;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(store.Add(std::string(79, 'a'), "pw"));
  // No temporary file stays beside the accounts file after a successful Add.
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
}

// A name the store does not know costs the same check as a wrong password:
// one check each, against a hash of the same kind and cost.
TEST(AccountStore, UnknownAndKnownNamesTakeTheSameHashPath) {
  // Without a path the store works in memory alone.
  AccountStore store;
  ASSERT_TRUE(store.Add("Guest", "right"));
  std::vector<std::string> checked;
  // Notes each hash and still runs the real check, so results stay true while the calls are
  // counted.
  store.SetPasswordCheck([&](const std::string& hash, std::string_view password) {
    checked.push_back(hash);
    return AccountStore::CheckPassword(hash, password);
  });
  EXPECT_FALSE(store.Verify("Nobody", "right"));
  ASSERT_EQ(checked.size(), 1u);
  EXPECT_FALSE(store.Verify("Guest", "wrong"));
  ASSERT_EQ(checked.size(), 2u);
  EXPECT_TRUE(store.Verify("guest", "right"));
  ASSERT_EQ(checked.size(), 3u);
  // "$argon2id$v=19$m=...,t=...,p=...$": the parameters, all before the salt.
  const auto parameters = [](const std::string& hash) {
    // Searching from one past the '$' of "$m=" finds the '$' that ends the parameters, so the salt
    // and the hash are cut off.
    return hash.substr(0, hash.find('$', hash.find("$m=") + 1));
  };
  EXPECT_EQ(checked[0].rfind("$argon2", 0), 0u) << checked[0];
  EXPECT_EQ(parameters(checked[0]), parameters(checked[1]));
  // Equal parameters but a different hash: the unknown name was not checked against Guest's own.
  EXPECT_NE(checked[0], checked[1]);
  // Even a check that takes anything never lets an unknown name in.
  store.SetPasswordCheck([](const std::string&, std::string_view) { return true; });
  EXPECT_FALSE(store.Verify("Nobody", "anything"));
}

}  // namespace
