/*
 * Saves and loads 8-bit indexed pictures through libpng. Both directions open the file, create
 * libpng's two structs and then do the work under a setjmp, where libpng lands again on an error;
 * the structs are destroyed after either outcome. The palette's flag bytes are not stored and come
 * back as 0.
 */
#include "platform/video/png/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace platform {

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool WritePngFile(const PngImage& image, const std::string& hostPath) {
  // Binds by position, so the names must follow the order of PngImage's members.
  const auto& [width, height, pixels, palette] = image;
  // The row loop below trusts this size: 640 x 480 needs exactly 307200 bytes.
  if (width == 0 || height == 0 || pixels.size() != size_t(width) * height) return false;
  const std::string temp = hostPath + ".part";
  FilePtr file(std::fopen(temp.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  volatile bool ok = false;  // survives libpng's longjmp
  // An error in a libpng call below returns here with a nonzero value, which skips the block and
  // leaves ok false.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[kPaletteSize];
    for (uint32_t i = 0; i < kPaletteSize; ++i) {
      colours[i] = png_color{palette[i].red, palette[i].green, palette[i].blue};
    }
    png_set_PLTE(png, info, colours, kPaletteSize);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
      png_write_row(png, const_cast<png_bytep>(pixels.data() + size_t(y) * width));
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show only now; release() keeps
  // FilePtr from closing the file twice.
  if (std::fclose(file.release()) != 0) ok = false;
  if (!ok || std::rename(temp.c_str(), hostPath.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

std::optional<PngImage> ReadPngFile(const std::string& hostPath) {
  FilePtr file(std::fopen(hostPath.c_str(), "rb"));
  if (!file) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return std::nullopt;
  }
  std::optional<PngImage> result;
  PngImage image;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file.get());
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
    png_colorp colours = nullptr;
    int count = 0;
    // Only 8-bit indexed pictures are ours; anything else is refused.
    if (type == PNG_COLOR_TYPE_PALETTE && depth == 8 && w > 0 && h > 0 && w <= 16384 &&
        h <= 16384 && png_get_PLTE(png, info, &colours, &count) && count > 0) {
      image.width = w;
      image.height = h;
      // A file may carry fewer than 256 colours; the entries past its count keep their initial
      // values.
      for (int i = 0; i < count && i < int(kPaletteSize); ++i) {
        image.palette[i] = PaletteEntry{colours[i].red, colours[i].green, colours[i].blue, 0};
      }
      // At the 16384 x 16384 limit this takes 268435456 bytes.
      image.pixels.resize(size_t(w) * h);
      for (uint32_t y = 0; y < h; ++y)
        png_read_row(png, image.pixels.data() + size_t(y) * w, nullptr);
      png_read_end(png, nullptr);
      // Set only after the whole file was read, so an error in any row leaves the result empty.
      result = std::move(image);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return result;
}

}  // namespace platform
