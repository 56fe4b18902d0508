/*
 * Makes fonts from a face name, a size and a style. The constructor only looks up where the
 * standing faces' files are; FromFamily opens a file when a font first needs it. CreateFont tries
 * the named family, then the fallback family, then the built-in font. mutex_ guards the families,
 * their opened faces and the stock font, and FindFamily and FromFamily expect their caller to hold
 * it. TheFontLibrary hands out one shared library unless a ScopedFontLibrary has put its own in
 * front.
 */
#include "platform/text/FontLibrary.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/AsciiCase.h"
#include "platform/Backend.h"
#include "platform/files/GameFiles.h"
#include "platform/text/OutlineFace.h"
#include "platform/text/headless/FixedMetricsFont.h"

namespace platform {

namespace {

constexpr int32_t kSystemHeight = 16;
constexpr int32_t kOutlineHeight = 32;

// The standing faces and the DejaVu families: regular, bold, italic and bold
// italic file names.
struct StandingFace {
  const char* name;
  int32_t height;
  int32_t weight;
  // When false, the constructor leaves the face out unless its regular file is found.
  bool alwaysListed;
  // Indexed by style number, 1 for bold plus 2 for italic, so bold italic is 3. Family::files and
  // FromFamily count the same way.
  const char* files[4];
};

// "System" names the bold file in its regular slot too, so from these files it looks bold at any
// weight.
constexpr StandingFace kStandingFaces[] = {
    {"System",
     kSystemHeight,
     FW_BOLD,
     true,
     {"DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf",
      "DejaVuSans-BoldOblique.ttf"}},
    {"Arial",
     kOutlineHeight,
     FW_NORMAL,
     true,
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
      "DejaVuSans-BoldOblique.ttf"}},
    {"Courier New",
     kOutlineHeight,
     FW_NORMAL,
     true,
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
    {"Times New Roman",
     kOutlineHeight,
     FW_NORMAL,
     true,
     {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf",
      "DejaVuSerif-BoldItalic.ttf"}},
    {"DejaVu Sans",
     kOutlineHeight,
     FW_NORMAL,
     false,
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
      "DejaVuSans-BoldOblique.ttf"}},
    {"DejaVu Sans Mono",
     kOutlineHeight,
     FW_NORMAL,
     false,
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
    {"DejaVu Serif",
     kOutlineHeight,
     FW_NORMAL,
     false,
     {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf",
      "DejaVuSerif-BoldItalic.ttf"}},
};

// Not an always-listed face, so CreateFont must cope with its absence.
constexpr const char* kFallbackFace = "DejaVu Sans";

// Null without an outline backend: the faces then fall back to the built-in font.
std::unique_ptr<OutlineFace> OpenOutlineFace(const std::string& hostPath) {
  const auto open = Registered().openOutlineFace;
  return open ? open(hostPath) : nullptr;
}

// Borrowed, not owned: a ScopedFontLibrary keeps the library alive while this points to it.
std::atomic<FontLibrary*> g_override{nullptr};

}  // namespace

// A face: up to four style files (host paths), opened on first use.
struct FontLibrary::Family {
  std::string name;
  int32_t height = kOutlineHeight;
  int32_t weight = FW_NORMAL;
  std::string files[4];  // regular, bold, italic, bold italic; empty = none
  mutable std::shared_ptr<OutlineFace> faces[4];
  // Tells a file not yet opened from one that failed to open: both have a null face, but only the
  // first is worth opening.
  mutable bool tried[4] = {false, false, false, false};
};

std::vector<std::string> FontLibrary::DefaultFontFolders() {
  std::vector<std::string> folders;
  // Goes first so that its files win over those of the system folders; an empty value is ignored.
  if (const char* dir = std::getenv("MRV_FONT_DIR"); dir && *dir) folders.emplace_back(dir);
  folders.emplace_back("/usr/share/fonts/truetype/dejavu");
  folders.emplace_back("/usr/share/fonts/dejavu");
  folders.emplace_back("/usr/share/fonts/TTF");
  folders.emplace_back("/usr/local/share/fonts");
  return folders;
}

FontLibrary::FontLibrary(Glyphs glyphs, std::vector<std::string> fontFolders) : glyphs_(glyphs) {
  auto find = [&](const char* file) -> std::string {
    for (const std::string& folder : fontFolders) {
      std::error_code ec;
      std::filesystem::path p = std::filesystem::path(folder) / file;
      // With an error code, a folder that can't be read counts as lacking the file instead of
      // throwing.
      if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
  };
  for (const StandingFace& s : kStandingFaces) {
    auto family = std::make_unique<Family>();
    family->name = s.name;
    family->height = s.height;
    family->weight = s.weight;
    for (int i = 0; i < 4; ++i) family->files[i] = find(s.files[i]);
    // Only the regular file decides. An always-listed face stays even with four empty paths;
    // FromFamily then returns null for it and CreateFont moves on.
    if (!s.alwaysListed && family->files[0].empty()) continue;
    families_.push_back(std::move(family));
  }
}

FontLibrary::~FontLibrary() = default;

std::vector<FontDescription> FontLibrary::EnumerateFaces() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<FontDescription> faces;
  for (const auto& f : families_) {
    FontDescription d;
    d.height = f->height;
    d.weight = f->weight;
    d.faceName = f->name;
    faces.push_back(std::move(d));
  }
  return faces;
}

int FontLibrary::AddFontFile(std::string_view gamePath) {
  const std::optional<std::string> host = ResolveGamePath(gamePath);
  if (!host) return 0;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*host, ec)) return 0;
  // Opened before the lock is taken, so other threads can go on making fonts while the file is
  // read.
  std::shared_ptr<OutlineFace> face = OpenOutlineFace(*host);
  if (!face || face->FamilyName().empty()) return 0;

  std::lock_guard<std::mutex> lock(mutex_);
  const int style = (face->IsBold() ? 1 : 0) + (face->IsItalic() ? 2 : 0);
  Family* family = FindFamily(face->FamilyName());
  if (!family) {
    auto added = std::make_unique<Family>();
    added->name = face->FamilyName();
    // The family's first file sets its listed weight; files added to it later leave that as it is.
    added->weight = face->IsBold() ? FW_BOLD : FW_NORMAL;
    family = added.get();
    families_.push_back(std::move(added));
  }
  for (const std::string& f : family->files)
    if (f == *host) return 1;
  // A file of its own replaces a standing face's DejaVu stand-in for that style.
  family->files[style] = *host;
  family->faces[style] = std::move(face);
  // The face is already open, so FromFamily must not open the file again.
  family->tried[style] = true;
  return 1;
}

