/*
 * Builds PCX files in memory and stores them in the game folder. Encode checks the sizes, then
 * joins the results of Header and EncodeBody with the palette through Assemble. Write does the
 * same for a picture of the default size and hands the bytes to the platform layer.
 */
#include "tools/PcxWriter.h"

#include <stdexcept>

#include "platform/files/GameFiles.h"
#include "tools/LittleEndianBytes.h"

using tools::Put16;

std::vector<uint8_t> PcxWriter::Header(int width, int height) {
  std::vector<uint8_t> h(128, 0);
  h[0] = 10;  // ZSoft
  h[1] = 5;   // version 3.0 with a 256-colour palette
  h[2] = 1;   // run-length encoded
  h[3] = 8;   // bits per pixel
  Put16(h, 4, 0);
  Put16(h, 6, 0);
  // The header holds the last column and row, not the size: 640 x 480 is stored as 639 and 479.
  Put16(h, 8, width - 1);
  Put16(h, 10, height - 1);
  Put16(h, 12, 72);
  Put16(h, 14, 72);
  h[65] = 1;            // planes
  // Must equal what EncodeBody produces for a row, which is width pixels without padding.
  Put16(h, 66, width);  // bytes per line
  Put16(h, 68, 1);      // colour palette
  return h;
}

std::vector<uint8_t> PcxWriter::EncodeBody(const uint8_t* pixels, int width, int height) {
  std::vector<uint8_t> out;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * width;
    int x = 0;
    while (x < width) {
      int n = 1;
      while (x + n < width && n < 63 && row[x + n] == row[x]) ++n;
      // A lone pixel below 0xC0 stands for itself. Others need a count byte: a single 0xC5 becomes
      // C1 C5, and 100 pixels of 7 become FF 07 E5 07, runs of 63 and 37.
      if (n == 1 && row[x] < 0xC0) {
        out.push_back(row[x]);
      } else {
        out.push_back(static_cast<uint8_t>(0xC0 + n));
        out.push_back(row[x]);
      }
      x += n;
    }
  }
  return out;
}

std::vector<uint8_t> PcxWriter::Assemble(const std::vector<uint8_t>& header,
                                         const std::vector<uint8_t>& body,
                                         const std::vector<uint8_t>& rgb768, bool marker) {
  std::vector<uint8_t> out = header;
  out.insert(out.end(), body.begin(), body.end());
  if (marker) out.push_back(0x0C);
  out.insert(out.end(), rgb768.begin(), rgb768.end());
  return out;
}

std::vector<uint8_t> PcxWriter::Encode(const std::vector<uint8_t>& pixels,
                                       const std::vector<uint8_t>& rgb768, int width, int height) {
  // EncodeBody gets a bare pointer and can't check its length, so a mismatch has to stop here.
  if (pixels.size() != static_cast<size_t>(width) * height)
    throw std::invalid_argument("PCX pixels do not match the picture size");
  if (rgb768.size() != 768) throw std::invalid_argument("a PCX palette has 256 triples");
  return Assemble(Header(width, height), EncodeBody(pixels.data(), width, height), rgb768);
}

bool PcxWriter::Write(std::string_view gamePath, const std::vector<uint8_t>& pixels,
                      const std::vector<uint8_t>& rgb768) {
  // Takes the default 640 x 480, so pixels of another size throw instead of returning false.
  const std::vector<uint8_t> bytes = Encode(pixels, rgb768);
  return platform::WriteGameFile(gamePath, bytes.data(), bytes.size());
}
