/*
 * Makes a font from a scaled description and measures text with it. Measuring selects the font
 * into the caller's context and leaves it selected there.
 */
#include "graphics/text/GameFont.h"

#include "graphics/text/TextFont.h"
#include "platform/text/FontLibrary.h"

GameFont::GameFont() = default;

GameFont::~GameFont() = default;

void GameFont::Create(const platform::FontDescription& logFont, double factor) {
  TextFont scaled(logFont);  // the same truncating scale as the other font system
  scaled.ScaleSize(factor);
  logFont_ = scaled.GetLogFont();
  font_.store(platform::TheFontLibrary().CreateFont(logFont_));
}

void GameFont::Select(platform::DeviceContext& dc) const {
  // The loaded reference keeps the font alive even if Release empties the slot meanwhile.
  if (platform::FontPtr font = font_.load()) dc.SelectFont(std::move(font));
}

int GameFont::Height(platform::DeviceContext& dc) {
  Select(dc);
  return dc.GetTextExtent("X").height;
}

int GameFont::TextWidth(platform::DeviceContext& dc, std::string_view text) {
  Select(dc);
  return dc.GetTextExtent(text).width;
}
