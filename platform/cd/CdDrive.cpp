/*
 * Plays a disc made of wave files by computing the head position from the clock, not from the
 * sound device, so a play runs its course even when no sound can be made. Commands and the watcher
 * thread both call Settle under mutex_, which ends a finished play or moves the sound to the next
 * track. Notices are collected under the lock and posted after it is released. The disc, the
 * current play and the resting head are shared between the two threads and are touched with the
 * lock held.
 */
#include "platform/cd/CdDrive.h"

#include <algorithm>
#include <cstdio>

#include "platform/AsciiCase.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/WaveFile.h"
#include "platform/files/GameFiles.h"
#include "platform/time/Clock.h"

namespace platform {

namespace {

// Enough of a track file to hold its chunk headers up to the samples.
constexpr size_t kHeaderReadBytes = 64 * 1024;

// Runs of spaces and tabs give no empty words, and the lowered words can be compared directly with
// the lower-case literals in Run.
std::vector<std::string> WordsOf(std::string_view command) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < command.size()) {
    while (at < command.size() && (command[at] == ' ' || command[at] == '\t')) ++at;
    size_t end = at;
    while (end < command.size() && command[end] != ' ' && command[end] != '\t') ++end;
    if (end > at) words.push_back(AsciiLowered(command.substr(at, end - at)));
    at = end;
  }
  return words;
}

bool WordsAre(const std::vector<std::string>& words, std::initializer_list<const char*> expected) {
  if (words.size() != expected.size()) return false;
  size_t i = 0;
  for (const char* w : expected) {
    if (*w && words[i] != w) return false;  // "" matches any word
    ++i;
  }
  return true;
}

// A track number: decimal digits only, small enough to compare.
bool ReadNumber(const std::string& word, uint32_t* value) {
  // Six digits reach 999999 at most, so the sum below cannot overflow.
  if (word.empty() || word.size() > 6) return false;
  uint32_t v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  *value = v;
  return true;
}

struct WaveTrack {
  WaveImage image;
  bool ok = false;
};

WaveTrack ReadTrackHeader(const std::string& path) {
  WaveTrack track;
  GameFile file;
  if (!file.Open(path, GameFile::Mode::Read)) return track;
  const std::optional<uint64_t> size = file.Size();
  if (!size) return track;
  // A track shorter than the limit is read whole; the true file size still goes to ReadWaveImage,
  // so samples beyond this head are counted.
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(*size, kHeaderReadBytes)));
  if (file.ReadAt(0, head.data(), head.size()) != static_cast<int64_t>(head.size())) return track;
  if (auto image = ReadWaveImage(head.data(), head.size(), *size)) {
    track.image = *image;
    track.ok = true;
  }
  return track;
}

}  // namespace

std::string CdDrive::TrackPath(uint32_t track) {
  char path[32];
  std::snprintf(path, sizeof path, "Music\\Track%02u.wav", track);
  return path;
}

CdDrive::CdDrive() = default;

CdDrive::~CdDrive() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
    play_.active = false;
  }
  // Wakes the watcher to see ending_. The lock is released before the join because the watcher
  // needs it to reach that check.
  wake_.Set();
  watcher_.Join();
}

AudioDevice* CdDrive::Output() {
  std::lock_guard<std::mutex> lock(mutex_);
  return output_.get();
}

MciResult CdDrive::SendString(std::string_view command, char* answer, uint32_t answerBytes,
                              const void* callbackWindow) {
  std::string text;
  MciResult result;
  const void* noticeWindow = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A play whose end has already passed is finished first, so its notice is still owed even if
    // this command stops or replaces it.
    Settle(NowMs(), &noticeWindow);
    result = Run(WordsOf(command), &text, callbackWindow);
  }
  // Posted outside the lock: a sink may well answer with a command.
  if (noticeWindow) PostMciNotify(noticeWindow, kMciNotifySuccessful);
  WriteMciAnswer(text, answer, answerBytes);
  return result;
}

