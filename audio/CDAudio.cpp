/*
 * Sends CD command strings from a worker thread fed by a locked queue and an auto-reset event.
 * PostCommand appends and signals; CDAudioThread wakes, takes one command and has Worker send its
 * strings, or after a wait without a signal checks whether a looped track has stopped. All shared
 * state sits in one CdState, where accepting decides under the queue's lock whether a command will
 * still be run. Start has to come first: Play, Stop and Close do nothing until the worker has set
 * started.
 */
#include "audio/CDAudio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/ThreadControl.h"
#include "platform/cd/Mci.h"
#include "platform/process/DebugOutput.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"

namespace {

// The module's globals. The queue's lock is a leaf: it is held only while a
// command is appended or taken.
struct CdState {
  std::mutex queueLock;
  std::deque<CDCommand> queue;
  bool accepting = false;  // a worker will still run what is posted
  std::unique_ptr<platform::Event> event;

  platform::Thread worker;
  platform::Event running{platform::Event::Reset::Manual};
  std::atomic<bool> started{false};
  std::atomic<bool> closing{false};
  std::atomic<int32_t> currentTrack{0};
  std::atomic<const void*> callbackWindow{nullptr};
  std::atomic<bool> tracksAnswer{false};
  std::atomic<bool> answered{false};
  std::atomic<uint64_t> wakes{0};
};

// Built on first use, so it does not depend on the order in which other files' globals are set up.
CdState& State() {
  static CdState state;
  return state;
}

// The buffer behind answer must hold kAnswerBytes, since that size is passed on whatever the
// caller gave.
platform::MciResult Send(const char* command, char* answer, const void* window = nullptr) {
  return platform::MciSendString(command, answer, CDAudio::kAnswerBytes, window);
}

bool ShouldEnd() {
  return QuitFlag.load() != 0 || State().closing.load();
}

// Three posts before the worker waits leave the auto-reset event set just once. Setting it again
// while commands remain still gives three wakes, one for each.
std::optional<CDCommand> TakeCommand() {
  CdState& s = State();
  std::lock_guard<std::mutex> lock(s.queueLock);
  if (s.queue.empty()) return std::nullopt;
  const CDCommand command = s.queue.front();
  s.queue.pop_front();
  // One command a wake: the next wait returns at once for the rest.
  if (!s.queue.empty()) s.event->Set();
  return command;
}

// As TakeCommand; an empty queue also ends the taking of commands.
std::optional<CDCommand> TakeLastCommands() {
  CdState& s = State();
  std::lock_guard<std::mutex> lock(s.queueLock);
  if (s.queue.empty()) {
    // Cleared under the lock that PostCommand takes, so a late command is either queued in time to
    // be run or refused, never accepted and forgotten.
    s.accepting = false;
    return std::nullopt;
  }
  const CDCommand command = s.queue.front();
  s.queue.pop_front();
  return command;
}

struct Worker {
  bool watch = false;
  // Starts far from a real answer: 4004 minus 0x7FFFFFFF wraps to 2147487653, so the first reading
  // counts as movement and does not restart the track.
  uint32_t lastPosition = CDAudio::kNoPosition;

  void Run(CDCommand command) {
    CdState& s = State();
    char answer[CDAudio::kAnswerBytes] = {};
    switch (command) {
      case CDCommand::Open:
        Send("open cdaudio", answer);
        Send("set cdaudio time format tmsf", answer);
        break;
      case CDCommand::StopAndClose:
        Send("stop cdaudio", answer);
        Send("close cdaudio", answer);
        break;
      case CDCommand::PlayOnce:
        Send(PlayString().c_str(), answer);
        watch = false;
        break;
      case CDCommand::PlayLooped: {
        const platform::MciResult result =
            Send(PlayString().c_str(), answer, s.callbackWindow.load());
        char text[128] = {};
        platform::MciGetErrorString(result, text, sizeof text);
        platform::OutputDebugText("=======>");
        platform::OutputDebugText(text);
        platform::OutputDebugText("<=======\r\n");
        watch = true;
        break;
      }
      case CDCommand::Stop:
        Send("stop cdaudio", answer);
        watch = false;
        break;
      case CDCommand::CountTracks:
        Send("status cdaudio number of tracks", answer);
        // Stored before answered is raised, because HasTracks reads it as soon as answered turns
        // true.
        s.tracksAnswer = std::strtol(answer, nullptr, 10) > 1;
        s.answered = true;
        break;
    }
  }

  // A looped track whose position stands still has ended: play it again.
  void WatchPosition() {
    char answer[CDAudio::kAnswerBytes] = {};
    Send("status cdaudio position", answer);
    platform::OutputDebugText("QueryState: ");
    platform::OutputDebugText(answer);
    platform::OutputDebugText("\r\n");
    const uint32_t value = CDAudio::PositionValue(answer);
    // The subtraction is unsigned: 4004 to 4015 gives 11 and counts as movement, 4004 to 4004
    // gives 0 and replays, and a step back wraps to a huge value, so it counts as movement too.
    if (value - lastPosition > 10) {
      lastPosition = value;
    } else {
      // This only posts PlayLooped to the worker's own queue; the event it sets makes the next
      // wait return at once.
      CDAudio::Play(State().currentTrack.load(), true);
    }
  }

