#pragma once

#include <cstdint>
#include <vector>

#include "tools/SoundSynth.h"

// Writes the music CD's stand-in: "Music\\Track01.wav", "Music\\Track02.wav",
// ... in the game folder, each a PCM WAVE file with the canonical 44-byte header.
namespace tools {

struct CdTrack {
  PcmShape shape;
  std::vector<uint8_t> samples;  // as SoundSynth makes them
};

// The WAVE file of PCM samples of that shape.
std::vector<uint8_t> BuildWaveFile(const PcmShape& shape, const std::vector<uint8_t>& samples);
// Makes the "Music" folder and writes the tracks in order; false on a failure.
[[nodiscard]] bool WriteCdTracks(const std::vector<CdTrack>& tracks);

// The demo disc: six tracks, one per music kind in kind order, so track k + 1
// plays kind k.
std::vector<CdTrack> DemoCdTracks();

}  // namespace tools
