/*
 * Wraps an mpg123 feed: the constructor sets flags and output formats once, Reset opens a fresh
 * feed, and DecodeFrame pushes in one frame and drains the samples it yields.
 */
#include "platform/mp3/Mp3Decoder.h"

#include <mpg123.h>

namespace platform {

namespace {

// The sample rates of MPEG-1 and MPEG-2; no other rate is enabled for output.
constexpr long kRates[] = {16000, 22050, 24000, 32000, 44100, 48000};

}  // namespace

struct Mp3Decoder::Handle {
  mpg123_handle* mh = nullptr;
  ~Handle() {
    if (mh) mpg123_delete(mh);
  }
};

// handle_ is set only once all settings are accepted. An early return frees the local handle and
// leaves IsReady false.
Mp3Decoder::Mp3Decoder() {
  auto handle = std::make_unique<Handle>();
  int error = MPG123_OK;
  handle->mh = mpg123_new(nullptr, &error);
  if (!handle->mh) return;
  mpg123_handle* mh = handle->mh;
  // Whole frames come in one by one: decode each at once, trim nothing,
  // never look for another sync, print nothing, little-endian out.
  const long flags = MPG123_QUIET | MPG123_NO_RESYNC | MPG123_NO_READAHEAD |
                     MPG123_IGNORE_INFOFRAME | MPG123_FORCE_ENDIAN;
  if (mpg123_param(mh, MPG123_ADD_FLAGS, flags, 0) != MPG123_OK ||
      mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS | MPG123_AUTO_RESAMPLE, 0) !=
          MPG123_OK ||
      mpg123_format_none(mh) != MPG123_OK)
    return;
  for (long rate : kRates)
    if (mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
      return;
  handle_ = std::move(handle);
  // A feed that does not open makes every decode fail.
  (void)Reset();
}

Mp3Decoder::~Mp3Decoder() = default;

bool Mp3Decoder::Reset() {
  if (!handle_) return false;
  // Closing drops the old stream's state, while the flags and formats set in the constructor stay.
  mpg123_close(handle_->mh);
  return mpg123_open_feed(handle_->mh) == MPG123_OK;
}

bool Mp3Decoder::DecodeFrame(const uint8_t* frame, size_t bytes, std::vector<uint8_t>* pcm) {
  if (!handle_ || !frame || bytes == 0) return false;
  mpg123_handle* mh = handle_->mh;
  if (mpg123_feed(mh, frame, bytes) != MPG123_OK) return false;
  bool decoded = false;
  for (;;) {
    off_t number = 0;
    unsigned char* audio = nullptr;
    size_t done = 0;
    const int result = mpg123_decode_frame(mh, &number, &audio, &done);
    // Announces a format, not samples, so the loop asks again.
    if (result == MPG123_NEW_FORMAT) continue;
    // The normal way out: the feed is used up. It is false when the bytes gave no frame.
    if (result == MPG123_NEED_MORE) return decoded;
    if (result != MPG123_OK) return false;
    if (audio && done > 0) pcm->insert(pcm->end(), audio, audio + done);
    decoded = true;
  }
}

}  // namespace platform
