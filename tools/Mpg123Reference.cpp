/*
 * Decodes MP3 bytes through libmpg123's feed interface. Both public functions take a configured
 * handle from OpenFeed, hand over the whole stream at once, then ask for more until a result is
 * neither OK nor a new format. One gathers the PCM; the other asks the parser for the position and
 * size of each frame.
 */
#include "tools/Mpg123Reference.h"

#include <mpg123.h>

#include <memory>
#include <stdexcept>

namespace tools {

namespace {

using Handle = std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)>;

Handle OpenFeed() {
  Handle mh(mpg123_new(nullptr, nullptr), &mpg123_delete);
  if (!mh) throw std::runtime_error("libmpg123 could not start");
  mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_ENDIAN, 0);
  // libmpg123 cuts encoder delay and padding by default; without this the output would be trimmed.
  mpg123_param(mh.get(), MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
  if (mpg123_open_feed(mh.get()) != MPG123_OK) throw std::runtime_error("libmpg123 feed failed");
  return mh;
}

}  // namespace

std::vector<uint8_t> DecodeWithMpg123(const uint8_t* stream, size_t length) {
  Handle mh = OpenFeed();
  std::vector<uint8_t> pcm;
  std::vector<uint8_t> chunk(1 << 16);
  size_t done = 0;
  int result = mpg123_decode(mh.get(), stream, length, chunk.data(), chunk.size(), &done);
  for (;;) {
    // Appended before the result is tested, because the call that ends the loop can still have
    // delivered bytes.
    pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(done));
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    result = mpg123_decode(mh.get(), nullptr, 0, chunk.data(), chunk.size(), &done);
  }
  return pcm;
}

std::vector<Mp3FrameSpan> Mp3FramesOf(const std::vector<uint8_t>& stream) {
  Handle mh = OpenFeed();
  mpg123_feed(mh.get(), stream.data(), stream.size());
  std::vector<Mp3FrameSpan> frames;
  for (;;) {
    const int result = mpg123_framebyframe_next(mh.get());
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    unsigned long header = 0;
    unsigned char* body = nullptr;
    size_t bodyBytes = 0;
    if (mpg123_framedata(mh.get(), &header, &body, &bodyBytes) != MPG123_OK) break;
    // The 4 is the MPEG frame header, which mpg123_framedata returns apart from the body.
    frames.push_back({static_cast<size_t>(mpg123_framepos(mh.get())), 4 + bodyBytes});
  }
  return frames;
}

}  // namespace tools
