#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/video/VideoSurface.h"
#include "platform/video/VideoTypes.h"

// A 640 x 480 PCX picture with its 256-colour palette, decoded into a
// system-memory surface of its own. The 128-byte header is handed to
// OnHeader and not interpreted; the body runs from the header to the palette,
// which is the last 768 bytes of the file.
class PcxImage {
 public:
  static constexpr uint32_t kWidth = 640;
  static constexpr uint32_t kHeight = 480;
  static constexpr uint32_t kHeaderSize = 128;
  static constexpr uint32_t kPaletteBytes = 768;
  // The body is read through one buffer of this size.
  static constexpr uint32_t kChunkSize = 1000000;

  static constexpr int32_t kNotImplemented = static_cast<int32_t>(0x80004001u);  // E_NOTIMPL
  static constexpr int32_t kOutOfMemory = static_cast<int32_t>(0x8007000Eu);     // E_OUTOFMEMORY
  static constexpr int32_t kFailed = static_cast<int32_t>(0x80004005u);          // E_FAIL

  using Palette = std::array<platform::PaletteEntry, platform::kPaletteSize>;

  PcxImage() = default;
  // A decoder buffer of another size (tests reach the chunk boundary with it).
  explicit PcxImage(uint32_t chunkSize) : chunkSize_(chunkSize ? chunkSize : 1) {}
  // The same for the next loads, which keep the surface and palette.
  void SetChunkSize(uint32_t chunkSize) { chunkSize_ = chunkSize ? chunkSize : 1; }
  virtual ~PcxImage();
  PcxImage(const PcxImage&) = delete;
  PcxImage& operator=(const PcxImage&) = delete;

  // Loads a game-folder picture. 0 on success, and also when the file is
  // missing (the picture is then black and the palette keeps its entries);
  // kNotImplemented when the text from the name's first "." is not ".PCX"
  // (any case); kOutOfMemory when the decoder's buffer can't be had; the
  // display's result when the surface can't be made; kFailed when the file is
  // too short for its header and palette or its body ends before the picture
  // is whole (the pixels it did not reach are black, the palette unchanged).
  [[nodiscard]] int32_t Load(const char* fileName);
  // Drops the surface and the palette.
  void Release();

  virtual void OnHeader(const uint8_t* header);
  virtual platform::VideoSurface* GetSurface();
  virtual platform::PaletteEntry* GetPalette();
  const platform::SurfacePtr& SharedSurface() const { return surface_; }

 private:
  int32_t Decode(const char* fileName);

  uint32_t chunkSize_ = kChunkSize;
  platform::SurfacePtr surface_;
  std::unique_ptr<Palette> palette_;
};
