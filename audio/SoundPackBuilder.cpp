/*
 * Turns the sound archives into one pack in two passes, so that bad input is found before the
 * output file is created. The first pass reads the index and checks each range; the second
 * reserves the directory's space, writes the data while decoders work ahead, then seeks back to
 * fill in the directory. The entry list links the passes: it starts with archive offsets and
 * lengths, which are replaced by pack ones as data is written. Failures return through Finish,
 * which leaves the marker in place.
 */
#include "audio/SoundPackBuilder.h"

#include <algorithm>
#include <memory>
#include <new>
#include <thread>

#include "audio/Mp3DecodeAhead.h"
#include "audio/SoundArchive.h"
#include "core/LittleEndian.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/packs/ScrambledFileWriter.h"
#include "platform/files/GameFiles.h"

namespace {

using Outcome = SoundPackBuildResult::Outcome;

// Decoders at work at once, at most.
constexpr unsigned kDecoderThreads = 4;

// Work files an earlier form of the build left in the game folder.
constexpr const char* kWorkFiles[] = {"Test.Wav", "Data.Dat"};

class Build {
 public:
  // Both arguments are kept by reference and must outlive Run.
  Build(const SoundPackBuildOptions& options, SoundPackBuildResult* result)
      : options_(options), result_(*result) {}

  int Run() {
    platform::GameFile marker;
    if (!marker.Open(SoundArchive::kMarkerPath, platform::GameFile::Mode::Read))
      return Finish(Outcome::NothingToDo);
    marker.Close();
    const std::optional<uint64_t> free =
        options_.freeBytes ? options_.freeBytes() : platform::GameFolderFreeBytes();
    // An unknown amount of free space counts as 0 and therefore ends in NoSpace.
    result_.freeBytes = free.value_or(0);
    if (result_.freeBytes < kSoundPackFreeBytesNeeded) return Finish(Outcome::NoSpace);
    if (!ReadArchives()) return Finish(Outcome::DamagedArchives);
    const Outcome written = WritePack();
    if (written != Outcome::Built) return Finish(written);
    for (const char* work : kWorkFiles) platform::DeleteGameFile(work);
    // The marker goes last: a run interrupted before this point still finds it next time and
    // builds again.
    platform::DeleteGameFile(SoundArchive::kMarkerPath);
    return Finish(Outcome::Built);
  }

 private:
  int Finish(Outcome outcome) {
    result_.outcome = outcome;
    if (outcome != Outcome::Built && outcome != Outcome::NothingToDo)
      TheTraceLog << "* ERR = Sound pack not built (" << static_cast<int>(outcome) << ")\r\n";
    // A missing marker is the normal case after a finished build, so it counts as success and is
    // not logged.
    return outcome == Outcome::Built || outcome == Outcome::NothingToDo ? 1 : 0;
  }

  // Everything the entries need, checked before the pack is touched.
  bool ReadArchives() {
    const std::optional<std::vector<uint8_t>> index =
        platform::ReadGameFile(SoundArchive::kIndexPath);
    if (!index) return Damaged("the index cannot be read");
    auto entries = SoundArchive::ReadIndex(index->data(), index->size());
    if (!entries) return Damaged("the index is shorter than its entries");
    entries_ = std::move(*entries);
    // Each entry loses its one type byte in the pack: an index of 1000 bytes with 10 entries gives
    // a directory of 990. The first data starts right behind it, so this must match what
    // AppendEntry later produces.
    indexBytes_ = index->size() - entries_.size();
    for (const SoundArchiveEntry& e : entries_) {
      if (!e.HasData()) continue;
      // Archives are opened on first need and stay open for ReadEntry in the second pass; one that
      // no entry with data refers to is not required.
      platform::GameFile& archive = e.type == SoundArchiveEntry::kTypeMp3 ? mp3_ : plain_;
      if (!archive.IsOpen() &&
          !archive.Open(SoundArchive::ArchiveOf(e.type), platform::GameFile::Mode::Read))
        return Damaged(std::string("missing archive ") + SoundArchive::ArchiveOf(e.type));
      const std::optional<uint64_t> size = archive.Size();
      // The sum is widened to 64 bits because it could wrap in 32: offset 0xFFFFFFF0 plus length
      // 0x20 would become 0x10 and pass the check.
      if (!size || static_cast<uint64_t>(e.offset) + e.length > *size)
        return Damaged("entry outside its archive: " + e.name);
    }
    return true;
  }

  bool Damaged(const std::string& why) {
    TheTraceLog << "* ERR = Sound archives: " << why << "\r\n";
    return false;
  }

