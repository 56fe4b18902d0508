/*
 * Routes media control commands to the interpreter in force and passes end-of-play notices to a
 * registered sink. The interpreter is an atomic pointer and the sink sits behind a mutex, so
 * either can be replaced from another thread. Without an installed interpreter, the first command
 * creates the game folder's drive.
 */
#include "platform/cd/Mci.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/cd/CdDrive.h"

namespace platform {

namespace {

std::atomic<MciInterpreter*> g_interpreter{nullptr};
std::mutex g_sinkMutex;
MciNotifySink g_sink;

// The drive of the game folder; never destroyed, so a notice or a command at
// exit finds it.
MciInterpreter& GameFolderDrive() {
  static CdDrive* drive = new CdDrive();
  return *drive;
}

struct ResultText {
  MciResult result;
  const char* text;
};

constexpr ResultText kTexts[] = {
    {kMciOk, "The command was carried out."},
    {kMciNoDisc, "There is no disc in the CD drive."},
    {kMciOutOfRange, "The track is not on the disc."},
    {kMciNotOpen, "The CD drive is not open."},
    {kMciUnknownCommand, "The CD drive does not know this command."},
};

}  // namespace

void WriteMciAnswer(std::string_view text, char* answer, uint32_t answerBytes) {
  // The zero check also keeps answerBytes - 1 from wrapping. With 5 bytes, "stopped" becomes
  // "stop" and a terminator.
  if (!answer || answerBytes == 0) return;
  const size_t n = std::min<size_t>(text.size(), answerBytes - 1);
  std::memcpy(answer, text.data(), n);
  answer[n] = '\0';
}

MciResult MciSendString(std::string_view command, char* answer, uint32_t answerBytes,
                        const void* callbackWindow) {
  // Loaded once, so a change of interpreter between the test and the call has no effect on this
  // command.
  MciInterpreter* interpreter = g_interpreter.load();
  if (!interpreter) interpreter = &GameFolderDrive();
  return interpreter->SendString(command, answer, answerBytes, callbackWindow);
}

bool MciGetErrorString(MciResult result, char* text, uint32_t textBytes) {
  for (const ResultText& t : kTexts) {
    if (t.result != result) continue;
    WriteMciAnswer(t.text, text, textBytes);
    return true;
  }
  WriteMciAnswer("", text, textBytes);
  return false;
}

void SetMciInterpreter(MciInterpreter* interpreter) {
  g_interpreter = interpreter;
}

void SetMciNotifySink(MciNotifySink sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  g_sink = std::move(sink);
}

void PostMciNotify(const void* window, uint32_t notice) {
  // Called from a copy, outside the lock: a sink may itself call SetMciNotifySink without
  // deadlock.
  MciNotifySink sink;
  {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    sink = g_sink;
  }
  if (sink) sink(window, notice);
}

}  // namespace platform
