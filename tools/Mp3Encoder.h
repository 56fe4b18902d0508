#pragma once

#include <cstdint>
#include <vector>

#include "tools/SoundSynth.h"

// Encodes 16-bit PCM (as SoundSynth makes it) to an MP3 stream with
// libmp3lame: constant bitrate, no Info frame, MPEG-1 at 32000 Hz and above,
// MPEG-2 below. Tools only: the client decodes, it never encodes.
namespace tools {

std::vector<uint8_t> EncodeMp3(const PcmShape& shape, const std::vector<uint8_t>& samples,
                               int kbps = 128);

}  // namespace tools
