#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The mrv-server program built beside the tests, or the one MRV_SERVER_PROGRAM
// names (an installed copy), run on a free loopback port;
// a thread keeps the lines it prints.
class ServerProgram {
 public:
  static std::filesystem::path Path();
  // Runs it to its end with `input` on its standard input; its exit status
  // (-1 when it did not exit by itself). What it writes to standard error
  // goes to `errors`, and to standard output to `output`, when given.
  static int Run(const std::vector<std::string>& arguments, const std::string& input,
                 std::string* errors = nullptr, std::string* output = nullptr);

  ServerProgram() = default;
  ~ServerProgram();
  ServerProgram(const ServerProgram&) = delete;
  ServerProgram& operator=(const ServerProgram&) = delete;

  static constexpr int kStartMs = 60000;

  // Starts it with `arguments` after "--port 0" and waits until it says
  // where it listens (at most kStartMs).
  bool Start(const std::vector<std::string>& arguments = {});
  // Ends it with SIGTERM; its wait status.
  int Stop();
  bool Alive();
  pid_t Pid() const { return pid_; }
  // The port of its "listening on" line, 0 before it.
  uint16_t Port();
  std::vector<std::string> Lines();
  bool Printed(const std::string& text);

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  FILE* out_ = nullptr;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace testing_support
