#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Decodes MPEG-1 and MPEG-2 Layer III to 16-bit little-endian PCM, channels
// interleaved, one whole frame at a time, so that the caller decides where a
// stream ends. Every frame fed is decoded: no gapless trimming, no search for
// a sync, no messages. The bit reservoir carries over from frame to frame
// until Reset.
class Mp3Decoder {
 public:
  Mp3Decoder();
  ~Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  // False when the decoder could not be made; every decode then fails.
  bool IsReady() const { return handle_ != nullptr; }
  // Starts a new stream.
  [[nodiscard]] bool Reset();
  // Decodes one frame, header included, and appends its samples to `pcm`:
  // 1152 (MPEG-1) or 576 (MPEG-2) per channel. False on a decoder error.
  [[nodiscard]] bool DecodeFrame(const uint8_t* frame, size_t bytes, std::vector<uint8_t>* pcm);

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace platform
