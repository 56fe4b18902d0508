#pragma once

#include <atomic>
#include <cstdint>

// The numbered commands of the CD worker and the command strings each sends.
enum class CDCommand : int32_t {
  Open = 1,          // "open cdaudio", "set cdaudio time format tmsf"
  StopAndClose = 2,  // "stop cdaudio", "close cdaudio"
  PlayOnce = 3,      // "play cdaudio from T to T + 1"; the watch off
  PlayLooped = 4,    // the same with the callback window, its result text to the
                     // debugger output; the watch on
  Stop = 5,          // "stop cdaudio"; the watch off
  CountTracks = 6,   // "status cdaudio number of tracks" for HasTracks
};

// The music CD. All media control work happens on one worker, CDAudioThread
// (thread 2); callers post commands to its queue and return at once. While a
// track loops, the worker reads the position every 250 ms and plays the
// track again once the position stops moving.
class CDAudio {
 public:
  static constexpr const char* kEventName = "CD Audio Event";
  static constexpr uint32_t kWatchPeriodMs = 250;
  static constexpr uint32_t kAnswerBytes = 100;
  // Close waits this long (real time) for the worker to end.
  static constexpr uint32_t kCloseWaitMs = 1000;
  static constexpr uint32_t kNoPosition = 0x7FFFFFFF;

  // The window that receives the end-of-track notice; set before Start.
  static void SetCallbackWindow(const void* window);
  // Starts the worker and returns once it runs, then posts Open. Also gives
  // the quit routine its CloseCdAudio step.
  static void Start();
  // Remembers the track and asks the worker to play it, looped or once.
  static void Play(int32_t track, bool loop);
  static void Stop();
  // Posts StopAndClose and waits for the worker; when the worker has ended
  // already, sends "stop cdaudio" and "close cdaudio" itself.
  static void Close();
  // Asks the disc for its tracks: true with more than one. Before Start the
  // last answer; false once the game quits.
  static bool HasTracks();
  // Appends a command for the worker; false when no worker will run it.
  [[nodiscard]] static bool PostCommand(CDCommand command);

  static bool IsStarted();
  // The worker's thread id; 0 while none runs.
  static uint32_t ThreadId();
  static int32_t CurrentTrack();
  // Wakes of the worker so far (tests wait on them).
  static uint64_t Wakes();
  // The value of a position answer: its last four characters as digits, each
  // counting its code minus the code of '0' (so "01:02:03:04" gives 4004); an
  // answer shorter than four characters gives 0.
  static uint32_t PositionValue(const char* answer);

 private:
  static void CDAudioThread();
};
