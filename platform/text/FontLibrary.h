#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Font.h"
#include "platform/text/FontDescription.h"

namespace platform {

class OutlineFace;

// The installed fonts of the text stand-in: what font enumeration lists, the
// font files the game adds, and the making of fonts.
//
// Faces: "System", "Arial", "Courier New" and "Times New Roman" always exist;
// they stand on the DejaVu faces (fonts-dejavu-core) and, where those files are
// missing, on the built-in fixed-metrics font. The DejaVu families are listed
// under their own names when their files are there, and every font file added
// with AddFontFile under its family name. "System" is listed at a cell height
// of 16 pixels and bold, every other face at 32 pixels (so that the game's
// "Arial" slot, scaled by 6 / the height of "System", comes out 12 high).
//
// Glyphs: Outline draws the faces' own outlines through the registered
// outline backend (FreeType; without one, every face falls back to the
// built-in font); FixedMetrics gives every face the built-in fixed-metrics
// font, so that layouts are exact.
class FontLibrary {
 public:
  enum class Glyphs { FixedMetrics, Outline };

  // Folders searched for the DejaVu files, in order.
  static std::vector<std::string> DefaultFontFolders();

  explicit FontLibrary(Glyphs glyphs, std::vector<std::string> fontFolders = DefaultFontFolders());
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  Glyphs Kind() const { return glyphs_; }

  // One description per face, in a fixed order: the standing faces, the
  // DejaVu families, then the added families in the order they came.
  std::vector<FontDescription> EnumerateFaces() const;

  // Adds the font file at a game-folder path (AddFontResource); its family
  // becomes a face. Returns the number of faces the file holds (1), or 0 when
  // the file is missing or not a font. Adding a file twice adds it once.
  int AddFontFile(std::string_view gamePath);

  // A font for the description; never null. The face is matched without
  // regard to case; a face that isn't there becomes "DejaVu Sans" (or the
  // built-in font). A weight of 600 or more asks for bold.
  FontPtr CreateFont(const FontDescription& description) const;

  // The font a new device context draws with: "System" at its listed size.
  FontPtr StockFont() const;

 private:
  struct Family;
  Family* FindFamily(std::string_view name) const;
  FontPtr FromFamily(const Family& family, const FontDescription& description) const;

  const Glyphs glyphs_;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Family>> families_;
  mutable FontPtr stock_;
};

// The library the game uses: FixedMetrics under the headless backend, Outline
// otherwise; MRV_FONTS=outline or MRV_FONTS=fixed chooses explicitly.
FontLibrary& TheFontLibrary();

// AddFontResource: adds a game-folder font file ("Fonts\\be______.TTF") to
// the fonts the game uses; the number of faces added, 0 when it isn't there.
inline int AddFontResource(std::string_view gamePath) {
  return TheFontLibrary().AddFontFile(gamePath);
}

// Makes a library of one's own the one TheFontLibrary gives, for a scope (tests).
class ScopedFontLibrary {
 public:
  explicit ScopedFontLibrary(FontLibrary::Glyphs glyphs, std::vector<std::string> fontFolders =
                                                             FontLibrary::DefaultFontFolders());
  ~ScopedFontLibrary();
  ScopedFontLibrary(const ScopedFontLibrary&) = delete;
  ScopedFontLibrary& operator=(const ScopedFontLibrary&) = delete;
  FontLibrary& Library() { return *library_; }

 private:
  std::unique_ptr<FontLibrary> library_;
  FontLibrary* previous_;
};

}  // namespace platform
