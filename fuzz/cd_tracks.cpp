// The music CD's tracks ("Music\\Track01.wav", ...), one a piece of the
// input: their WAVE headers as the disc reads them when it opens, and a play
// of the first track. A header the reader takes has its samples inside the
// file; the disc counts no more tracks than were written.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/audio/WaveFile.h"
#include "platform/cd/CdDrive.h"
#include "platform/files/GameFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseFuzzFolders();
  fuzzing::UseInstantClock();
  setenv("MRV_AUDIO", "none", 1);
  static const bool folder = platform::CreateGameFolder("Music");
  (void)folder;
  std::vector<std::vector<uint8_t>> pieces = fuzzing::SplitPieces(data, size);
  if (pieces.size() > 4) pieces.resize(4);
  for (uint32_t t = 1; t <= 5; ++t) platform::DeleteGameFile(platform::CdDrive::TrackPath(t));
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::vector<uint8_t>& p = pieces[i];
    if (const auto image = platform::ReadWaveImage(p.data(), p.size()))
      if (image->dataOffset + image->dataBytes > p.size())
        fuzzing::Fail("a track's samples lie outside its file");
    if (!fuzzing::WriteGameFile(platform::CdDrive::TrackPath(static_cast<uint32_t>(i + 1)),
                                p.data(), p.size()))
      return 0;
  }
  platform::CdDrive drive;
  char answer[128];
  drive.SendString("open cdaudio", answer, sizeof answer, nullptr);
  drive.SendString("set cdaudio time format tmsf", answer, sizeof answer, nullptr);
  if (drive.SendString("status cdaudio number of tracks", answer, sizeof answer, nullptr) ==
      platform::kMciOk)
    if (std::strtoul(answer, nullptr, 10) > pieces.size())
      fuzzing::Fail("the disc counts more tracks than were written");
  drive.SendString("play cdaudio from 1 to 2", answer, sizeof answer, nullptr);
  platform::SleepMs(2000);
  drive.SendString("status cdaudio position", answer, sizeof answer, nullptr);
  drive.SendString("stop cdaudio", answer, sizeof answer, nullptr);
  drive.SendString("close cdaudio", answer, sizeof answer, nullptr);
  return 0;
}
