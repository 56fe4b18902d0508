/*
 * Turns little-endian 16-bit PCM bytes into one MP3 byte vector through a LAME handle that lives
 * for a single call. The settings go in first and lame_init_params applies them; one encode call
 * then takes all the samples, and a flush brings out what the encoder still holds. Failures leave
 * as exceptions, and the handle is closed on those paths too.
 */
#include "tools/Mp3Encoder.h"

#include <lame/lame.h>

#include <memory>
#include <stdexcept>

namespace tools {

std::vector<uint8_t> EncodeMp3(const PcmShape& shape, const std::vector<uint8_t>& samples,
                               int kbps) {
  if (shape.bitsPerSample != 16 || (shape.channels != 1 && shape.channels != 2))
    throw std::invalid_argument("MP3 encoding takes 16-bit mono or stereo");
  std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), &lame_close);
  if (!lame) throw std::runtime_error("libmp3lame could not start");
  lame_global_flags* gf = lame.get();
  lame_set_in_samplerate(gf, static_cast<int>(shape.sampleRate));
  // Asking for the input rate keeps LAME from picking another and resampling.
  lame_set_out_samplerate(gf, static_cast<int>(shape.sampleRate));
  lame_set_num_channels(gf, shape.channels);
  lame_set_mode(gf, shape.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(gf, kbps);
  lame_set_bWriteVbrTag(gf, 0);
  lame_set_quality(gf, 5);
  if (lame_init_params(gf) < 0) throw std::invalid_argument("libmp3lame refused the format");

  // One frame is a sample per channel: in stereo 4003 bytes give 1000 frames, and the 3 left over
  // are dropped.
  const size_t frames = samples.size() / (2u * shape.channels);
  std::vector<short> pcm(frames * shape.channels);
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<short>(samples[2 * i] | (samples[2 * i + 1] << 8));
  // The worst case the library documents: 1.25 x samples + 7200 bytes.
  std::vector<uint8_t> out(frames * 5 / 4 + 7200);
  int written = 0;
  if (shape.channels == 2) {
    written = lame_encode_buffer_interleaved(gf, pcm.data(), static_cast<int>(frames), out.data(),
                                             static_cast<int>(out.size()));
  } else {
    written = lame_encode_buffer(gf, pcm.data(), pcm.data(), static_cast<int>(frames), out.data(),
                                 static_cast<int>(out.size()));
  }
  if (written < 0) throw std::runtime_error("libmp3lame failed to encode");
  std::vector<uint8_t> tail(7200);
  const int flushed = lame_encode_flush(gf, tail.data(), static_cast<int>(tail.size()));
  if (flushed < 0) throw std::runtime_error("libmp3lame failed to flush");
  // Cut to the bytes written before the tail is added, or unused zeros would sit mid-stream.
  out.resize(static_cast<size_t>(written));
  out.insert(out.end(), tail.begin(), tail.begin() + flushed);
  return out;
}

}  // namespace tools
