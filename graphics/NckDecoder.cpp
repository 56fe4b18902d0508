#include "graphics/NckDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/LittleEndian.h"

namespace {

using Window = NckDecoder::Window;

// 0xFF, 0, 0xFF, ...: from byte p on, the mask of the shadow's pixels of a
// block whose first pixel has parity p.
constexpr std::array<uint8_t, 17> kEveryOther = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0,
                                                 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF};

// The shadow's pixels of kBytes at `at` put in, the others kept: words
// (vectorised), masked.
template <size_t kBytes>
inline void BlendShadow(uint8_t* at, const uint8_t* mask) {
  constexpr uint64_t kShadowWord = 0x0101010101010101ull * NckDecoder::kShadowColor;
  constexpr size_t kWords = kBytes / 8;
  uint64_t pixels[kWords], keep[kWords];
  std::memcpy(pixels, at, sizeof pixels);
  std::memcpy(keep, mask, sizeof keep);
  for (size_t i = 0; i < kWords; ++i) pixels[i] = (pixels[i] & ~keep[i]) | (kShadowWord & keep[i]);
  std::memcpy(at, pixels, sizeof pixels);
}

// Shadow: every other pixel, those whose target x + y is even; a single
// visible pixel is always written. Blocks of 16 and 8 first, the rest by
// bytes. The blocks never overlap: a read of pixels just written in another
// block would wait for that write.
void DrawShadow(uint8_t* line, int64_t tx0, int64_t tx1, int64_t ty) {
  if (tx1 - tx0 == 1) {
    line[tx0] = NckDecoder::kShadowColor;
    return;
  }
  // Blocks are of even length, so every block starts with this parity.
  const uint8_t* const mask = kEveryOther.data() + ((tx0 + ty) & 1);
  int64_t tx = tx0;
  for (; tx + 16 <= tx1; tx += 16) BlendShadow<16>(line + tx, mask);
  if (tx + 8 <= tx1) {
    BlendShadow<8>(line + tx, mask);
    tx += 8;
  }
  for (tx += (tx + ty) & 1; tx < tx1; tx += 2) line[tx] = NckDecoder::kShadowColor;
}

// Pixel runs are short and many: copied in whole words, the tail by an
// overlapping word, rather than through a library call per run.
template <size_t kWord>
inline void CopyTwoWords(uint8_t* dst, const uint8_t* src, size_t n) {
  std::memcpy(dst, src, kWord);
  std::memcpy(dst + n - kWord, src + n - kWord, kWord);
}

inline void CopyRunAs(NckDecoder::RunKind kind, uint8_t* dst, const uint8_t* src, size_t n) {
  using Kind = NckDecoder::RunKind;
  if (kind == Kind::Copy16) {
    CopyTwoWords<16>(dst, src, n);
  } else if (kind == Kind::Copy8) {
    CopyTwoWords<8>(dst, src, n);
  } else if (kind == Kind::CopyLong) {
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(dst + i, src + i, 16);
    std::memcpy(dst + n - 16, src + n - 16, 16);
  } else if (kind == Kind::Copy4) {
    CopyTwoWords<4>(dst, src, n);
  } else {
    dst[0] = src[0];
    dst[n / 2] = src[n / 2];
    dst[n - 1] = src[n - 1];
  }
}

// A run cut to the clip: n is 1 or more.
inline void CopyRun(uint8_t* dst, const uint8_t* src, size_t n) {
  CopyRunAs(NckDecoder::PixelRunKind(static_cast<uint32_t>(n)), dst, src, n);
}

// Right to left: the mirrored copy.
inline void CopyRunReversed(uint8_t* dstLast, const uint8_t* src, size_t n) {
  for (size_t k = 0; k < n; ++k) dstLast[-static_cast<ptrdiff_t>(k)] = src[k];
}

// A shadow run of the common draw, out of its loop so that the loop keeps
// what it uses in registers.
[[gnu::noinline]] void DrawWholeShadow(uint8_t* top, intptr_t pitch, int64_t x, int64_t y,
                                       const NckDecoder::Run* run) {
  DrawShadow(top + static_cast<intptr_t>(run->row) * pitch - x, x + run->x, x + run->x + run->count,
             y + run->row);
}

