#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Builds the sound pack "Game Files\\MRVGameFile.VSB" on the first run from
// the compressed archives (see SoundArchive): the index entries in their
// order without their type byte, so the pack's directory is exactly the
// input index's length minus n bytes, then each entry's data back to back
// (an MP3 stream decoded to its WAVE header and 16-bit samples, a plain
// entry as it is, other types nothing, keeping their archive offset and
// length); every byte scrambled by the pack key of its position.
//
// Before a byte of the pack is written the build checks that the index's
// entries fit in it, that every archive an entry needs opens and that every
// entry's range lies inside its archive; otherwise the marker stays and an
// earlier pack is left as it was. The marker "Game Files\\MD.MD" is deleted
// only once the pack is written and closed cleanly, so a build that did not
// finish runs again at the next start.
struct SoundPackBuildResult {
  enum class Outcome {
    Built,
    NothingToDo,      // no marker
    NoSpace,          // less than 90,000,000 bytes free
    DamagedArchives,  // an index, archive or range that does not hold
    WriteFailed,
    Stopped,          // asked to stop between entries, or the game quits
    MemoryAvailable,  // test mode
    NoMemory,         // test mode
  };
  Outcome outcome = Outcome::NothingToDo;
  uint64_t freeBytes = 0;  // what the free-space query said
  // Streams that ended at a frame that could not be decoded or at the sync
  // of MPEG-2.5: stored as they came out, without a header.
  std::vector<std::string> damagedStreams;
  uint64_t bytesWritten = 0;
};

struct SoundPackBuildOptions {
  // Free bytes on the game folder's disk; the default asks the file system.
  std::function<std::optional<uint64_t>()> freeBytes;
  // After each entry: entries done, entry count, bytes of the pack so far.
  // False asks the build to stop.
  std::function<bool(uint32_t done, uint32_t count, uint64_t bytes)> progress;
};

inline constexpr const char* kBuiltSoundPackPath = "Game Files\\MRVGameFile.VSB";
inline constexpr uint64_t kSoundPackFreeBytesNeeded = 90000000;
inline constexpr size_t kSoundPackTestBlockBytes = 30000000;

// Test mode (test not 0): 1 when a block of 30,000,000 bytes can be had.
// Build mode: 1 when the pack was built or no marker exists, else 0.
int BuildSoundPack(int test);
int BuildSoundPack(int test, const SoundPackBuildOptions& options,
                   SoundPackBuildResult* result = nullptr);
