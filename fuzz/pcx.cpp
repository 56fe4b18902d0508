// A PCX picture file. Read in chunks of the size the input's first two bytes
// choose, it decodes to the same pixels, palette and result as in one go.
// The two pictures are kept from input to input: as they end every input
// alike, what a load leaves untouched is alike too, and no input pays for a
// new surface.
#include <cstring>

#include "fuzz/FuzzDisplay.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/PcxImage.h"

namespace {

bool SamePixels(PcxImage& a, PcxImage& b) {
  platform::VideoSurface* sa = a.GetSurface();
  platform::VideoSurface* sb = b.GetSurface();
  if (!sa || !sb) return !sa && !sb;
  platform::SurfaceDesc da, db;
  if (sa->Lock(da, platform::DDLOCK_WAIT) != platform::DD_OK) return false;
  if (sb->Lock(db, platform::DDLOCK_WAIT) != platform::DD_OK) {
    sa->Unlock();
    return false;
  }
  bool same = sa->Width() == sb->Width() && sa->Height() == sb->Height();
  for (uint32_t y = 0; same && y < sa->Height(); ++y)
    same = std::memcmp(static_cast<const uint8_t*>(da.pixels) + y * da.pitch,
                       static_cast<const uint8_t*>(db.pixels) + y * db.pitch, sa->Width()) == 0;
  sb->Unlock();
  sa->Unlock();
  return same;
}

bool SamePalette(PcxImage& a, PcxImage& b) {
  const platform::PaletteEntry* pa = a.GetPalette();
  const platform::PaletteEntry* pb = b.GetPalette();
  if (!pa || !pb) return !pa && !pb;
  return std::memcmp(pa, pb, sizeof(platform::PaletteEntry) * platform::kPaletteSize) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzzing::UseFuzzFolders();
  fuzzing::UseInstantClock();  // the reader pauses 100 ms after each load
  fuzzing::UseHeadlessDisplay();
  static PcxImage* inChunks = new PcxImage;
  static PcxImage* whole = new PcxImage;
  inChunks->SetChunkSize(1 + (data[0] | (data[1] << 8)));
  // One read takes the whole file, with no buffer larger than the file.
  whole->SetChunkSize(static_cast<uint32_t>(size));
  if (!fuzzing::WriteGameFile("Fuzz.Pcx", data + 2, size - 2)) return 0;
  if (inChunks->Load("Fuzz.Pcx") != whole->Load("Fuzz.Pcx"))
    fuzzing::Fail("the chunk size changed the result");
  if (!SamePixels(*inChunks, *whole)) fuzzing::Fail("the chunk size changed the pixels");
  if (!SamePalette(*inChunks, *whole)) fuzzing::Fail("the chunk size changed the palette");
  return 0;
}