// Runs with mutex_ held. The command is recognised before any state is checked, so errors rank in
// this order: unknown command, not open, no disc, out of range.
MciResult CdDrive::Run(const std::vector<std::string>& words, std::string* answer,
                       const void* callbackWindow) {
  const bool open = WordsAre(words, {"open", "cdaudio"});
  const bool close = WordsAre(words, {"close", "cdaudio"});
  const bool stop = WordsAre(words, {"stop", "cdaudio"});
  const bool timeFormat = WordsAre(words, {"set", "cdaudio", "time", "format", "tmsf"});
  const bool trackCount = WordsAre(words, {"status", "cdaudio", "number", "of", "tracks"});
  const bool position = WordsAre(words, {"status", "cdaudio", "position"});
  uint32_t from = 0, to = 0;
  const bool play = WordsAre(words, {"play", "cdaudio", "from", "", "to", ""}) &&
                    ReadNumber(words[3], &from) && ReadNumber(words[5], &to);
  if (!(open || close || stop || timeFormat || trackCount || position || play))
    return kMciUnknownCommand;
  if (open) {
    // Opening again is allowed: it ends the current play without a notice and rereads the tracks.
    EndPlay(0);
    LoadDisc();
    open_ = true;
    return kMciOk;
  }
  if (!open_) return kMciNotOpen;
  if (stop || close) {
    // Without an active play this leaves the head where it stands.
    EndPlay(FrameOfPlay(NowMs()));
    if (close) {
      open_ = false;
      output_.reset();
    }
    return kMciOk;
  }
  if (timeFormat) return kMciOk;  // positions are always track, minute, second, frame
  if (disc_.empty()) return kMciNoDisc;
  if (trackCount) {
    *answer = std::to_string(disc_.size());
    return kMciOk;
  }
  if (position) {
    *answer = PositionText(FrameOfPlay(NowMs()));
    return kMciOk;
  }
  const uint32_t count = static_cast<uint32_t>(disc_.size());
  // With three tracks, "from 3 to 4" plays the last one to the disc's end. Refusing 0 also keeps
  // the index from - 1 valid.
  if (from < 1 || from >= to || to > count + 1) return kMciOutOfRange;
  EndPlay(FrameOfPlay(NowMs()));
  play_.active = true;
  play_.fromFrame = disc_[from - 1].firstFrame;
  play_.toFrame = to <= count ? disc_[to - 1].firstFrame : DiscFrames();
  play_.startMs = NowMs();
  play_.notifyWindow = callbackWindow;
  // The play's start frame and time must be set before this call, because StartSound uses them
  // through MsOfFrame.
  StartSound(from - 1, play_.startMs);
  if (!watcher_.Running()) watcher_.Start([this] { Watch(); }, "CD Drive Watch");
  // The watcher may be asleep until a deadline of the previous play; waking it makes it work out
  // the new one.
  wake_.Set();
  return kMciOk;
}

void CdDrive::LoadDisc() {
  disc_.clear();
  head_ = 0;
  uint32_t frame = 0;
  for (uint32_t n = 1; n <= kMaxTracks; ++n) {
    Track track;
    track.path = TrackPath(n);
    const WaveTrack wave = ReadTrackHeader(track.path);
    if (!wave.ok) break;  // the disc ends at the first missing or unreadable track
    track.format = wave.image.format;
    track.dataOffset = wave.image.dataOffset;
    track.dataBytes = wave.image.dataBytes;
    const uint64_t samples = wave.image.dataBytes / wave.image.format.blockAlign;
    const uint64_t rate = wave.image.format.samplesPerSec;
    track.firstFrame = frame;
    // Rounded up, so a partly filled last frame counts: 44101 samples at 44100 Hz take 76 frames,
    // not 75.
    track.frames = static_cast<uint32_t>((samples * kFramesPerSecond + rate - 1) / rate);
    frame += track.frames;
    disc_.push_back(track);
  }
}

uint32_t CdDrive::DiscFrames() const {
  return disc_.empty() ? 0 : disc_.back().firstFrame + disc_.back().frames;
}

uint32_t CdDrive::FrameOfPlay(uint32_t now) const {
  if (!play_.active) return head_;
  // Unsigned 32-bit subtraction keeps the elapsed time right across a wrap of the clock.
  const uint64_t elapsed = static_cast<uint32_t>(now - play_.startMs);
  const uint64_t frame = play_.fromFrame + elapsed * kFramesPerSecond / 1000;
  // Limited to the stop, so a late call never reports a position beyond it.
  return static_cast<uint32_t>(std::min<uint64_t>(frame, play_.toFrame));
}

// Rounds up so that FrameOfPlay has really reached the frame at the returned time: frame 1 of a
// play gives 14 ms, while at 13 ms the position is still 0. `frame` must not lie before the play's
// start.
uint32_t CdDrive::MsOfFrame(uint32_t frame) const {
  const uint64_t frames = frame - play_.fromFrame;
  return play_.startMs +
         static_cast<uint32_t>((frames * 1000 + kFramesPerSecond - 1) / kFramesPerSecond);
}

