/*
 * Writes lines through the process-wide debug log and compares the bytes found on disk or on
 * standard error. The fixture points XDG_STATE_HOME at a fresh folder named after the process id,
 * so the log path the platform code derives falls inside it. The log has no handle: open, write
 * and close act on shared state, and TearDown closes it before deleting the folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/process/DebugOutput.h"
#include "platform/process/InstanceLock.h"
#include "tests/support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;

std::string Read(const fs::path& file) {
  // Binary mode keeps the carriage returns, which the expectations compare byte for byte.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A state folder of the test's own.
class DebugLogTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("mrv-debug-log-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    env_.Set("XDG_STATE_HOME", root_.c_str());
    env_.Set("MRV_DEBUG", nullptr);
  }
  void TearDown() override {
    platform::CloseDebugLog();
    fs::remove_all(root_);
  }
  fs::path Log() const { return root_ / "morvane" / "debug.log"; }

  fs::path root_;
  ScopedEnv env_;
};

TEST_F(DebugLogTest, EveryLineGoesToTheStateFoldersFileAndThePreviousRunIsKept) {
  EXPECT_EQ(platform::DebugLogPath(), Log().string());
  platform::OutputDebugText("before the log\r\n");
  ASSERT_TRUE(platform::OpenDebugLog());
  platform::OutputDebugText("Init!\r\n");
  platform::OutputDebugText("02 00 1A \r\n");
  // On disk at once, before the log closes.
  EXPECT_EQ(Read(Log()), "Init!\r\n02 00 1A \r\n");
  struct stat st {};
  ASSERT_EQ(stat(Log().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Opened again without a close in between: the full file must move to debug.log.1 and an empty
  // one take its place. Lines written while no log is open reach neither file.
  ASSERT_TRUE(platform::OpenDebugLog());  // the next run
  platform::OutputDebugText("second run\r\n");
  platform::CloseDebugLog();
  platform::OutputDebugText("after the log\r\n");
  EXPECT_EQ(Read(Log()), "second run\r\n");
  EXPECT_EQ(Read(root_ / "morvane" / "debug.log.1"), "Init!\r\n02 00 1A \r\n");
}

TEST_F(DebugLogTest, AnotherRunsLogIsLeftAlone) {
  ASSERT_TRUE(platform::OpenDebugLog());
  platform::OutputDebugText("the running copy\r\n");
  platform::CloseDebugLog();
  {
    // What another process holding the log looks like from here.
    const auto other = platform::InstanceLock::TryTake("DebugLog");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(platform::OpenDebugLog());
    platform::OutputDebugText("a second copy\r\n");
  }
  EXPECT_EQ(Read(Log()), "the running copy\r\n");
  // With no debug.log.1, the refused open is known to have stopped before it moved the other run's
  // file aside.
  EXPECT_FALSE(fs::exists(root_ / "morvane" / "debug.log.1"));
}

TEST_F(DebugLogTest, StandardErrorHasTheLinesOnlyHeadlessOrWithMrvDebug) {
  struct Case {
    const char* headless;
    const char* debug;
    bool open;
    bool toStderr;
  };
  // MRV_DEBUG set to "0" counts as off, and the last two rows show that standard error doesn't
  // depend on an open log.
  const Case cases[] = {
      {"1", nullptr, true, true}, {"0", nullptr, true, false},  {"0", "1", true, true},
      {"0", "0", true, false},    {"1", nullptr, false, false}, {"1", "1", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("MRV_HEADLESS=") + c.headless + " MRV_DEBUG=" +
                 (c.debug ? c.debug : "unset") + (c.open ? " with the log" : " without it"));
    ScopedEnv env;
    env.Set("MRV_HEADLESS", c.headless);
    env.Set("MRV_DEBUG", c.debug);
    if (c.open) {
      ASSERT_TRUE(platform::OpenDebugLog());
    } else {
      platform::CloseDebugLog();
    }
    testing::internal::CaptureStderr();
    platform::OutputDebugText("Receive Registration\r\n");
    const std::string err = testing::internal::GetCapturedStderr();
    platform::CloseDebugLog();
    EXPECT_EQ(err, c.toStderr ? "Receive Registration\r\n" : "");
    if (c.open) {
      // Each open starts a new file, so one line is expected here even after earlier rows wrote
      // theirs.
      EXPECT_EQ(Read(Log()), "Receive Registration\r\n");
    }
  }
}

}  // namespace