  Outcome WritePack() {
    if (!out_.Create(kBuiltSoundPackPath)) return Outcome::WriteFailed;
    // Room for the directory, written once the data offsets are known.
    const std::vector<uint8_t> room(indexBytes_, 0);
    if (!out_.Write(room.data(), room.size())) return Abandon(Outcome::WriteFailed);
    // The streams are decoded a few entries ahead of the writing.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kDecoderThreads);
    Mp3DecodeAhead ahead(threads);
    size_t next = 0;  // the next entry whose stream goes to the decoders
    std::vector<uint8_t> plain;
    for (size_t i = 0; i < entries_.size(); ++i) {
      // Tops up the decoders before each entry is written, with at most twice as many streams in
      // flight as threads, 8 for 4, which bounds the memory held. Streams are submitted and taken
      // in index order, with the entry number as their key.
      for (; next < entries_.size() && ahead.InFlight() < 2 * threads; ++next) {
        if (entries_[next].type != SoundArchiveEntry::kTypeMp3) continue;
        std::vector<uint8_t> stream;
        if (!ReadEntry(entries_[next], &stream)) return Abandon(Outcome::DamagedArchives);
        ahead.Submit(next, std::move(stream));
      }
      SoundArchiveEntry& e = entries_[i];
      if (e.HasData()) {
        Mp3DecodeAhead::Result decoded;
        std::vector<uint8_t>* bytes = &decoded.data;
        if (e.type == SoundArchiveEntry::kTypeMp3) {
          decoded = ahead.Take(i);
          if (decoded.end != Mp3StreamEnd::Complete) {
            TheTraceLog << "* ERR = Sound stream ends without its header: " << e.name << "\r\n";
            // A damaged stream does not fail the build: its name is reported and the decoded bytes
            // are still written below.
            result_.damagedStreams.push_back(e.name);
          }
        } else {
          if (!ReadEntry(e, &plain)) return Abandon(Outcome::DamagedArchives);
          bytes = &plain;
        }
        // The pack addresses its data with 32 bits.
        if (out_.Position() + bytes->size() > 0xFFFFFFFFu) return Abandon(Outcome::DamagedArchives);
        // From here the entry describes the pack, not the archive. Its source bytes must have been
        // read by now, since ReadEntry relies on the old offset and length.
        e.offset = static_cast<uint32_t>(out_.Position());
        e.length = static_cast<uint32_t>(bytes->size());
        if (!out_.WriteOwned(bytes->data(), bytes->size())) return Abandon(Outcome::WriteFailed);
      }
      result_.bytesWritten = out_.Position();
      const bool goOn = !options_.progress ||
                        options_.progress(static_cast<uint32_t>(i + 1),
                                          static_cast<uint32_t>(entries_.size()), out_.Position());
      // Tested after the last entry too, so a stop at that point still abandons the pack before
      // its directory is written.
      if (!goOn || QuitFlag.load() != 0) return Abandon(Outcome::Stopped);
    }
    std::vector<uint8_t> directory;
    directory.reserve(indexBytes_);
    AppendLe32(directory, static_cast<uint32_t>(entries_.size()));
    for (const SoundArchiveEntry& e : entries_) SoundArchive::AppendEntry(directory, e, false);
    // Also for an index without entries, whose pack is its directory alone.
    result_.bytesWritten = std::max<uint64_t>(result_.bytesWritten, out_.Position());
    // The directory replaces the zeros reserved at the start. Close belongs to the condition
    // because the marker may be deleted only after it succeeds.
    if (!out_.Seek(0) || !out_.Write(directory.data(), directory.size()) || !out_.Close())
      return Abandon(Outcome::WriteFailed);
    return Outcome::Built;
  }

  bool ReadEntry(const SoundArchiveEntry& e, std::vector<uint8_t>* bytes) {
    bytes->resize(e.length);
    platform::GameFile& archive = e.type == SoundArchiveEntry::kTypeMp3 ? mp3_ : plain_;
    // A short read counts as failure, as does an error code that differs from the requested size.
    return archive.ReadAt(e.offset, bytes->data(), bytes->size()) ==
           static_cast<int64_t>(bytes->size());
  }

  Outcome Abandon(Outcome outcome) {
    (void)out_.Close();  // the outcome is already a failure
    return outcome;
  }

  const SoundPackBuildOptions& options_;
  SoundPackBuildResult& result_;
  std::vector<SoundArchiveEntry> entries_;
  uint64_t indexBytes_ = 0;
  platform::GameFile mp3_;
  platform::GameFile plain_;
  ScrambledFileWriter out_;
};

}  // namespace

int BuildSoundPack(int test) {
  return BuildSoundPack(test, SoundPackBuildOptions());
}

int BuildSoundPack(int test, const SoundPackBuildOptions& options, SoundPackBuildResult* result) {
  SoundPackBuildResult local;
  SoundPackBuildResult& r = result ? *result : local;
  // Clears what a reused result holds, such as damaged stream names from an earlier call.
  r = SoundPackBuildResult();
  if (test) {
    // The nothrow form yields null instead of an exception when memory is short; the block is
    // freed on return.
    const std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kSoundPackTestBlockBytes]);
    r.outcome = block ? Outcome::MemoryAvailable : Outcome::NoMemory;
    return block ? 1 : 0;
  }
  return Build(options, &r).Run();
}
