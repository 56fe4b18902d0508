/*
 * Turns a palette picture into a run-length stream. Encode scans each line into runs of visible
 * pixels and shadow, leaving gaps for transparent ones, and passes the rows to FromRows. FromRows
 * cuts long runs into pieces, then AppendRun writes each piece with a code telling the reader what
 * follows it.
 */
#include "tools/NckEncoder.h"

#include <algorithm>

#include "tools/LittleEndianBytes.h"

namespace {

constexpr uint16_t kLongestRun = 1020;  // 4 x 255: the low part stays 0..3

}  // namespace

void NckEncoder::AppendRun(std::vector<uint8_t>* out, uint16_t x, uint8_t high, uint8_t low,
                           uint8_t type, const uint8_t* pixels, uint8_t next) {
  AppendLe16(*out, x);
  out->push_back(high);
  out->push_back(low);
  out->push_back(type);
  // A pixel run must bring 4 * high + low bytes; a shadow run, or a null pointer, writes none.
  if (type != 1 && pixels) out->insert(out->end(), pixels, pixels + 4 * high + low);
  out->push_back(next);
}

std::vector<uint8_t> NckEncoder::FromRows(const std::vector<Row>& rows) {
  // Split long runs first, so that the last piece of the last row is known.
  std::vector<Row> split;
  for (const Row& row : rows) {
    Row pieces;
    for (const Run& run : row) {
      uint16_t done = 0;
      // The body runs at least once, so a run of count 0 still yields a piece. A run of 2500 at x
      // 0 becomes 1020 at 0, 1020 at 1020 and 460 at 2040, the last written as high 115, low 0.
      do {
        Run piece;
        piece.x = static_cast<uint16_t>(run.x + done);
        piece.count = std::min<uint16_t>(kLongestRun, static_cast<uint16_t>(run.count - done));
        piece.shadow = run.shadow;
        if (!run.shadow) {
          piece.pixels.assign(run.pixels.begin() + done, run.pixels.begin() + done + piece.count);
        }
        done = static_cast<uint16_t>(done + piece.count);
        pieces.push_back(std::move(piece));
      } while (done < run.count);
    }
    // The next code travels with a run, so a row without one could not mark its own end.
    if (pieces.empty()) pieces.push_back(Run{});
    split.push_back(std::move(pieces));
  }
  if (split.empty()) split.push_back(Row{Run{}});

  std::vector<uint8_t> out;
  for (size_t r = 0; r < split.size(); ++r) {
    for (size_t i = 0; i < split[r].size(); ++i) {
      const Run& run = split[r][i];
      const bool lastOfRow = i + 1 == split[r].size();
      // 1 means another run in this row, 2 the start of a new row, 0 the end of the sprite.
      const uint8_t next = !lastOfRow ? 1 : (r + 1 == split.size() ? 0 : 2);
      AppendRun(&out, run.x, static_cast<uint8_t>(run.count / 4),
                static_cast<uint8_t>(run.count % 4), run.shadow ? 1 : 0, run.pixels.data(), next);
    }
  }
  return out;
}

std::vector<uint8_t> NckEncoder::Encode(const uint8_t* pixels, int width, int height,
                                        uint8_t transparent, int shadow) {
  std::vector<Row> rows;
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = pixels + static_cast<size_t>(y) * width;
    Row row;
    int x = 0;
    while (x < width) {
      // Tested before shadow, so an index given as both counts as transparent.
      if (line[x] == transparent) {
        ++x;
        continue;
      }
      // Compared as int: the default of -1 matches no pixel, and no shadow runs arise.
      const bool isShadow = line[x] == shadow;
      int end = x;
      while (end < width && line[end] != transparent && (line[end] == shadow) == isShadow) ++end;
      Run run;
      run.x = static_cast<uint16_t>(x);
      run.count = static_cast<uint16_t>(end - x);
      run.shadow = isShadow;
      if (!isShadow) run.pixels.assign(line + x, line + end);
      row.push_back(std::move(run));
      x = end;
    }
    rows.push_back(std::move(row));
  }
  // Trailing empty rows need no runs: the sprite may end early.
  while (rows.size() > 1 && rows.back().empty()) rows.pop_back();
  return FromRows(rows);
}