// The pointer stays good when families_ grows, because the vector holds the families by
// unique_ptr.
FontLibrary::Family* FontLibrary::FindFamily(std::string_view name) const {
  for (const auto& f : families_)
    if (EqualsIgnoringAsciiCase(f->name, name)) return f.get();
  return nullptr;
}

FontPtr FontLibrary::FromFamily(const Family& family, const FontDescription& description) const {
  const bool bold = description.weight >= 600;
  const bool italic = description.italic;
  const int wanted = (bold ? 1 : 0) + (italic ? 2 : 0);
  // The wanted style's file, else the nearest one with the rest synthesised.
  const int order[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 0, 3, 1}, {3, 1, 2, 0}};
  // For bold italic with only regular and italic files, styles 3 and 1 are skipped and 2 is used
  // with bold synthesised. A style can be added but not taken away: a regular request that ends at
  // a bold file stays bold.
  for (int style : order[wanted]) {
    if (family.files[style].empty()) continue;
    if (!family.tried[style]) {
      // Set before the result is known, so that a file that won't open is tried only once.
      family.tried[style] = true;
      family.faces[style] = OpenOutlineFace(family.files[style]);
    }
    const std::shared_ptr<OutlineFace>& face = family.faces[style];
    if (!face) continue;
    const bool hasBold = (style & 1) != 0;
    const bool hasItalic = (style & 2) != 0;
    // A face may fail to make this font; the next style in the order then gets its turn.
    if (FontPtr font = face->MakeFont(description, bold && !hasBold, italic && !hasItalic))
      return font;
  }
  return nullptr;
}

FontPtr FontLibrary::CreateFont(const FontDescription& description) const {
  // Needs no lock: glyphs_ is const and the families aren't touched.
  if (glyphs_ == Glyphs::FixedMetrics) return MakeFixedMetricsFont(description);
  std::lock_guard<std::mutex> lock(mutex_);
  if (const Family* family = FindFamily(description.faceName))
    if (FontPtr font = FromFamily(*family, description)) return font;
  // Reached for an unknown or empty face name, and also for a listed face none of whose files gave
  // a font.
  if (const Family* fallback = FindFamily(kFallbackFace))
    if (FontPtr font = FromFamily(*fallback, description)) return font;
  return MakeFixedMetricsFont(description);
}

FontPtr FontLibrary::StockFont() const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stock_) return stock_;
  }
  FontDescription d;
  d.height = kSystemHeight;
  d.weight = FW_BOLD;
  d.faceName = "System";
  // CreateFont locks mutex_ itself and the mutex isn't recursive, so the lock must be released
  // around this call.
  FontPtr font = CreateFont(d);
  std::lock_guard<std::mutex> lock(mutex_);
  // Two threads may both have made a font by now; the first one stored is kept and both return it.
  // It is never remade, so a "System" file added later doesn't change it.
  if (!stock_) stock_ = std::move(font);
  return stock_;
}

FontLibrary& TheFontLibrary() {
  if (FontLibrary* o = g_override.load()) return *o;
  // Built once, on the first call that finds no override; later changes to the environment have no
  // effect.
  static FontLibrary library([] {
    if (const char* v = std::getenv("MRV_FONTS"); v && *v) {
      if (std::strcmp(v, "outline") == 0) return FontLibrary::Glyphs::Outline;
      if (std::strcmp(v, "fixed") == 0) return FontLibrary::Glyphs::FixedMetrics;
    }
    // An unset, empty or unknown setting ends here.
    return UseHeadlessBackend() ? FontLibrary::Glyphs::FixedMetrics : FontLibrary::Glyphs::Outline;
  }());
  return library;
}

// library_ is declared before previous_, so the new library is complete before the exchange makes
// it visible to other threads.
ScopedFontLibrary::ScopedFontLibrary(FontLibrary::Glyphs glyphs,
                                     std::vector<std::string> fontFolders)
    : library_(std::make_unique<FontLibrary>(glyphs, std::move(fontFolders))),
      previous_(g_override.exchange(library_.get())) {}

ScopedFontLibrary::~ScopedFontLibrary() {
  // Runs before library_ is destroyed, so the override never points to a dead library. Nested
  // scopes must end in reverse order, or an outer one's library would be put back after its end.
  g_override.store(previous_);
}

}  // namespace platform
