/*
 * Loads a picture file into a surface and palette that are made on the first Load and reused by
 * later ones. Load checks the name and calls Decode, which streams the body through a PcxDecoder
 * into the locked surface. The palette is replaced last, once the picture is whole, so a failed
 * load can change the pixels but not the colours.
 */
#include "graphics/PcxImage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "core/TraceLog.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/PcxDecoder.h"
#include "platform/AsciiCase.h"
#include "platform/files/GameFiles.h"
#include "platform/time/Clock.h"
#include "platform/video/PixelView.h"
#include "platform/video/VideoDevice.h"

namespace {

bool HasPcxExtension(std::string_view name) {
  // The search finds the first dot, not the last: "a.b.pcx" yields ".b.pcx" and is refused.
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  return platform::EqualsIgnoringAsciiCase(name.substr(dot), ".PCX");
}

// Fills a locked surface with colour 0, row by row at its pitch.
void Blacken(platform::VideoSurface& surface) {
  platform::SurfaceDesc desc;
  if (surface.Lock(desc, platform::DDLOCK_WAIT) != platform::DD_OK) return;
  // Rows are stepped by pitch but cleared by width, so padding bytes between rows are left alone.
  for (uint32_t y = 0; y < surface.Height(); ++y)
    std::memset(desc.pixels + static_cast<intptr_t>(y) * desc.pitch, 0, surface.Width());
  surface.Unlock();
}

}  // namespace

PcxImage::~PcxImage() {
  Release();
}

void PcxImage::Release() {
  surface_.reset();
  palette_.reset();
}

void PcxImage::OnHeader(const uint8_t*) {}

platform::VideoSurface* PcxImage::GetSurface() {
  return surface_.get();
}

platform::PaletteEntry* PcxImage::GetPalette() {
  return palette_ ? palette_->data() : nullptr;
}

int32_t PcxImage::Load(const char* fileName) {
  // This comes before the name check, so even a refused name leaves a surface and a palette
  // behind.
  if (!surface_) {
    const platform::SurfaceDesc desc = platform::OffscreenSurfaceDesc(kWidth, kHeight);
    std::shared_ptr<platform::VideoDevice> device = TheDisplay ? TheDisplay->Device() : nullptr;
    const platform::VideoResult r =
        device ? device->CreateSurface(desc, surface_) : platform::DDERR_NOTINITIALIZED;
    if (r != platform::DD_OK) {
      // An empty surface_ is what makes the next Load try the creation again.
      surface_.reset();
      return r;
    }
    palette_ = std::make_unique<Palette>();
    // Every entry stays white until a load has read a palette.
    palette_->fill({255, 255, 255, platform::PC_NOCOLLAPSE});
  }
  if (!HasPcxExtension(fileName ? fileName : "")) return kNotImplemented;
  const int32_t result = Decode(fileName);
  // The pause follows a missing or broken file as well as a good one, and the caller is blocked
  // for it.
  if (result != kOutOfMemory) platform::TheClock().Sleep(100);
  return result;
}

int32_t PcxImage::Decode(const char* fileName) {
  platform::GameFile file;
  if (!file.Open(fileName, platform::GameFile::Mode::Read)) {
    TheTraceLog << "* DBG = Cannot open file " << fileName << "\r\n";
    Blacken(*surface_);
    return 0;
  }
  // An unknown size counts as 0 and so fails the next test. That test needs at least 128 + 768 =
  // 896 bytes, which also keeps the unsigned subtraction for bodyEnd from wrapping.
  const uint64_t size = file.Size().value_or(0);
  if (size < kHeaderSize + kPaletteBytes) {
    Blacken(*surface_);
    return kFailed;
  }
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[chunkSize_]);
  if (!buffer) return kOutOfMemory;

  uint8_t header[kHeaderSize];
  if (file.ReadAt(0, header, kHeaderSize) != kHeaderSize) {
    Blacken(*surface_);
    return kFailed;
  }
  OnHeader(header);

  platform::SurfaceDesc desc;
  // Between here and Unlock the loop is left by break, not return, so that the surface is not left
  // locked.
  if (surface_->Lock(desc, platform::DDLOCK_WAIT) != platform::DD_OK) return kFailed;
  PcxDecoder decoder(platform::PixelView{desc.pixels, desc.pitch,
                                         static_cast<int32_t>(surface_->Width()),
                                         static_cast<int32_t>(surface_->Height())});
  // The body is what lies between the header and the palette, and no more.
  const uint64_t bodyEnd = size - kPaletteBytes;
  uint64_t at = kHeaderSize;
  while (at < bodyEnd && !decoder.IsComplete()) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(chunkSize_, bodyEnd - at));
    const int64_t got = file.ReadAt(at, buffer.get(), want);
    // A short read is no error: at moves on by what was got and the next read resumes there.
    // Nothing read, or a negative result, ends the body early.
    if (got <= 0) break;
    decoder.Feed(buffer.get(), static_cast<size_t>(got));
    at += static_cast<uint64_t>(got);
  }
  // Taken before FillRest, which completes the decoder too and would hide that the body was short.
  const bool whole = decoder.IsComplete();
  if (!whole) decoder.FillRest();
  surface_->Unlock();
  if (!whole) return kFailed;

  uint8_t rgb[kPaletteBytes];
  // Read into a local buffer first, so a short read leaves the old palette whole.
  if (file.ReadAt(bodyEnd, rgb, kPaletteBytes) != kPaletteBytes) return kFailed;
  for (uint32_t i = 0; i < platform::kPaletteSize; ++i)
    (*palette_)[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], platform::PC_NOCOLLAPSE};
  return 0;
}
