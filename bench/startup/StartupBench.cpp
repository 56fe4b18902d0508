// The client's start-up: from the start of mrv-client to the first paint of
// the login dialog, which the headless dialog host reports on standard error
// ("dialog 108 first paint at T us", on the steady clock every process of
// the machine shares). Each start runs headless in a generated demo folder
// with a script that accepts the licence and leaves at the login dialog,
// against a server on loopback. A first start, not counted, settles the
// settings (the first run's speed test). The floor is the start's own
// 100 ms pause; the aim is under 150 ms. Run by hand: bench_startup; the
// last line is "start-up: N ms" (the median).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/LoadAverage.h"
#include "bench/Require.h"
#include "client/start/InitGame.h"
#include "core/RegKeyHandler.h"
#include "platform/settings/SettingsFolder.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/LoginService.h"
#include "tools/LanguageTextWriter.h"
#include "tools/LicenseTextWriter.h"

namespace {

constexpr int kLoginDialog = 108;
constexpr int kStarts = 15;

int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The demo folder with what the start reads, the settings folder naming the
// server, the script and the server itself, for the whole run.
class StartupRig {
 public:
  StartupRig() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mrv-startup-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ / "game");
    WriteFile(root_ / "game" / "Language.Txt", language_texts::FileContent());
    WriteFile(root_ / "game" / "License.txt", license_text::FileContent());
    // A sound pack of the size the start checks before the login (its
    // content is not read until later: a hole).
    std::filesystem::create_directories(root_ / "game" / "Game Files");
    WriteFile(root_ / "game" / "Game Files" / "MRVGameFile.VSB", "");
    std::filesystem::resize_file(root_ / "game" / "Game Files" / "MRVGameFile.VSB", kSoundPackSize);
    WriteFile(root_ / "script", "wait-dialog 139\nclick 1\nwait-dialog 108\nkey escape\n");

    InstallLoginService(server_, kDefaultMessageOfTheDay, accounts_);
    if (!server_.Start()) std::abort();
    platform::SetSettingsFolder((root_ / "config" / "morvane").string());
    RegKeyHandler key;
    Require(key.Create(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey), "the settings key");
    key.WriteProfileStringA("MRVServerIP2", "127.0.0.1:" + std::to_string(server_.Address().port));
    key.Close();
  }
  ~StartupRig() {
    server_.Stop();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // One start: the microseconds to the login dialog's first paint, nullopt
  // when it never painted.
  std::optional<int64_t> Start() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    const std::string config = "XDG_CONFIG_HOME=" + (root_ / "config").string();
    const std::string script = "MRV_DIALOG_SCRIPT=" + (root_ / "script").string();
    const std::string state = "XDG_STATE_HOME=" + (root_ / "state").string();
    std::vector<std::string> env = {config, state, script, "MRV_HEADLESS=1"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char program[] = MRV_CLIENT_PROGRAM;
    char word[] = "RunMorvane";
    char* argv[] = {program, word, nullptr};
    const std::string game = (root_ / "game").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, game.c_str());
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int64_t started = NowMicros();
    const bool spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::optional<int64_t> painted;
    if (spawned) {
      FILE* err = fdopen(pipeEnds[0], "r");
      char line[512];
      const std::string mark = "dialog " + std::to_string(kLoginDialog) + " first paint at %lld us";
      while (err && std::fgets(line, sizeof line, err)) {
        long long at = 0;
        if (!painted && std::sscanf(line, mark.c_str(), &at) == 1) painted = at - started;
      }
      if (err) std::fclose(err);
      int status = 0;
      waitpid(pid, &status, 0);
    } else {
      close(pipeEnds[0]);
    }
    return painted;
  }

 private:
  std::filesystem::path root_;
  AccountStore accounts_;
  GameServer server_{{"127.0.0.1", 0}};
};

StartupRig& Rig() {
  static StartupRig rig;
  return rig;
}

void BM_StartToLoginDialog(benchmark::State& state) {
  for (auto _ : state) {
    const std::optional<int64_t> micros = Rig().Start();
    if (!micros) {
      state.SkipWithError("the login dialog never painted");
      return;
    }
    state.SetIterationTime(static_cast<double>(*micros) / 1e6);
  }
}
BENCHMARK(BM_StartToLoginDialog)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kStarts)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Keeps the median of the manual times for the last line.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medianMs_ = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double MedianMs() const { return medianMs_; }

 private:
  double medianMs_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  PrintLoadAverage("bench_startup");
  benchmark::Initialize(&argc, argv);
  if (!Rig().Start()) {
    std::fprintf(stderr, "bench_startup: the client did not reach its login dialog\n");
    return 1;
  }
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.MedianMs() < 0) return 1;
  std::printf("start-up: %.0f ms\n", reporter.MedianMs());
  return 0;
}