// Finds the last track that starts at or before the frame. The disc's end therefore belongs to the
// last track, and an empty disc gives 0.
size_t CdDrive::TrackAt(uint32_t frame) const {
  size_t track = 0;
  while (track + 1 < disc_.size() && disc_[track + 1].firstFrame <= frame) ++track;
  return track;
}

uint32_t CdDrive::Settle(uint32_t now, const void** noticeWindow) {
  if (!play_.active) return head_;
  const uint32_t frame = FrameOfPlay(now);
  // The end is tested before the track change; otherwise the track at the stop position would
  // start to sound.
  if (frame >= play_.toFrame) {
    *noticeWindow = play_.notifyWindow;
    EndPlay(play_.toFrame);
    return head_;
  }
  const size_t track = TrackAt(frame);
  if (track != play_.soundingTrack) StartSound(track, now);
  return frame;
}

void CdDrive::StartSound(size_t track, uint32_t now) {
  // Recorded before anything can fail, so Settle does not retry a silent track on each call. Every
  // early return below leaves the play running without sound.
  play_.soundingTrack = track;
  sound_.reset();
  const Track& t = disc_[track];
  // Opened on first need and kept for later tracks and plays until the drive is closed.
  if (!output_) output_ = OpenAudioDevice();
  if (!output_ || t.dataBytes == 0) return;
  GameFile file;
  if (!file.Open(t.path, GameFile::Mode::Read)) return;
  std::vector<uint8_t> samples(t.dataBytes);
  if (file.ReadAt(t.dataOffset, samples.data(), samples.size()) !=
      static_cast<int64_t>(samples.size()))
    return;
  std::unique_ptr<AudioBuffer> buffer;
  if (output_->CreateSoundBuffer(kAudioBufferStatic | kAudioBufferCtrlVolume, t.dataBytes,
                                 &t.format, &buffer) != kAudioOk ||
      buffer->Write(0, samples.data(), t.dataBytes) != kAudioOk)
    return;
  // A watcher that wakes late starts the track where the clock says it is.
  const int32_t lateMs = static_cast<int32_t>(now - MsOfFrame(t.firstFrame));
  // Whole sample frames are computed before scaling to bytes, so the offset never splits a frame:
  // 500 ms at 22050 Hz and block align 4 is 11025 frames, or 44100 bytes.
  const uint64_t offset = static_cast<uint64_t>(std::max(lateMs, 0)) * t.format.samplesPerSec /
                          1000 * t.format.blockAlign;
  // The rounded-up last disc frame can outlast the samples, so a late start may find nothing left
  // to play.
  if (offset >= t.dataBytes) return;
  buffer->SetCurrentPosition(static_cast<uint32_t>(offset));
  buffer->Play(0);
  sound_ = std::move(buffer);
}

void CdDrive::EndPlay(uint32_t frame) {
  // A head already at rest keeps its position, whatever frame is passed.
  if (play_.active) head_ = frame;
  play_ = Play{};
  sound_.reset();
}

// Needs a loaded disc. The time counts from the start of the track: 4575 frames into track 2 reads
// "02:01:01:00".
std::string CdDrive::PositionText(uint32_t frame) const {
  const size_t track = TrackAt(frame);
  const uint32_t inTrack = frame - disc_[track].firstFrame;
  const uint32_t seconds = inTrack / kFramesPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u:%02u", static_cast<unsigned>(track + 1),
                seconds / 60, seconds % 60, inTrack % kFramesPerSecond);
  return text;
}

// Each pass settles the play, posts a notice if one is owed and sleeps until the next event. The
// lock covers only the first step, so commands can run while the thread sleeps.
void CdDrive::Watch() {
  for (;;) {
    const void* noticeWindow = nullptr;
    bool playing;
    uint32_t deadline = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (ending_) return;
      const uint32_t frame = Settle(NowMs(), &noticeWindow);
      playing = play_.active;
      if (playing) {
        // Next event: the start of the following track or the stop.
        uint32_t next = play_.toFrame;
        const size_t track = TrackAt(frame);
        if (track + 1 < disc_.size()) next = std::min(next, disc_[track + 1].firstFrame);
        // Worked out under the lock, since a command could replace the play once it is released.
        deadline = MsOfFrame(next);
      }
    }
    if (noticeWindow) PostMciNotify(noticeWindow, kMciNotifySuccessful);
    // Without a play there is no deadline, so the thread sleeps until a new play or the destructor
    // wakes it.
    if (playing)
      wake_.WaitUntil(deadline);
    else
      wake_.Wait();
  }
}

}  // namespace platform
