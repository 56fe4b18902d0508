/*
 * Scales a font description, makes the font from it and draws marked-up text with that font.
 * ScaleSize changes the description alone, so it has to come before Create to affect the font.
 * Measuring and drawing first select the font into the caller's context and leave it there;
 * without a font the context's own one is used.
 */
#include "graphics/text/TextFont.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>

#include "core/TraceLog.h"
#include "platform/process/DebugOutput.h"
#include "platform/text/FontLibrary.h"

namespace {

bool IsMarker(char c) {
  return c == '"' || c == '{' || c == '}';
}

// Truncates towards zero: 13 times 0.5 gives 6, and -13 gives -6.
int32_t Scaled(int32_t value, double factor) {
  // A factor out of all proportion (or not a number) can't wrap the value.
  const double v = std::trunc(static_cast<double>(value) * factor);
  // This test comes before the clamp, which would let a NaN through to a cast that is undefined
  // for it.
  if (std::isnan(v)) return 0;
  constexpr double kLimit = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

TextFont::TextFont(const platform::FontDescription& logFont) : logFont_(logFont) {}

TextFont::~TextFont() = default;

void TextFont::Create() {
  font_.store(platform::TheFontLibrary().CreateFont(logFont_));
}

void TextFont::DeleteFont() {
  font_.store(nullptr);
}

void TextFont::ScaleSize(double factor) {
  logFont_.width = Scaled(logFont_.width, factor);
  logFont_.height = Scaled(logFont_.height, factor);
}

platform::FontPtr TextFont::Select(platform::DeviceContext& dc) const {
  platform::FontPtr font = font_.load();
  if (!font) return nullptr;
  return dc.SelectFont(std::move(font));
}

int TextFont::GetTextWidth(platform::DeviceContext& dc, std::string_view text) {
  Select(dc);
  return dc.GetTextExtent(text).width;
}

int TextFont::GetTextHeight(platform::DeviceContext& dc) {
  const platform::FontPtr font = font_.load();
  const platform::FontPtr previous = Select(dc);
  {
    std::lock_guard<std::mutex> guard(heightMutex_);
    // The kept reference stops a new font from taking the old one's address, so equal pointers
    // mean the same font. After another Create the pointers differ and the height is measured
    // again.
    if (font && font == measuredFont_) return measuredHeight_;
  }
  // Traced as it is measured: once a font, not at every text of every frame.
  const int handle = previous ? static_cast<int>(previous->Handle()) : 0;
  platform::OutputDebugText("R : " + std::to_string(handle) + ", GDI_ERROR : -1");
  const int height = dc.GetTextExtent("X").height;
  // Without a font the height belongs to the context's font, so it is not kept.
  if (font) {
    std::lock_guard<std::mutex> guard(heightMutex_);
    measuredFont_ = font;
    measuredHeight_ = height;
  }
  return height;
}

int TextFont::DrawText(platform::DeviceContext& dc, int x, int y, uint32_t colour, uint32_t first,
                       std::string_view text, int flags) {
  size_t segments = 0;
  try {
    if (flags & kDrawTextCentred) {
      std::string plain;
      plain.reserve(text.size());
      for (char c : text)
        if (!IsMarker(c)) plain.push_back(c);
      // Markers are left out of the measurement because they take no room on screen; a plain width
      // of 101 moves x left by 50.
      x -= GetTextWidth(dc, plain) / 2;
    }
    Select(dc);
    dc.SetBkMode(platform::TRANSPARENT);
    uint32_t current = first != 0 ? first : colour;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (!IsMarker(text[i])) continue;
      const std::string_view segment = text.substr(start, i - start);
      if (!segment.empty()) {
        dc.SetTextColor(current);
        dc.TextOut(x, y, segment);
        x += dc.GetTextExtent(segment).width;
      }
      ++segments;
      const uint32_t toggled = text[i] == '"' ? kTextWhite : kTextGrey;
      // In A"B"C with first 0, A is drawn in colour, B in white and C in colour again. A brace met
      // while white is current switches to grey, not back to colour.
      current = (current == toggled || current == 0) ? colour : toggled;
      start = i + 1;
    }
    const std::string_view last = text.substr(start);
    if (!last.empty()) {
      dc.SetTextColor(colour);
      dc.TextOut(x, y, last);
    }
  } catch (...) {
    TheTraceLog << "* ERR = x16, " << x << ", " << y << ", " << segments << "\r\n";
    throw;
  }
  return 0;
}
