#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Writes 8-bit PCX pictures as the client reads them: a 128-byte header, a
// run-length body (a byte above 0xC0 is a run of byte - 0xC0 copies of the
// next byte; every pixel of 0xC0 and above is written as a run, so that other
// PCX readers agree), the 0x0C marker and 256 red, green, blue triples.
class PcxWriter {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  // A whole file; pixels are width x height palette indices, rgb768 the palette.
  static std::vector<uint8_t> Encode(const std::vector<uint8_t>& pixels,
                                     const std::vector<uint8_t>& rgb768, int width = kWidth,
                                     int height = kHeight);
  static std::vector<uint8_t> Header(int width, int height);
  // Rows encoded one by one (runs never cross a row end), at most 63 a run.
  static std::vector<uint8_t> EncodeBody(const uint8_t* pixels, int width, int height);
  // A file from the three parts as given (tests build odd files this way).
  static std::vector<uint8_t> Assemble(const std::vector<uint8_t>& header,
                                       const std::vector<uint8_t>& body,
                                       const std::vector<uint8_t>& rgb768, bool marker = true);

  [[nodiscard]] static bool Write(std::string_view gamePath, const std::vector<uint8_t>& pixels,
                                  const std::vector<uint8_t>& rgb768);
};
