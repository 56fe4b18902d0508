#pragma once

#include <cstdint>
#include <vector>

// Writes run-length (NCK) sprite streams, the format the sprite packs carry.
class NckEncoder {
 public:
  struct Run {
    uint16_t x = 0;
    uint16_t count = 0;
    bool shadow = false;
    std::vector<uint8_t> pixels;  // count bytes for a pixel run, none for a shadow run
  };
  using Row = std::vector<Run>;

  // A picture of width x height palette indices, row after row. Pixels equal
  // to `transparent` are left out; when shadow is 0 to 255, runs of that
  // index become shadow runs (drawn as every other pixel in index 1).
  static std::vector<uint8_t> Encode(const uint8_t* pixels, int width, int height,
                                     uint8_t transparent, int shadow = -1);

  // The runs of each row as given: an empty row gets one run of count 0, the
  // last run ends the sprite. Long runs are split so that the low part of the
  // count stays below 4.
  static std::vector<uint8_t> FromRows(const std::vector<Row>& rows);

  // One run's bytes with an explicit next code; tests build odd streams from it.
  static void AppendRun(std::vector<uint8_t>* out, uint16_t x, uint8_t high, uint8_t low,
                        uint8_t type, const uint8_t* pixels, uint8_t next);
};
