#include "client/loop/GameLoopStage.h"

#include <exception>

#include "client/state/CrashMailSettings.h"
#include "core/ThreadControl.h"

namespace {

// The exception whose stage was reported last on this thread: the stages
// around the failing one throw it on without a message of their own.
thread_local std::exception_ptr g_reported;

}  // namespace

std::string StageCrashMessage(int stage) {
  return "Unexpected Error: Please send an E-Mail to " + CrashMailSettings::Deployed().mailbox +
         " with the file Client?.GP attached and the following comment in the message body: "
         "\"Client crashed in Handling part " +
         std::to_string(stage) + ".\"";
}

void ReportStageFailure(int stage) {
  const std::exception_ptr current = std::current_exception();
  if (current && current == g_reported) return;
  g_reported = current;
  TheThreadControl.SetExitMessage(1, StageCrashMessage(stage));
}
