/*
 * Stands in for the media control interpreter so that tests can see what the CD code sends.
 * Commands may come from a worker while a test reads the record, so one mutex guards the record,
 * the scripted answers and the result.
 */
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cd/Mci.h"

namespace testing_support {

// A media control interpreter that records every command string with its
// callback window and answers from a script (0 and "" by default). It is the
// interpreter in force while it lives.
class RecordingMci final : public platform::MciInterpreter {
 public:
  struct Sent {
    std::string command;
    const void* window = nullptr;
  };

  // Just one instance should live at a time, since the destructor sets the interpreter to null
  // whichever one is installed.
  RecordingMci() { platform::SetMciInterpreter(this); }
  ~RecordingMci() override { platform::SetMciInterpreter(nullptr); }

  platform::MciResult SendString(std::string_view command, char* answer, uint32_t answerBytes,
                                 const void* callbackWindow) override {
    std::lock_guard<std::mutex> lock(mutex_);
    sent_.push_back({std::string(command), callbackWindow});
    std::string text;
    // Looking up a command without a script adds an empty queue, so its answer stays "". Each
    // scripted answer is used once.
    auto& script = answers_[std::string(command)];
    if (!script.empty()) {
      text = script.front();
      script.pop_front();
    }
    platform::WriteMciAnswer(text, answer, answerBytes);
    return result_;
  }

  // The next answers to `command`, in order.
  void Answer(const std::string& command, std::vector<std::string> answers) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::string& a : answers) answers_[command].push_back(std::move(a));
  }
  void SetResult(platform::MciResult result) {
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = result;
  }
  // Returns a copy, so the caller can walk it without holding the lock.
  std::vector<Sent> SentStrings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
  }
  std::vector<std::string> Commands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> commands;
    for (const Sent& s : sent_) commands.push_back(s.command);
    return commands;
  }
  size_t CountOf(const std::string& command) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const Sent& s : sent_) n += s.command == command;
    return n;
  }
  // Only the record is emptied; scripted answers and the result stay in force.
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    sent_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Sent> sent_;
  std::map<std::string, std::deque<std::string>> answers_;
  platform::MciResult result_ = platform::kMciOk;
};

}  // namespace testing_support