// Not mirrored, no outline: one loop over the runs of the rows that show,
// in stream order; each knows its row. Whole: every run lies inside the
// clip's columns and is copied as its kind says. Cut: each run is cut to the
// columns that show first.
template <bool kCut>
void DrawRowRuns(uint8_t* pixels, intptr_t pitch, const uint8_t* stream,
                 const NckDecoder::Index& index, int64_t x, int64_t y, bool shadows, int64_t rowLo,
                 int64_t rowHi, int64_t colLo, int64_t colHi) {
  const int64_t rowEnd = std::min<int64_t>(rowHi, index.rows);
  if (rowLo >= rowEnd) return;
  const NckDecoder::Run* run = index.runs.data() + index.rowStart[rowLo];
  const NckDecoder::Run* const end = index.runs.data() + index.rowStart[rowEnd];
  uint8_t* const top = pixels + static_cast<intptr_t>(y) * pitch + x;
  using Kind = NckDecoder::RunKind;
  for (; run != end; ++run) {
    uint8_t* const line = top + static_cast<intptr_t>(run->row) * pitch;
    const Kind kind = run->kind;
    if constexpr (kCut) {
      const int64_t a = std::max<int64_t>(run->x, colLo);
      const int64_t b = std::min<int64_t>(run->x + run->count, colHi);
      if (a >= b) continue;
      if (kind != Kind::Shadow)
        CopyRun(line + a, stream + run->pixels + (a - run->x), static_cast<size_t>(b - a));
      else if (shadows)
        DrawShadow(line - x, x + a, x + b, y + run->row);
    } else if (kind == Kind::Copy16) {
      // The most common kind first: one test.
      CopyRunAs(Kind::Copy16, line + run->x, stream + run->pixels, run->count);
    } else if (kind != Kind::Shadow) {
      CopyRunAs(kind, line + run->x, stream + run->pixels, run->count);
    } else if (shadows) {
      DrawWholeShadow(top, pitch, x, y, run);
    }
  }
}

// Runs of one kind, copied whole; returns end.
template <NckDecoder::RunKind kKind>
inline const NckDecoder::Run* CopyRuns(uint8_t* top, intptr_t pitch, const uint8_t* stream,
                                       const NckDecoder::Run* run, const NckDecoder::Run* end) {
#pragma GCC unroll 2
  for (; run != end; ++run)
    CopyRunAs(kKind, top + static_cast<intptr_t>(run->row) * pitch + run->x, stream + run->pixels,
              run->count);
  return end;
}

template <bool kMirror>
[[gnu::noinline]] void DrawRuns(const platform::PixelView& target, const uint8_t* stream,
                                const NckDecoder::Index& index, const NckDecoder::Params& p,
                                const Window& w) {
  // Everything the loops read is copied into locals first: pixel stores may
  // alias any object, and would make the compiler reload the fields after each.
  const intptr_t pitch = target.pitch;
  const int64_t x = p.x;
  const int64_t y = p.y;
  const int64_t width = p.width;
  const int64_t mirrorBase = x + width - 1;
  const int64_t colLo = w.colLo;
  const int64_t colHi = w.colHi;
  const int64_t clipLeft = w.clipLeft;
  const int64_t clipRight = w.clipRight;
  const bool outline = p.outline;
  const uint8_t outlineColor = p.outlineColor;
  const bool shadows = p.shadows;
  const NckDecoder::Run* const runs = index.runs.data();
  const uint32_t* const rowStart = index.rowStart.data();
  const int64_t rowEnd = std::min<int64_t>(w.rowHi, index.rows);

  uint8_t* line = target.pixels + static_cast<intptr_t>(y + w.rowLo) * pitch;
  for (int64_t row = w.rowLo; row < rowEnd; ++row, line += pitch) {
    for (uint32_t i = rowStart[row], e = rowStart[row + 1]; i < e; ++i) {
      const NckDecoder::Run run = runs[i];
      const int64_t runX = run.x;
      const int64_t count = run.count;
      const int64_t a = std::max(runX, colLo);
      const int64_t b = std::min(runX + count, colHi);
      if (a >= b) continue;
      const uint8_t* pixels = stream + run.pixels;
      if constexpr (!kMirror) {
        if (run.kind != NckDecoder::RunKind::Shadow) {
          CopyRun(line + (x + a), pixels + (a - runX), static_cast<size_t>(b - a));
          if (outline) {
            line[x + b - 1] = outlineColor;
            if (runX + count <= colHi) line[x + a] = outlineColor;
          }
        } else if (shadows) {
          DrawShadow(line, x + a, x + b, y + row);
        }
      } else if (run.kind != NckDecoder::RunKind::Shadow) {
        CopyRunReversed(line + (mirrorBase - a), pixels + (a - runX), static_cast<size_t>(b - a));
        if (outline && a == runX) {
          line[mirrorBase - (b - 1)] = outlineColor;
          const int64_t beside = x + width - runX;
          if (beside >= clipLeft && beside < clipRight) line[beside] = outlineColor;
        }
      }
    }
  }
}

}  // namespace

