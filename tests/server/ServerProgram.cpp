/*
 * Forks and executes the server program and hands back what it prints, in one of two ways. A
 * single run feeds it a fixed input, waits for its exit and collects its output from temporary
 * files. A started server stays alive while a reader thread appends its lines to a list under a
 * mutex, which the port and text queries search. Stopping reaps the child before joining the
 * thread, which ends once the pipe closes.
 */
#include "tests/server/ServerProgram.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/Eventually.h"
#include "tests/support/TreePaths.h"

namespace testing_support {

namespace {

// Built before the fork: the child only duplicates descriptors and executes.
struct Command {
  explicit Command(std::vector<std::string> arguments) : words(std::move(arguments)) {
    // The path goes in first, because argv keeps pointers into these strings: inserting or
    // changing a word after the loop could leave them dangling.
    words.insert(words.begin(), ServerProgram::Path().string());
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
  }
  [[noreturn]] void ExecInChild() {
    // execv returns only on failure; _exit then skips the exit handlers and stdio buffers copied
    // from the parent, and Run reports 127.
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::vector<std::string> words;
  std::vector<char*> argv;
};

}  // namespace

std::filesystem::path ServerProgram::Path() {
  const char* named = std::getenv("MRV_SERVER_PROGRAM");
  if (named && *named) return named;
  return testing_support::BuiltProgram("server/mrv-server");
}

ServerProgram::~ServerProgram() {
  Stop();
}

int ServerProgram::Run(const std::vector<std::string>& arguments, const std::string& input,
                       std::string* errors, std::string* output) {
  Command command(arguments);
  int in[2];
  if (pipe(in) != 0) return -1;
  // What it writes goes to files: a pipe could fill before the program ends.
  FILE* err = errors ? std::tmpfile() : nullptr;
  FILE* out = output ? std::tmpfile() : nullptr;
  // Written while this end still holds the pipe open, so a program that ends
  // without reading raises no SIGPIPE here (the input fits the pipe's buffer).
  const bool written =
      write(in[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
  // Closed before the fork, so the child inherits no write end and reads end-of-file after the
  // input.
  close(in[1]);
  const pid_t child = written ? fork() : -1;
  if (child == 0) {
    dup2(in[0], 0);
    close(in[0]);
    if (out) dup2(fileno(out), 1);
    if (err) dup2(fileno(err), 2);
    command.ExecInChild();
  }
  close(in[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  const auto take = [](FILE* file, std::string* text) {
    if (!file) return;
    // The child wrote through a duplicated descriptor, which shares this file's offset, so reading
    // has to go back first.
    std::rewind(file);
    char buffer[512];
    text->clear();
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text->append(buffer, n);
    std::fclose(file);
  };
  take(err, errors);
  take(out, output);
  if (child < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ServerProgram::Start(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"--port", "0"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  Command command(std::move(all));
  int out[2];
  if (pipe(out) != 0) return false;
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    command.ExecInChild();
  }
  // While this copy of the write end stayed open, the reader would see no end-of-file and Stop
  // would hang joining it.
  close(out[1]);
  out_ = fdopen(out[0], "r");
  reader_ = std::thread([this] {
    char line[512];
    while (std::fgets(line, sizeof line, out_)) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.emplace_back(line);
    }
  });
  // The server reads its whole game before it listens: slow under the
  // sanitizers on a busy machine.
  return Eventually([&] { return Port() != 0 || !Alive(); }, kStartMs) && Port() != 0;
}

// A second call, or one after Alive reaped the child, sends no signal and returns the status kept.
int ServerProgram::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
  }
  if (reader_.joinable()) reader_.join();
  if (out_) std::fclose(out_);
  out_ = nullptr;
  return status_;
}

bool ServerProgram::Alive() {
  if (pid_ <= 0) return false;
  if (waitpid(pid_, &status_, WNOHANG) != pid_) return true;
  pid_ = -1;  // it ended: reaped here
  return false;
}

uint16_t ServerProgram::Port() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::string& line : lines_) {
    const auto at = line.find("listening on 127.0.0.1:");
    // The text searched for is 23 characters long, so stoi starts at the digits: a line ending in
    // ":4242" gives 4242.
    if (at != std::string::npos) return static_cast<uint16_t>(std::stoi(line.substr(at + 23)));
  }
  return 0;
}

std::vector<std::string> ServerProgram::Lines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

bool ServerProgram::Printed(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::string& line : lines_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace testing_support
