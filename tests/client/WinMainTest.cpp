// Start-up: the launch word, the single-instance rule, the launcher's
// updates and the message loop, headless in a temporary game folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "audio/CDAudio.h"
#include "platform/process/InstanceLock.h"
#include "tests/client/ClientFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TreePaths.h"

extern char** environ;

namespace {

using namespace platform;
using testing_support::ClientFixture;
using testing_support::LoginServer;
using testing_support::TempGameFolder;

class WinMainTest : public ClientFixture {};

TEST_F(WinMainTest, TheLaunchWordAloneReachesTheMessageLoop) {
  StartLoggedIn();
  EXPECT_EQ(GetWindowText(MainWindow()), std::string("Logged in as ") + LoginServer::kAccount);
  EXPECT_EQ(FirstActivationFlag.load(), 1);
  // WinMain runs on another thread, so the close is posted to its message loop and the result
  // collected afterwards.
  PostMessage(MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(QuitFlag.load(), 1);
}

// The word must match exactly: the cases differ in capitals, a space before or after, a lost last
// letter, or are empty. Each ends before "Init!" is written.
TEST_F(WinMainTest, AnyOtherCommandLineEndsWithThreeAndTheLauncherMessage) {
  for (const char* line : {"runmorvane", "RunMorvane ", "", " RunMorvane", "RunMorvan"}) {
    SCOPED_TRACE(line);
    // Starts each round afresh, so that the one box counted below is this round's own.
    Reset();
    EXPECT_EQ(WinMain(nullptr, nullptr, line, 1), 3);
    const auto boxes = RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, language_texts::Text(102));
    EXPECT_EQ(boxes[0].caption, language_texts::Text(101));
    EXPECT_EQ(boxes[0].type, MB_OK);
    EXPECT_EQ(debug_.All().find("Init!"), std::string::npos);
  }
}

TEST_F(WinMainTest, TheLaunchersNewTextsAreTheOnesShown) {
  game_.WriteHostFile("NewLang.Txt", "* new texts\r\n" + std::string(100, 'x') + "\r\n");
  std::string newTexts;
  // The launcher message uses texts 101 and 102, so the file needs at least 102 lines.
  for (int n = 1; n <= 102; ++n) newTexts += "Neu " + std::to_string(n) + "\r\n";
  game_.WriteHostFile("NewLang.Txt", newTexts);
  // A wrong word shows the message at once, which proves that the new texts are taken over before
  // the command line is judged.
  EXPECT_EQ(WinMain(nullptr, nullptr, "wrong", 1), 3);
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Neu 102");
  EXPECT_EQ(boxes[0].caption, "Neu 101");
  EXPECT_EQ(game_.ReadHostFile("Language.Txt"), newTexts);
  // The update is copied, not moved: its source remains.
  EXPECT_TRUE(game_.HostFileExists("NewLang.Txt"));
}

// Each file of the game folder that start-up reads and finds missing or
// damaged gets one line, in the debugger output and in "Error.Log"; the
// start goes on as before (here to the agreement, which is cancelled).
TEST_F(WinMainTest, AMissingOrDamagedStartUpFileGetsOneLine) {
  struct Case {
    const char* what;
    std::function<void(TempGameFolder&)> prepare;
    std::vector<std::string> lines;
  };
  // Makes a step that puts a directory where the start-up expects a file of that name.
  const auto folder = [](const char* name) {
    return [name](TempGameFolder& g) { std::filesystem::create_directories(g.HostPath(name)); };
  };
  const Case cases[] = {
      {"an empty game folder",
       [](TempGameFolder& g) { std::filesystem::remove(g.HostPath("Language.Txt")); },
       {"\"Language.Txt\" is missing", "\"License.txt\" is missing"}},
      {"texts that are a folder",
       [&](TempGameFolder& g) {
         // Each case starts with a good "Language.Txt"; it has to go before a directory can take
         // its name.
         std::filesystem::remove(g.HostPath("Language.Txt"));
         folder("Language.Txt")(g);
         g.WriteHostFile("License.txt", "Be kind.\r\n");
       },
       {"\"Language.Txt\" is a folder, not a file"}},
      {"texts without a text",
       [](TempGameFolder& g) {
         // Remarks and blank lines do not count as texts, so a file can have content and still
         // hold none.
         g.WriteHostFile("Language.Txt", "* nothing but a remark\r\n\r\n");
         g.WriteHostFile("License.txt", "Be kind.\r\n");
       },
       {"\"Language.Txt\" holds no texts"}},
      {"a licence that is a folder",
       folder("License.txt"),
       {"\"License.txt\" is a folder, not a file"}},
      {"an empty licence",
       [](TempGameFolder& g) { g.WriteHostFile("License.txt", ""); },
       {"\"License.txt\" is empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so that neither damage nor "Error.Log" carries over to the next.
    TempGameFolder game;
    game.WriteHostFile("Language.Txt", language_texts::FileContent());
    c.prepare(game);
    Reset();
    platform::DebugOutputCapture debug;
    EXPECT_EQ(WinMain(nullptr, nullptr, "RunMorvane", 1), 1);
    std::string told;
    // Keeps only the start-up complaints; other debugger output in the same run does not matter
    // here.
    for (const std::string& text : debug.Texts())
      if (text.rfind("Start-up: ", 0) == 0) told += text;
    std::string expected;
    for (const std::string& line : c.lines) expected += "Start-up: " + line + "\r\n";
    // Comparing the joined text also fixes the order and rules out extra lines: the missing texts
    // are reported before the missing licence.
    EXPECT_EQ(told, expected);
    EXPECT_EQ(game.ReadHostFile("Error.Log"), expected);
  }
}

TEST_F(WinMainTest, ARunningPatcherEndsTheStartQuietly) {
  // The test plays the patcher by holding its lock until the end of the scope.
  auto patcher = InstanceLock::TryTake("RedidOZClass");
  ASSERT_NE(patcher, nullptr);
  EXPECT_EQ(WinMain(nullptr, nullptr, "RunMorvane", 1), 1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(QuitFlag.load(), 1);
  EXPECT_EQ(MainWindow(), 0u);
  EXPECT_EQ(debug_.All().find("Init!"), std::string::npos);
}

TEST_F(WinMainTest, ASecondCopyBesideARunningOneEndsWithOne) {
  // Keeps the start waiting at the dialog, so the locks can be looked at while WinMain is still
  // running.
  HoldAtTheAgreement();
  StartWinMain("RunMorvane");
  ASSERT_TRUE(WaitForStart());
  EXPECT_TRUE(InstanceLock::IsHeld("AppClass"));
  // The running copy keeps "AppClass"; the patcher's name is only looked at.
  EXPECT_FALSE(InstanceLock::IsHeld("RedidOZClass"));
  TheThreadControl.Quit();
  EXPECT_EQ(WinMainResult(), 1);
  EXPECT_FALSE(InstanceLock::IsHeld("AppClass"));
}

// Programs and lists are copied over their targets and the sources stay. Archives are moved, and
// only when the target does not exist yet: SNMCI stays as it was, SNMCD takes its new name.
TEST_F(WinMainTest, TheLaunchersUpdatesReplaceTheirTargets) {
  game_.WriteHostFile("NewMRV.Exe", "new program");
  game_.WriteHostFile("MRV.Exe", "old program");
  game_.WriteHostFile("newserv.txt", "new list");  // names match without regard to case
  game_.WriteHostFile("Game Files/SNMCI.___", "new archive I");
  game_.WriteHostFile("Game Files/SNMCI._", "archive I in use");
  game_.WriteHostFile("Game Files/SNMCD.___", "new archive D");
  ApplyLauncherUpdates();
  EXPECT_EQ(game_.ReadHostFile("MRV.Exe"), "new program");
  EXPECT_EQ(game_.ReadHostFile("NewMRV.Exe"), "new program");
  EXPECT_EQ(game_.ReadHostFile("ServerList.Txt"), "new list");
  EXPECT_TRUE(game_.HostFileExists("newserv.txt"));
  EXPECT_FALSE(game_.HostFileExists("Patch.Exe"));
  // An archive whose target exists stays where it is.
  EXPECT_EQ(game_.ReadHostFile("Game Files/SNMCI._"), "archive I in use");
  EXPECT_TRUE(game_.HostFileExists("Game Files/SNMCI.___"));
  EXPECT_EQ(game_.ReadHostFile("Game Files/SNMCD._"), "new archive D");
  EXPECT_FALSE(game_.HostFileExists("Game Files/SNMCD.___"));
}

TEST_F(WinMainTest, CloseQuitsOnceAndEndsTheLoop) {
  // Counts the leave packets by watching the quit routine's step for them; read only once WinMain
  // has returned.
  int quits = 0;
  TheThreadControl.SetQuitStepObserver([&](ThreadControl::QuitStep step) {
    if (step == ThreadControl::QuitStep::SendLeavePacket) ++quits;
  });
  StartLoggedIn();
  PostMessage(MainWindow(), WM_CLOSE, 0, 0);
  // The second close finds the quit begun or done, and must not tell the server again.
  PostMessage(MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(MainWindow(), 0u);  // the default processing destroyed it
}

TEST_F(WinMainTest, AQuitOnAnotherThreadEndsTheLoopAtOnce) {
  StartLoggedIn();
  // The join makes sure that Quit() has returned before the wait for WinMain starts.
  std::thread([] { TheThreadControl.Quit(); }).join();
  // The quit's own steps (the leave packet's pause, the connection's close)
  // are done and no thread is left to post a message: the loop ends on the
  // quit's wake alone, whether it was in its wait or on its way to it.
  const bool ended = winMain_.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!ended) PostQuitMessage(0);  // so that the test can end
  ASSERT_TRUE(ended);
  EXPECT_EQ(WinMainResult(), 1);
}

TEST_F(WinMainTest, AWmQuitEndsWinMainWithItsCode) {
  StartLoggedIn();
  PostQuitMessage(7);
  // The code given to PostQuitMessage comes back in place of the usual 1.
  EXPECT_EQ(WinMainResult(), 7);
  // The quit routine ran all the same: the server was told, no thread is left.
  EXPECT_EQ(QuitFlag.load(), 1);
  EXPECT_TRUE(testing_support::Eventually([&] { return server_.Leaves() == 1; }));
}

// The program itself, started as the launcher does, in the test's folders.
class ClientProgram {
 public:
  // Its standard error (with the debugger output when headless) goes to
  // `errorFile`; its state folder is `configHome`/state/morvane. `mode` is
  // the environment that makes it headless or not.
  ClientProgram(const std::string& gameFolder, const std::string& configHome,
                const std::string& errorFile = "/dev/null",
                const std::vector<std::string>& mode = {"MRV_HEADLESS=1"}) {
    // Held at its agreement dialog until it quits.
    const std::string script = gameFolder + "/Hold.script";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the program is spawned.
    std::ofstream(script) << "wait-dialog 139\n";
    // The child gets this list as its whole environment; nothing is inherited from the test's own.
    std::vector<std::string> env = {
        "XDG_CONFIG_HOME=" + configHome, "XDG_STATE_HOME=" + configHome + "/state",
        "MRV_DIALOG_SCRIPT=" + script, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    env.insert(env.end(), mode.begin(), mode.end());
    std::vector<char*> envp;
    // These pointers lead into the strings of env, so env must be complete by now: a later insert
    // could move them.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = testing_support::BuiltProgram("client/mrv-client").string();
    char word[] = "RunMorvane";
    char* argv[] = {program.data(), word, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child changes its folder, the test keeps its own. File actions run in order, so a
    // relative errorFile would be opened inside the game folder.
    posix_spawn_file_actions_addchdir_np(&actions, gameFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    ok_ = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  // Kills only a child that was started and not yet collected: once it is reaped, its pid may
  // belong to another process.
  ~ClientProgram() {
    if (ok_ && !reaped_) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  bool Started() const { return ok_; }
  // The exit code, or -1 when it is still running after `ms`.
  int WaitMs(int ms) {
    // Polls every 10 ms, so 300 means 30 tries. Below 10 there is no try and the answer is -1 at
    // once.
    for (int i = 0; i < ms / 10; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        // Death by a signal is reported as 128 plus its number, 137 for SIGKILL, which keeps it
        // apart from WinMain's own results.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  void Kill() {
    kill(pid_, SIGKILL);
    Wait();
  }
  // Does not collect the child; WaitMs does that and yields its exit code.
  void Signal(int signal) { kill(pid_, signal); }

 private:
  void Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
  }
  pid_t pid_ = 0;
  bool ok_ = false;
  bool reaped_ = false;
};

TEST_F(WinMainTest, OneProgramAtATimeAndAKilledOneBlocksNobody) {
  ClientProgram first(game_.Path(), settings_.Parent());
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(testing_support::Eventually([] { return InstanceLock::IsHeld("AppClass"); }, 10000));
  {
    ClientProgram second(game_.Path(), settings_.Parent());
    // The first program holds "AppClass" throughout, so the second ends by itself with 1.
    EXPECT_EQ(second.WaitMs(10000), 1);
  }
  // SIGKILL gives the program no chance to release its lock, yet the third must be able to take
  // it. Kill() also waits, so the first is gone before the third starts.
  first.Kill();
  ClientProgram third(game_.Path(), settings_.Parent());
  ASSERT_TRUE(testing_support::Eventually([] { return InstanceLock::IsHeld("AppClass"); }, 10000));
  EXPECT_EQ(third.WaitMs(300), -1);  // it runs
}

TEST_F(WinMainTest, AnInterruptClosesTheWindowAndTheGameQuitsInOrder) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::string errors = game_.HostPath("client.err");
    ClientProgram client(game_.Path(), settings_.Parent(), errors);
    ASSERT_TRUE(client.Started());
    // Waits until the start has got as far as "Init!" before signalling. The error file is
    // truncated at each spawn, so the second round cannot be satisfied by the first one's output.
    ASSERT_TRUE(testing_support::Eventually(
        [&] { return game_.ReadHostFile("client.err").find("Init!") != std::string::npos; },
        10000));
    client.Signal(signal);
    // A program simply killed by the signal would give 130 or 143 here instead of 1.
    EXPECT_EQ(client.WaitMs(10000), 1);  // WinMain's result after the quit routine
  }
}

TEST_F(WinMainTest, TheDebuggerOutputGoesToTheStateFolderAndToStandardErrorWhenHeadless) {
  struct Case {
    std::vector<std::string> mode;
    bool toStderr;
  };
  const Case cases[] = {{{"MRV_HEADLESS=1"}, true},
                        {{"MRV_HEADLESS=0"}, false},
                        {{"MRV_HEADLESS=0", "MRV_DEBUG=1"}, true}};
  const std::filesystem::path folder = settings_.Parent() + "/state/morvane";
  auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // The folder has to exist before the first program runs, because an old log is planted in it.
  std::filesystem::create_directories(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode.back());
    std::ofstream(folder / "debug.log", std::ios::binary) << "the run before\r\n";
    const std::string errors = game_.HostPath("client.err");
    ClientProgram client(game_.Path(), settings_.Parent(), errors, c.mode);
    ASSERT_TRUE(client.Started());
    // The planted log has no "Init!", so only the new run's output can end this wait.
    ASSERT_TRUE(testing_support::Eventually(
        [&] { return read(folder / "debug.log").find("Init!\r\n") != std::string::npos; }, 10000));
    client.Signal(SIGTERM);
    EXPECT_EQ(client.WaitMs(10000), 1);
    // Read after the program has ended, when its output is complete. It checks both ways: without
    // headless or debug mode, "Init!" must be absent.
    EXPECT_EQ(game_.ReadHostFile("client.err").find("Init!") != std::string::npos, c.toStderr);
    // The earlier log is kept under a new name instead of being overwritten or added to.
    EXPECT_EQ(read(folder / "debug.log.1"), "the run before\r\n");
  }
}

}  // namespace
