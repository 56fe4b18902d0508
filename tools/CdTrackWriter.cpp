/*
 * Turns PCM samples into numbered WAVE files for the music folder. DemoCdTracks synthesizes the
 * samples, WriteCdTracks walks them in order, and BuildWaveFile puts a header before each one's
 * data.
 */
#include "tools/CdTrackWriter.h"

#include <algorithm>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/WaveFile.h"
#include "platform/cd/CdDrive.h"
#include "platform/files/GameFiles.h"
#include "tools/DemoSounds.h"

namespace tools {

std::vector<uint8_t> BuildWaveFile(const PcmShape& shape, const std::vector<uint8_t>& samples) {
  // The header is told the sample data's size in bytes, not the whole file's.
  const auto header = platform::MakeWaveHeader(
      platform::MakePcmFormat(shape.sampleRate, shape.bitsPerSample, shape.channels),
      static_cast<uint32_t>(samples.size()));
  std::vector<uint8_t> file(header.size() + samples.size());
  std::copy(header.begin(), header.end(), file.begin());
  std::copy(samples.begin(), samples.end(), file.begin() + header.size());
  return file;
}

bool WriteCdTracks(const std::vector<CdTrack>& tracks) {
  if (!platform::CreateGameFolder("Music")) return false;
  for (size_t i = 0; i < tracks.size(); ++i) {
    const std::vector<uint8_t> file = BuildWaveFile(tracks[i].shape, tracks[i].samples);
    // Track numbers start at 1, so tracks[0] becomes track 1; reordering the vector renumbers the
    // music.
    const std::string path = platform::CdDrive::TrackPath(static_cast<uint32_t>(i + 1));
    // A failed write stops the loop, and the tracks written before it stay on disk.
    if (!platform::WriteGameFile(path, file.data(), file.size())) return false;
  }
  return true;
}

std::vector<CdTrack> DemoCdTracks() {
  // CD quality, and long enough to hear the loop come round.
  const PcmShape shape{44100, 16, 2};
  std::vector<CdTrack> tracks;
  for (const DemoMusicPiece& p : DemoMusicPieces())
    tracks.push_back({shape, GenerateSweep(shape, p.fromHz, p.toHz, 8000, 0.25)});
  return tracks;
}

}  // namespace tools
