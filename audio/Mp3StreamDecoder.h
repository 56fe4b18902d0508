#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/AudioOut.h"

namespace platform {
class AudioDevice;
class Mp3Decoder;
}  // namespace platform

// How a stream ended.
enum class Mp3StreamEnd {
  Complete,    // no sync at the reader's position: the WAVE header is written
  Mpeg25Sync,  // the sync of MPEG-2.5, which is not decoded: no header
  BadFrame,    // a frame that can't be decoded: no header, " error. blip.\n"
};

// Feeds one in-memory MP3 stream at a time, frame by frame, to the decoder
// and gives the bytes a work file of the stream would hold: 44 bytes (the
// RIFF WAVE header, or the filler 0x0A when the stream did not end cleanly)
// and the 16-bit samples, 1152 (MPEG-1) or 576 (MPEG-2) a channel a frame.
// Every read of the stream goes through MemRead, which never passes its
// end: a read there finds no sync, so a last frame cut short ends the
// stream, header written, without its samples.
class Mp3StreamDecoder {
 public:
  static constexpr uint8_t kFiller = 0x0A;
  static constexpr const char* kBadFrameText = " error. blip.\n";

  struct Options {
    bool playback = false;                    // the samples to the back end too
    platform::AudioDevice* device = nullptr;  // where the back end plays (null: its own)
  };

  Mp3StreamDecoder();
  ~Mp3StreamDecoder();
  Mp3StreamDecoder(const Mp3StreamDecoder&) = delete;
  Mp3StreamDecoder& operator=(const Mp3StreamDecoder&) = delete;

  // The build's options: the samples and the header to memory, no playback.
  void SetDecoderOptions() { SetDecoderOptions(Options()); }
  void SetDecoderOptions(const Options& options);
  // Makes the decoder before the first stream; false when it can't be made.
  [[nodiscard]] bool AllocDecoderState();
  void MemReadSetSource(const uint8_t* data, size_t length);
  // Copies size x count bytes and moves past them; 0 (and nothing read) when
  // fewer are left, else count.
  size_t MemRead(void* destination, size_t size, size_t count);
  // Decodes `stream` into `out` (replacing what it held).
  Mp3StreamEnd DecodeMp3ToMemory(const uint8_t* stream, size_t length, std::vector<uint8_t>* out);

 private:
  // A frame's header fields, or why it ends the stream.
  struct Frame;

  Options options_;
  std::unique_ptr<platform::Mp3Decoder> decoder_;
  std::unique_ptr<AudioOut> audioOut_;
  const uint8_t* read_ = nullptr;
  const uint8_t* end_ = nullptr;
};
