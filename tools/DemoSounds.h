#pragma once

#include <vector>

#include "tools/SoundPackWriter.h"

namespace tools {

// The sounds of the demo game folder: the six music pieces (44100 Hz 16-bit
// stereo, longer than the two-second stream ring) and the effects the client
// loads by name at start, all generated.
std::vector<SoundPackSound> DemoSounds();

}  // namespace tools