  static std::string PlayString() {
    const int32_t track = State().currentTrack.load();
    char text[64];
    // Under the tmsf format a bare number is a track, so track 4 gives "from 4 to 5" and ends
    // where track 5 begins.
    std::snprintf(text, sizeof text, "play cdaudio from %d to %d", track, track + 1);
    return text;
  }
};

}  // namespace

void CDAudio::SetCallbackWindow(const void* window) {
  State().callbackWindow = window;
}

void CDAudio::Start() {
  CdState& s = State();
  // A Close that timed out clears started while its worker may still run; the second test keeps a
  // new worker from starting beside it.
  if (s.started.load() || s.worker.Running()) return;
  {
    std::lock_guard<std::mutex> lock(s.queueLock);
    s.queue.clear();
    s.accepting = true;
    s.event = std::make_unique<platform::Event>(platform::Event::Reset::Auto);
  }
  s.closing = false;
  s.running.ResetEvent();
  if (!s.worker.Start(&CDAudio::CDAudioThread, "CD Audio Thread")) {
    std::lock_guard<std::mutex> lock(s.queueLock);
    s.accepting = false;
    return;
  }
  // A Play right after Start must find the worker running.
  s.running.Wait();
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::CloseCdAudio, [] { CDAudio::Close(); });
  // Refused only once the game quits, when there is nothing to open for.
  (void)PostCommand(CDCommand::Open);
}

void CDAudio::CDAudioThread() {
  CdState& s = State();
  TheThreadControl.SetThreadRunning(ThreadControl::kCdAudioThread);
  Worker worker;
  // Set before running is signalled: Start returns on that signal, and a Play that found started
  // false would be dropped.
  s.started = true;
  s.running.Set();
  while (!ShouldEnd()) {
    // True means a command was posted; false means 250 ms went by, which sets the pace of the
    // position watch.
    const bool signalled = s.event->Wait(kWatchPeriodMs);
    ++s.wakes;
    if (ShouldEnd()) break;
    if (signalled) {
      if (const std::optional<CDCommand> command = TakeCommand()) worker.Run(*command);
    } else if (worker.watch) {
      worker.WatchPosition();
    }
  }
  // What was posted before the end still runs: the quit routine stops and
  // closes the CD after it has set the quit flag.
  while (const std::optional<CDCommand> command = TakeLastCommands()) worker.Run(*command);
  TheThreadControl.SetThreadStopped(ThreadControl::kCdAudioThread);
}

bool CDAudio::PostCommand(CDCommand command) {
  CdState& s = State();
  std::lock_guard<std::mutex> lock(s.queueLock);
  if (!s.accepting || !s.event) return false;
  s.queue.push_back(command);
  s.event->Set();
  return true;
}

void CDAudio::Play(int32_t track, bool loop) {
  CdState& s = State();
  if (!s.started.load()) return;
  // The track is not part of the queued command. PlayString reads it when the command runs, so of
  // two quick calls both may play the later track.
  s.currentTrack = track;
  (void)PostCommand(loop ? CDCommand::PlayLooped : CDCommand::PlayOnce);  // refused once quitting
}

void CDAudio::Stop() {
  if (!State().started.load()) return;
  (void)PostCommand(CDCommand::Stop);  // refused once quitting
}

void CDAudio::Close() {
  CdState& s = State();
  if (!s.started.load()) return;
  // Set before the post, so the wake it causes already finds the loop's end; StopAndClose then
  // runs in the final drain, after the commands queued ahead of it.
  s.closing = true;
  const bool posted = PostCommand(CDCommand::StopAndClose);
  const bool ended = s.worker.Join(kCloseWaitMs);
  if (!posted && ended) {
    // The worker ended before it could take the command.
    char answer[kAnswerBytes] = {};
    Send("stop cdaudio", answer);
    Send("close cdaudio", answer);
  }
  // The event goes only once no worker can wait on it.
  if (ended) {
    std::lock_guard<std::mutex> lock(s.queueLock);
    s.event.reset();
    s.queue.clear();
  }
  s.started = false;
}

bool CDAudio::HasTracks() {
  CdState& s = State();
  if (!s.started.load()) return s.tracksAnswer.load();
  s.tracksAnswer = false;
  s.answered = false;
  if (!PostCommand(CDCommand::CountTracks)) return false;
  while (!s.answered.load()) {
    // Keeps a quitting game from waiting on a slow drive.
    if (QuitFlag.load() != 0) return false;
    platform::SleepMs(15);
  }
  return s.tracksAnswer.load();
}

bool CDAudio::IsStarted() {
  return State().started.load();
}

uint32_t CDAudio::ThreadId() {
  return State().worker.Id();
}

int32_t CDAudio::CurrentTrack() {
  return State().currentTrack.load();
}

uint64_t CDAudio::Wakes() {
  return State().wakes.load();
}

uint32_t CDAudio::PositionValue(const char* answer) {
  const size_t length = answer ? std::strlen(answer) : 0;
  if (length < 4) return 0;
  const char* c = answer + length - 4;
  // For "01:02:03:04" the characters "3:04" give 3000 + 1000 + 0 + 4, as ':' counts 10. A
  // character below '0' can make the sum negative, and the cast then wraps it.
  const int32_t value = 1000 * (c[0] - '0') + 100 * (c[1] - '0') + 10 * (c[2] - '0') + (c[3] - '0');
  return static_cast<uint32_t>(value);
}
