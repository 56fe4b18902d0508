/*
 * Opens a font file with FreeType and renders it into a Font of 256 one-bit glyphs. Open checks
 * the face and picks its character map, then hands the library and face to the new object, which
 * owns them from there. MakeFont first settles the cell height and the scale, then sets that size
 * on the face and renders character by character. The face has one size and one glyph slot, both
 * overwritten on the way, so the mutex is held for the whole call and the pixels are copied out
 * before the next load.
 */
#include "platform/text/freetype/FreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

#include "platform/text/Windows1252.h"

namespace platform {

namespace {

constexpr int32_t kMaxCell = kMaxFontCell;
constexpr int32_t kDefaultCell = 16;

// Rounds 26.6 fixed point to whole pixels, halves upwards: 96 (1.5 pixels) gives 2, 95 gives 1.
int32_t Round26_6(FT_Pos v) {
  return static_cast<int32_t>((v + 32) >> 6);
}

}  // namespace

struct FreeTypeFace::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool symbolMap = false;  // glyphs are found at 0xF000 + byte
  // The face must go first, since closing the library also frees the faces still open in it. The
  // null checks serve an Open that gave up half-way.
  ~Handles() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FreeTypeFace::FreeTypeFace(std::unique_ptr<Handles> handles, std::string path)
    : handles_(std::move(handles)), path_(std::move(path)) {
  FT_Face face = handles_->face;
  family_ = face->family_name ? face->family_name : "";
  bold_ = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  italic_ = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
}

FreeTypeFace::~FreeTypeFace() = default;

std::unique_ptr<FreeTypeFace> FreeTypeFace::Open(const std::string& hostPath) {
  auto handles = std::make_unique<Handles>();
  if (FT_Init_FreeType(&handles->library) != 0) return nullptr;
  if (FT_New_Face(handles->library, hostPath.c_str(), 0, &handles->face) != 0) return nullptr;
  FT_Face face = handles->face;
  if (!FT_IS_SCALABLE(face) || !face->family_name || face->units_per_EM == 0) return nullptr;
  // A face without a Unicode map is still accepted when it has the symbol one; MakeFont then looks
  // glyphs up by byte instead of by code point.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0) return nullptr;
    handles->symbolMap = true;
  }
  return std::unique_ptr<FreeTypeFace>(new FreeTypeFace(std::move(handles), hostPath));
}

FontPtr FreeTypeFace::MakeFont(const FontDescription& description, bool embolden,
                               bool slant) const {
  std::lock_guard<std::mutex> lock(mutex_);
  FT_Face face = handles_->face;
  const double upem = face->units_per_EM;

  // The Windows cell: the OS/2 table's ascent and descent when there is one.
  double unitAscent = face->ascender;
  // FreeType counts the descender as negative below the baseline, the OS/2 table as positive, so
  // the sign is turned to match.
  double unitDescent = -face->descender;
  double unitAverage = 0;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      unitAscent = os2->usWinAscent;
      unitDescent = os2->usWinDescent;
    }
    unitAverage = os2->xAvgCharWidth;
  }
  // Without a positive sum the divisions below would have no usable divisor.
  if (unitAscent + unitDescent <= 0) {
    unitAscent = upem * 0.8;
    unitDescent = upem * 0.2;
  }

  // A negative height asks for an em size, a positive one for a cell height. With 2048 units per
  // em and ascent plus descent of 2288, -16 gives ppem 16 and cell 18, while 16 gives cell 16 and
  // ppem about 14.3.
  double ppem;
  int32_t cell;
  if (description.height < 0) {
    ppem = std::min<double>(-static_cast<double>(description.height), kMaxCell);
    cell = static_cast<int32_t>(std::lround(ppem * (unitAscent + unitDescent) / upem));
  } else {
    cell = description.height == 0 ? kDefaultCell : std::min(description.height, kMaxCell);
    ppem = cell * upem / (unitAscent + unitDescent);
  }
  // Only an em size can get here, as its cell may come out larger than the em; ppem is worked out
  // again so that the two still agree.
  if (cell > kMaxCell) {
    cell = kMaxCell;
    ppem = cell * upem / (unitAscent + unitDescent);
  }
  cell = std::max(cell, 1);
  ppem = std::max(ppem, 1.0);
  // The clamp keeps the descent, which is the rest of the cell, from going negative.
  const int32_t ascent =
      std::clamp(static_cast<int32_t>(std::lround(unitAscent * ppem / upem)), 0, cell);
  const int32_t descent = cell - ascent;

  double xppem = ppem;
  // Stretches horizontally only: at ppem 16 with a natural average of 8, a width of 10 gives xppem
  // 20.
  if (description.width > 0 && unitAverage > 0) {
    const double natural = unitAverage * ppem / upem;
    xppem = std::clamp(ppem * description.width / natural, 1.0, 4.0 * kMaxCell);
  }
  // At 72 dots per inch a point is one pixel, so the sizes can be passed as pixels per em.
  if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(xppem * 64),
                       static_cast<FT_F26Dot6>(ppem * 64), 72, 72) != 0)
    return nullptr;

  std::array<Glyph, 256> glyphs;
  for (int c = 0; c < 256; ++c) {
    const FT_ULong code =
        handles_->symbolMap ? 0xF000 + c : Windows1252CodePoint(static_cast<uint8_t>(c));
    // Control codes take glyph 0, the face's glyph for missing characters.
    const FT_UInt index = c < 0x20 ? 0 : FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    if (embolden) FT_GlyphSlot_Embolden(slot);
    if (slant) FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) continue;
    Glyph& g = glyphs[c];
    // Read after the emboldening, which can widen the advance, and before the empty-bitmap test,
    // so that a blank still moves the pen.
    g.advance = std::max(0, Round26_6(slot->advance.x));
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.width == 0 || bm.rows == 0) continue;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int32_t>(bm.width);
    g.height = static_cast<int32_t>(bm.rows);
    auto mask = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(g.width) * g.height);
    for (int32_t r = 0; r < g.height; ++r) {
      // With a negative pitch the bottom row comes first in memory. Pixels are packed eight to a
      // byte from the highest bit: column 10 is bit 5 of byte 1.
      const unsigned char* row =
          bm.pitch >= 0 ? bm.buffer + r * bm.pitch : bm.buffer + (g.height - 1 - r) * -bm.pitch;
      for (int32_t col = 0; col < g.width; ++col)
        (*mask)[static_cast<size_t>(r) * g.width + col] = (row[col >> 3] >> (7 - (col & 7))) & 1;
    }
    g.mask = std::move(mask);
  }
  return std::make_shared<const Font>(description, ascent, descent, std::move(glyphs));
}

}  // namespace platform
