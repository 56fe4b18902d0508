#pragma once

#include <vector>

#include "tools/SoundPackWriter.h"

namespace tools {

// The tune of one music kind: a glide between two pitches. The pack's music
// and the demo CD's tracks play the same tunes.
struct DemoMusicPiece {
  const char* name;  // the pack sound of the kind
  double fromHz;
  double toHz;
};
// The six kinds in kind order: Boss, Outdoors, Forest, Dungeons, Caverns, Sadness.
const std::vector<DemoMusicPiece>& DemoMusicPieces();

// The sounds of the demo game folder: the six music pieces (44100 Hz 16-bit
// stereo, longer than the two-second stream ring) and the effects the client
// loads by name at start, all generated.
std::vector<SoundPackSound> DemoSounds();

}  // namespace tools
