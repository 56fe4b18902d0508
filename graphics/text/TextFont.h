#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "platform/text/DeviceContext.h"
#include "platform/text/Font.h"
#include "platform/text/FontDescription.h"
#include "platform/threads/SharedSlot.h"

// Colours the texts switch to at their markers (COLORREF).
inline constexpr uint32_t kTextWhite = 0xFFFFFF;
inline constexpr uint32_t kTextGrey = 0x969696;

// DrawText flag: the text is centred on x.
inline constexpr int kDrawTextCentred = 1;

// A font of the second text system: a font description (found by
// FontHandler::FindFont) and the font made from it. Texts are drawn straight
// into a device context every time they are shown.
class TextFont {
 public:
  explicit TextFont(const platform::FontDescription& logFont);
  virtual ~TextFont();
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  void Create();
  void DeleteFont();
  bool IsCreated() const { return font_.load() != nullptr; }
  // Width and height of the description times the factor, truncated.
  void ScaleSize(double factor);
  const platform::FontDescription& GetLogFont() const { return logFont_; }
  platform::FontPtr GetFont() const { return font_.load(); }

  int GetTextWidth(platform::DeviceContext& dc, std::string_view text);
  // The height of the extent of "X", measured once a font made (the
  // measurement sends its trace to the debugger output) and kept.
  int GetTextHeight(platform::DeviceContext& dc);

  // Draws one line on a transparent background. The double quote, "{" and
  // "}" are markers, never drawn: each ends a segment, and the colour then
  // toggles, at a double quote between white and colour, at a brace between
  // grey and colour; the first segment takes first when that is not 0; the
  // last segment is always drawn in colour. Flag kDrawTextCentred centres the
  // text (measured without markers) on x. Returns 0.
  int DrawText(platform::DeviceContext& dc, int x, int y, uint32_t colour, uint32_t first,
               std::string_view text, int flags);

 private:
  // Selects this font (when created) and returns what was selected before.
  platform::FontPtr Select(platform::DeviceContext& dc) const;

  // Other threads may draw with the font while it is deleted (the drawing
  // thread runs on while the fonts go at the end): each use holds a reference.
  platform::SharedSlot<const platform::Font> font_;
  platform::FontDescription logFont_;
  // The font the height was measured for, and the height.
  std::mutex heightMutex_;
  platform::FontPtr measuredFont_;
  int measuredHeight_ = 0;
};
