/*
 * Builds the demo's sound list in memory from generated sweeps and noise. The music table comes
 * first, then the effects with fixed names, then a falling sweep for each drawing sound not yet in
 * the list. That order matters, because the last pass looks its names up among the sounds already
 * added.
 */
#include "tools/DemoSounds.h"

#include <algorithm>

#include "tools/DemoDrawingArt.h"
#include "tools/SoundSynth.h"

namespace tools {

const std::vector<DemoMusicPiece>& DemoMusicPieces() {
  static const std::vector<DemoMusicPiece> pieces = {
      {"Boss Music", 110, 98},      {"Outdoors Music", 262, 330}, {"Forest Music", 196, 247},
      {"Dungeons Music", 147, 131}, {"Caverns Music", 123, 110},  {"Sadness Music", 220, 175},
  };
  return pieces;
}

std::vector<SoundPackSound> DemoSounds() {
  // The rate and bit depth are written again in each entry below, so both places must change
  // together.
  const PcmShape music{44100, 16, 2};
  const PcmShape effect{22050, 16, 1};
  std::vector<SoundPackSound> sounds;
  for (const DemoMusicPiece& p : DemoMusicPieces())
    sounds.push_back({p.name, 44100, 16, GenerateSweep(music, p.fromHz, p.toHz, 4000, 0.25)});
  sounds.push_back({"Open Box", 22050, 16, GenerateSweep(effect, 400, 900, 150)});
  sounds.push_back({"Vampire Dying", 22050, 16, GenerateSweep(effect, 600, 80, 700)});
  // The other sound of a lightning: a long hiss, where the drawings' own are short.
  sounds.push_back({"Freeze", 22050, 16, GenerateNoise(effect, 43, 600)});
  sounds.push_back({"Equip", 22050, 16, GenerateNoise(effect, 110, 120)});
  sounds.push_back({"Open Wooden Door", 22050, 16, GenerateSweep(effect, 180, 120, 400)});
  sounds.push_back({"Close Wooden Door", 22050, 16, GenerateSweep(effect, 140, 70, 300)});
  // The drawings' sounds: short sweeps, each of its own pitch.
  double pitch = 220;
  for (const std::string& name : DrawingSoundNames()) {
    // The step comes before use, so the first name gets 235.4, not 220. The 29th reaches about
    // 1565, and the next wraps to 220. Names skipped below use up a step too.
    pitch = pitch > 1500 ? 220 : pitch * 1.07;
    // The search covers sweeps added by this loop as well, so a repeated drawing name is added
    // once.
    const bool known = std::any_of(sounds.begin(), sounds.end(),
                                   [&name](const SoundPackSound& s) { return s.name == name; });
    if (!known) sounds.push_back({name, 22050, 16, GenerateSweep(effect, pitch, pitch * 0.6, 90)});
  }
  return sounds;
}

}  // namespace tools
