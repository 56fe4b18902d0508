#include "audio/Mp3StreamDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/WaveFile.h"
#include "platform/mp3/Mp3Decoder.h"
#include "platform/process/DebugOutput.h"

namespace {

constexpr size_t kHeaderBytes = 4;
// What a first frame's guess at the whole stream may reserve at once.
constexpr uint64_t kMostReserved = 64u << 20;
// A pack entry's size is 32 bits.
constexpr uint64_t kMostDecodedBytes = 0xFFFFFFFFu;

// Layer III bitrates in kbit/s by index; 0 (free format) and 15 are not decoded.
constexpr uint32_t kMpeg1Bitrates[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                         112, 128, 160, 192, 224, 256, 320, 0};
constexpr uint32_t kMpeg2Bitrates[16] = {0,  8,  16, 24,  32,  40,  48,  56,
                                         64, 80, 96, 112, 128, 144, 160, 0};
constexpr uint32_t kMpeg1Rates[3] = {44100, 48000, 32000};
constexpr uint32_t kMpeg2Rates[3] = {22050, 24000, 16000};

}  // namespace

struct Mp3StreamDecoder::Frame {
  enum class Kind { Frame, NoSync, Mpeg25, Bad } kind = Kind::NoSync;
  uint32_t rate = 0;
  uint16_t channels = 0;
  size_t bytes = 0;    // the whole frame, header included
  size_t samples = 0;  // a channel's samples in the frame

  static Frame Parse(const uint8_t* h) {
    Frame f;
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return f;
    // The version bits: 11 MPEG-1, 10 MPEG-2; a clear high bit is the
    // shorter sync of MPEG-2.5.
    const uint8_t version = (h[1] >> 3) & 3;
    if ((version & 2) == 0) {
      f.kind = Kind::Mpeg25;
      return f;
    }
    f.kind = Kind::Bad;
    const bool mpeg1 = version == 3;
    const uint8_t layer = (h[1] >> 1) & 3;
    const uint8_t bitrateIndex = h[2] >> 4;
    const uint8_t rateIndex = (h[2] >> 2) & 3;
    if (layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return f;
    const uint32_t bitrate = (mpeg1 ? kMpeg1Bitrates : kMpeg2Bitrates)[bitrateIndex] * 1000;
    f.rate = (mpeg1 ? kMpeg1Rates : kMpeg2Rates)[rateIndex];
    f.channels = (h[3] >> 6) == 3 ? 1 : 2;
    const uint32_t padding = (h[2] >> 1) & 1;
    f.bytes = (mpeg1 ? 144 : 72) * bitrate / f.rate + padding;
    f.samples = mpeg1 ? 1152 : 576;
    f.kind = Kind::Frame;
    return f;
  }
};

Mp3StreamDecoder::Mp3StreamDecoder() = default;

Mp3StreamDecoder::~Mp3StreamDecoder() = default;

void Mp3StreamDecoder::SetDecoderOptions(const Options& options) {
  options_ = options;
  audioOut_ = options.playback ? std::make_unique<AudioOut>(options.device) : nullptr;
}

bool Mp3StreamDecoder::AllocDecoderState() {
  if (!decoder_) decoder_ = std::make_unique<platform::Mp3Decoder>();
  return decoder_->IsReady();
}

void Mp3StreamDecoder::MemReadSetSource(const uint8_t* data, size_t length) {
  read_ = data;
  end_ = data ? data + length : nullptr;
}

size_t Mp3StreamDecoder::MemRead(void* destination, size_t size, size_t count) {
  if (!read_ || size == 0 || count == 0) return 0;
  const size_t left = static_cast<size_t>(end_ - read_);
  if (count > left / size) return 0;
  const size_t bytes = size * count;
  std::memcpy(destination, read_, bytes);
  read_ += bytes;
  return count;
}

Mp3StreamEnd Mp3StreamDecoder::DecodeMp3ToMemory(const uint8_t* stream, size_t length,
                                                 std::vector<uint8_t>* out) {
  out->assign(platform::kWaveHeaderBytes, kFiller);
  if (!AllocDecoderState()) {
    platform::OutputDebugText(kBadFrameText);
    return Mp3StreamEnd::BadFrame;
  }
  (void)decoder_->Reset();  // a feed that does not open fails the first frame
  MemReadSetSource(stream, length);
  uint32_t rate = 0;
  uint16_t channels = 0;
  bool first = true;
  std::vector<uint8_t> frame;
  Mp3StreamEnd end = Mp3StreamEnd::Complete;
  for (;;) {
    uint8_t header[kHeaderBytes];
    const Frame f = MemRead(header, kHeaderBytes, 1) == 1 ? Frame::Parse(header) : Frame{};
    if (f.kind == Frame::Kind::NoSync) {
      end = Mp3StreamEnd::Complete;
      break;
    }
    if (f.kind == Frame::Kind::Mpeg25) {
      end = Mp3StreamEnd::Mpeg25Sync;
      break;
    }
    if (f.kind == Frame::Kind::Bad || (!first && (f.rate != rate || f.channels != channels))) {
      end = Mp3StreamEnd::BadFrame;
      break;
    }
    // The rest of the frame: CRC, side information and main data. A frame
    // cut short by the end of the stream reads as the end.
    frame.resize(f.bytes);
    std::memcpy(frame.data(), header, kHeaderBytes);
    if (MemRead(frame.data() + kHeaderBytes, f.bytes - kHeaderBytes, 1) != 1) {
      end = Mp3StreamEnd::Complete;
      break;
    }
    if (first) {
      rate = f.rate;
      channels = f.channels;
      first = false;
      // Room for a stream of frames like this one, so the samples are not
      // moved as they grow.
      const uint64_t frames = length / f.bytes + 1;
      out->reserve(static_cast<size_t>(std::min<uint64_t>(
          platform::kWaveHeaderBytes + frames * f.samples * channels * 2, kMostReserved)));
      // Without an output the stream is still decoded; the writes below find
      // it closed and play nothing.
      if (audioOut_) (void)audioOut_->AudioOutOpen(rate, channels == 2);
    }
    const size_t before = out->size();
    if (before + f.samples * channels * 2 > kMostDecodedBytes ||
        !decoder_->DecodeFrame(frame.data(), frame.size(), out)) {
      out->resize(before);
      end = Mp3StreamEnd::BadFrame;
      break;
    }
    if (audioOut_) audioOut_->AudioOutWrite(out->data() + before, out->size() - before);
  }
  if (end == Mp3StreamEnd::Complete) {
    const auto wave =
        platform::MakeWaveHeader(platform::MakePcmFormat(rate, 16, channels),
                                 static_cast<uint32_t>(out->size() - platform::kWaveHeaderBytes));
    std::copy(wave.begin(), wave.end(), out->begin());
  } else if (end == Mp3StreamEnd::BadFrame) {
    platform::OutputDebugText(kBadFrameText);
  }
  if (audioOut_) audioOut_->AudioOutClose();
  return end;
}
