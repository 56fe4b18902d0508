// The first run's compressed sound archives: the index ("Game Files\\SNMCI._")
// and the two archives it points into, the input's first three pieces,
// built into the sound pack. The index reads as a whole or not at all; a
// build that fails keeps the marker, one that succeeds writes the pack it
// counted and removes the marker.
#include <vector>

#include "audio/SoundArchive.h"
#include "audio/SoundPackBuilder.h"
#include "fuzz/FuzzSupport.h"
#include "platform/files/GameFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseFuzzFolders();
  fuzzing::UseInstantClock();
  static const bool folder = platform::CreateGameFolder("Game Files");
  (void)folder;
  std::vector<std::vector<uint8_t>> pieces = fuzzing::SplitPieces(data, size);
  pieces.resize(3);
  const auto index = SoundArchive::ReadIndex(pieces[0].data(), pieces[0].size());
  if (index)
    for (const SoundArchiveEntry& e : *index)
      if (e.name.size() > 255) fuzzing::Fail("an entry's name is longer than its length byte");
  const char* const files[3] = {SoundArchive::kIndexPath, SoundArchive::kMp3Path,
                                SoundArchive::kPlainPath};
  for (int i = 0; i < 3; ++i)
    if (!fuzzing::WriteGameFile(files[i], pieces[i].data(), pieces[i].size())) return 0;
  if (!platform::WriteGameFile(SoundArchive::kMarkerPath, "")) return 0;
  platform::DeleteGameFile(kBuiltSoundPackPath);
  SoundPackBuildOptions options;
  options.freeBytes = [] { return std::optional<uint64_t>(uint64_t{1} << 40); };
  SoundPackBuildResult result;
  BuildSoundPack(0, options, &result);
  const bool marker = platform::GameFileExists(SoundArchive::kMarkerPath);
  if (result.outcome == SoundPackBuildResult::Outcome::Built) {
    if (marker) fuzzing::Fail("a built pack left the marker");
    if (platform::GameFileSize(kBuiltSoundPackPath).value_or(0) != result.bytesWritten)
      fuzzing::Fail("the pack's size is not what the build wrote");
    if (!index) fuzzing::Fail("a pack was built from an index that does not read");
  } else if (!marker) {
    fuzzing::Fail("a failed build removed the marker");
  }
  return 0;
}
