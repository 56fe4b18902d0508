#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioFormat.h"
#include "platform/cd/Mci.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"

namespace platform {

class AudioBuffer;
class AudioDevice;

// The "cdaudio" device. The disc is the game folder's "Music\\Track01.wav",
// "Music\\Track02.wav", ... (PCM WAVE of any rate, 8 or 16 bits, mono or
// stereo), as many tracks as are numbered without a gap, read when the
// device opens; none means no disc. Positions count CD frames of 1/75 s on
// the clock in force, so a play advances with a manual clock in tests; its
// sound goes to a sound device of its own (none: silent). Commands and
// replies:
//   "open cdaudio", "set cdaudio time format tmsf", "stop cdaudio",
//   "close cdaudio": 0, "".
//   "status cdaudio number of tracks": the count; no disc without one.
//   "status cdaudio position": "TT:MM:SS:FF", "01:00:00:00" before a play.
//   "play cdaudio from T to U": plays track T up to the start of track U
//     (count + 1: the disc's end), 1 <= T < U <= count + 1, else out of
//     range; it stops there and the position stands at U. Sent with a
//     callback window, a play that reaches its end posts the success notice;
//     one stopped or replaced before posts none.
// Words compare without regard to case. Other strings are unknown commands;
// a known one other than "open" on a closed device is "not open".
class CdDrive final : public MciInterpreter {
 public:
  static constexpr uint32_t kFramesPerSecond = 75;
  static constexpr uint32_t kMaxTracks = 99;

  CdDrive();
  ~CdDrive() override;
  CdDrive(const CdDrive&) = delete;
  CdDrive& operator=(const CdDrive&) = delete;

  MciResult SendString(std::string_view command, char* answer, uint32_t answerBytes,
                       const void* callbackWindow) override;

  // The sound device of the plays (opened by the first play with a disc, let
  // go at close); tests read its mixer.
  AudioDevice* Output();
  // "Music\\TrackNN.wav" of track n (from 1).
  static std::string TrackPath(uint32_t track);

 private:
  struct Track {
    std::string path;
    WaveFormat format;
    size_t dataOffset = 0;
    uint32_t dataBytes = 0;
    uint32_t firstFrame = 0;  // disc frame where the track starts
    uint32_t frames = 0;      // length, whole frames (the last one partly silent)
  };
  struct Play {
    bool active = false;
    uint32_t fromFrame = 0;
    uint32_t toFrame = 0;
    uint32_t startMs = 0;
    const void* notifyWindow = nullptr;
    size_t soundingTrack = 0;  // index of the track whose sound plays
  };

  MciResult Run(const std::vector<std::string>& words, std::string* answer,
                const void* callbackWindow);
  void LoadDisc();
  uint32_t DiscFrames() const;
  // Where the head is at `now`; ends a play that reached its stop (the
  // notice it owes is handed back in `noticeWindow`).
  uint32_t Settle(uint32_t now, const void** noticeWindow);
  uint32_t FrameOfPlay(uint32_t now) const;
  // Clock time at which a play reaches disc frame `frame`.
  uint32_t MsOfFrame(uint32_t frame) const;
  size_t TrackAt(uint32_t frame) const;
  void StartSound(size_t track, uint32_t now);
  void EndPlay(uint32_t frame);
  std::string PositionText(uint32_t frame) const;
  void Watch();

  std::mutex mutex_;
  bool open_ = false;
  std::vector<Track> disc_;
  uint32_t head_ = 0;  // disc frame where a stopped head stands
  Play play_;
  std::unique_ptr<AudioDevice> output_;
  std::unique_ptr<AudioBuffer> sound_;
  bool ending_ = false;
  Event wake_{Event::Reset::Auto};
  Thread watcher_;  // ends plays on time and moves the sound from track to track
};

}  // namespace platform
