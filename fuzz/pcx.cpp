// A PCX picture file. Read in chunks of the size the input's first two bytes
// choose, it decodes to the same pixels, palette and result as in one go.
#include <cstring>
#include <string>

#include "fuzz/FuzzDisplay.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/PcxImage.h"

namespace {

struct Decoded {
  int32_t result = 0;
  std::string pixels;
  std::string palette;
};

Decoded Load(uint32_t chunkSize) {
  PcxImage image(chunkSize);
  Decoded d;
  d.result = image.Load("Fuzz.Pcx");
  if (platform::VideoSurface* s = image.GetSurface()) {
    platform::SurfaceDesc desc;
    if (s->Lock(desc, platform::DDLOCK_WAIT) == platform::DD_OK) {
      for (uint32_t y = 0; y < s->Height(); ++y)
        d.pixels.append(reinterpret_cast<const char*>(desc.pixels) + y * desc.pitch, s->Width());
      s->Unlock();
    }
  }
  if (const platform::PaletteEntry* p = image.GetPalette())
    d.palette.assign(reinterpret_cast<const char*>(p), sizeof(platform::PaletteEntry) * 256);
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzzing::UseFuzzFolders();
  fuzzing::UseHeadlessDisplay();
  const uint32_t chunk = 1 + (data[0] | (data[1] << 8));
  if (!fuzzing::WriteGameFile("Fuzz.Pcx", data + 2, size - 2)) return 0;
  const Decoded inChunks = Load(chunk);
  const Decoded whole = Load(PcxImage::kChunkSize);
  if (inChunks.result != whole.result) fuzzing::Fail("the chunk size changed the result");
  if (inChunks.pixels != whole.pixels) fuzzing::Fail("the chunk size changed the pixels");
  if (inChunks.palette != whole.palette) fuzzing::Fail("the chunk size changed the palette");
  return 0;
}
