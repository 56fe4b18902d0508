#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// libmpg123 used directly, the ordinary way: what the tests and the
// benchmark hold the client's decoding against.
namespace tools {

// The whole stream decoded at once: 16-bit little-endian samples, channels
// interleaved, nothing trimmed.
std::vector<uint8_t> DecodeWithMpg123(const uint8_t* stream, size_t length);
inline std::vector<uint8_t> DecodeWithMpg123(const std::vector<uint8_t>& stream) {
  return DecodeWithMpg123(stream.data(), stream.size());
}

// Where each frame of a stream lies, as libmpg123's parser finds them.
struct Mp3FrameSpan {
  size_t offset = 0;
  size_t bytes = 0;  // header included
};
std::vector<Mp3FrameSpan> Mp3FramesOf(const std::vector<uint8_t>& stream);

}  // namespace tools
