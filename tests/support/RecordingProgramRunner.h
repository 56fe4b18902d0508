#pragma once

#include <mutex>
#include <vector>

#include "platform/process/ProgramRun.h"

namespace testing_support {

// Takes the place of the real program start for its lifetime: records each
// run and starts nothing.
class RecordingProgramRunner {
 public:
  RecordingProgramRunner() {
    previous_ = platform::SetProgramRunner([this](const platform::ProgramRun& run) {
      std::lock_guard<std::mutex> lock(mutex_);
      runs_.push_back(run);
      return true;
    });
  }
  ~RecordingProgramRunner() { platform::SetProgramRunner(std::move(previous_)); }
  RecordingProgramRunner(const RecordingProgramRunner&) = delete;
  RecordingProgramRunner& operator=(const RecordingProgramRunner&) = delete;

  std::vector<platform::ProgramRun> Runs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return runs_;
  }

 private:
  platform::ProgramRunner previous_;
  mutable std::mutex mutex_;
  std::vector<platform::ProgramRun> runs_;
};

}  // namespace testing_support