NckDecoder::Index NckDecoder::Build(const uint8_t* stream, size_t size) {
  Index index;
  index.rowStart.push_back(0);
  bool ordered = true;  // each run of a row starts at or after the end of the one before
  uint32_t rowEnd = 0;  // where the row's last run ended
  const uint8_t* s = stream;
  const uint8_t* const end = stream ? stream + size : stream;
  for (;;) {
    if (!s || end - s < 5) {
      index.malformed = true;
      break;
    }
    Run run;
    run.row = static_cast<uint16_t>(index.rowStart.size() - 1);
    run.x = ReadLe16(s);
    run.count = static_cast<uint16_t>(4 * s[2] + s[3]);
    const bool shadow = s[4] == kShadowRun;
    run.kind = shadow ? RunKind::Shadow : PixelRunKind(run.count);
    s += 5;
    run.pixels = static_cast<uint32_t>(s - stream);
    if (run.kind != NckDecoder::RunKind::Shadow) {
      if (end - s < run.count) {
        index.malformed = true;
        break;
      }
      s += run.count;
    }
    if (run.count > 0) {
      index.runs.push_back(run);
      index.right = std::max<uint32_t>(index.right, uint32_t(run.x) + run.count);
      ordered = ordered && run.x >= rowEnd;
      rowEnd = uint32_t(run.x) + run.count;
    }
    if (s == end) {
      index.malformed = true;
      break;
    }
    const uint8_t next = *s++;
    if (next == kEndOfSprite) break;
    if (next == kEndOfRow) {
      index.rowStart.push_back(static_cast<uint32_t>(index.runs.size()));
      rowEnd = 0;
    }
  }
  index.rowStart.push_back(static_cast<uint32_t>(index.runs.size()));
  index.rows = static_cast<uint32_t>(index.rowStart.size() - 1);
  if (ordered) GroupByKind(&index);
  return index;
}

void NckDecoder::GroupByKind(Index* index) {
  for (const Run& run : index->runs) ++index->kindStart[static_cast<size_t>(run.kind) + 1];
  for (size_t k = 1; k <= kRunKinds; ++k) index->kindStart[k] += index->kindStart[k - 1];
  index->byKind.resize(index->runs.size());
  std::array<uint32_t, kRunKinds> next;
  std::copy_n(index->kindStart.begin(), kRunKinds, next.begin());
  for (const Run& run : index->runs) index->byKind[next[static_cast<size_t>(run.kind)]++] = run;
}

void NckDecoder::DrawWhole(uint8_t* pixels, int32_t targetPitch, const uint8_t* stream,
                           const Index& index, int32_t x, int32_t y, bool shadows) {
  if (!stream || !pixels) return;
  if (index.byKind.empty()) {
    DrawRowRuns<false>(pixels, targetPitch, stream, index, x, y, shadows, 0, index.rows, 0, 0);
    return;
  }
  const intptr_t pitch = targetPitch;
  uint8_t* const top = pixels + static_cast<intptr_t>(y) * pitch + x;
  // The kinds lie one after the other: each loop goes on from where the
  // one before stopped. The ends are read first, as pixel stores might
  // alias the index.
  const Run* run = index.byKind.data();
  const auto& start = index.kindStart;
  const Run* const ends[kRunKinds] = {run + start[1], run + start[2], run + start[3],
                                      run + start[4], run + start[5], run + start[6]};
  run = CopyRuns<RunKind::Copy16>(top, pitch, stream, run, ends[0]);
  run = CopyRuns<RunKind::Copy8>(top, pitch, stream, run, ends[1]);
  run = CopyRuns<RunKind::Copy4>(top, pitch, stream, run, ends[2]);
  run = CopyRuns<RunKind::Copy1>(top, pitch, stream, run, ends[3]);
  run = CopyRuns<RunKind::CopyLong>(top, pitch, stream, run, ends[4]);
  if (!shadows) return;
  for (; run != ends[5]; ++run) DrawWholeShadow(top, pitch, x, y, run);
}

void NckDecoder::Draw(const platform::PixelView& target, const uint8_t* stream, const Index& index,
                      const Params& p) {
  Window w;
  if (!p.mirror && !p.outline &&
      IsWhole(index, p.x, p.y, p.width, p.height, p.clip, target.width, target.height))
    DrawWhole(target.pixels, target.pitch, stream, index, p.x, p.y, p.shadows);
  else if (MakeWindow(p, target.width, target.height, &w))
    Draw(target, stream, index, p, w);
}

void NckDecoder::Draw(const platform::PixelView& target, const uint8_t* stream, const Index& index,
                      const Params& p, const Window& w) {
  if (!stream || !target.pixels) return;
  if (p.mirror)
    DrawRuns<true>(target, stream, index, p, w);
  else if (p.outline)
    DrawRuns<false>(target, stream, index, p, w);
  else if (w.colLo != 0 || w.colHi != p.width || index.right > w.colHi)
    DrawRowRuns<true>(target.pixels, target.pitch, stream, index, p.x, p.y, p.shadows, w.rowLo,
                      w.rowHi, w.colLo, w.colHi);
  else
    DrawRowRuns<false>(target.pixels, target.pitch, stream, index, p.x, p.y, p.shadows, w.rowLo,
                       w.rowHi, 0, 0);
}

NckDecoder::Result NckDecoder::Draw(const platform::PixelView& target, const uint8_t* stream,
                                    size_t size, const Params& p) {
  const Index index = Build(stream, size);
  Draw(target, stream, index, p);
  return index.malformed ? Result::Malformed : Result::Drawn;
}
