/*
 * Keeps a text as a ready-drawn picture, so that showing it is one copy to the back surface.
 * SetText stores the text and calls Render when a visible text or its colour changes; Render
 * splits it into lines, sizes and creates the picture, and has DrawLine fill it. Draw uses
 * whatever picture is there and draws nothing without one. The font slot is borrowed, not owned,
 * and may be null.
 */
#include "graphics/text/TextObject.h"

#include <algorithm>
#include <vector>

#include "core/TraceLog.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/DrawOptions.h"
#include "graphics/text/GameFont.h"
#include "graphics/text/TextFont.h"
#include "graphics/text/TextLines.h"
#include "platform/time/Clock.h"
#include "platform/video/VideoSurface.h"

namespace {

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// The part of a line the working copy holds.
std::string_view WorkingCopy(std::string_view line) {
  return line.substr(0, TextObject::kWorkingCopy - 1);
}

// Surfaces can't be larger than this in either direction.
constexpr int kMaxPictureSide = 16384;

}  // namespace

TextObject::TextObject(GameFont* font) : font_(font) {}

TextObject::~TextObject() {
  ReleasePicture();
}

void TextObject::ReleasePicture() {
  picture_.Release();
}

int TextObject::FontHeight() {
  platform::DeviceContext dc;
  return font_ ? font_->Height(dc) : dc.GetTextExtent("X").height;
}

int TextObject::TextWidth(const char* text) {
  platform::DeviceContext dc;
  const std::string_view t = text ? std::string_view(text) : std::string_view(text_);
  return font_ ? font_->TextWidth(dc, t) : dc.GetTextExtent(t).width;
}

void TextObject::SetText(const char* text, uint32_t colour, int wrapWidth, int spacing,
                         int opaque) {
  if (!text) return;
  try {
    const std::string_view t(text);
    // Drawing the picture is the costly part, so the same text in the same colour keeps the old
    // one, along with the old wrap width, spacing and opacity. An empty or blank text is just
    // stored; Draw then skips the picture that remains.
    if (!t.empty() && !IsBlank(t) && (t != text_ || colour != colour_)) {
      colour_ = colour;
      wrapWidth_ = wrapWidth;
      spacing_ = spacing;
      opaque_ = opaque;
      text_.assign(t);
      Render();
    } else {
      text_.assign(t);
    }
  } catch (...) {
    TheTraceLog << "CRASH IN TextObject::SetText\r\n";
    throw;
  }
}

bool TextObject::CreatePicture(int width, int height) {
  // The old picture goes first, so a failure below leaves none rather than one showing the
  // previous text.
  ReleasePicture();
  if (width <= 0 || height <= 0 || !TheDisplay) return false;
  if (!picture_.Create(static_cast<uint16_t>(width), static_cast<uint16_t>(height), opaque_ ? 0 : 1,
                       0, 0, 0, 0, 0))
    return false;
  // A new sprite's pixels are not set: the background is colour 0.
  picture_.SharedSurface()->ColorFill(nullptr, 0);
  return true;
}

void TextObject::Render() {
  ++renders_;
  platform::DeviceContext measure;
  auto width = [&](std::string_view s) {
    return font_ ? font_->TextWidth(measure, s) : measure.GetTextExtent(s).width;
  };
  const int h = FontHeight();

  std::vector<std::string> lines;
  if (wrapWidth_ == 0) {
    lines.emplace_back(WorkingCopy(text_));
  } else {
    TextLines wrapped;
    wrapped.Append(text_.c_str());
    // Without a font no lines are made, the width stays 0 and CreatePicture refuses it.
    if (font_) wrapped.WrapToWidthGameFont(wrapWidth_, *font_);
    for (int i = 0; i < wrapped.GetLineCount(); ++i)
      lines.emplace_back(WorkingCopy(wrapped.GetLine(i)));
  }
  const int pitch = spacing_ + h;
  if (pitch > 0) {
    // A picture can't be taller than a surface: lines beyond that are not shown.
    const size_t fit = static_cast<size_t>(kMaxPictureSide / pitch);
    if (lines.size() > fit) lines.resize(fit);
  }
  lineCount_ = static_cast<int>(lines.size());

  int w = 0;
  // Braces are measured as well, though DrawLine leaves them out.
  for (const std::string& line : lines) w = std::max(w, width(line));
  w = std::min(w, kMaxPictureSide);
  const int pictureHeight = wrapWidth_ == 0 ? h : pitch * lineCount_;
  if (!CreatePicture(w, pictureHeight)) return;

  std::unique_ptr<platform::SurfaceDC> dc = picture_.GetDC();
  if (dc->IsValid()) {
    if (font_) font_->Select(*dc);
    dc->SetBkMode(platform::TRANSPARENT);
    // Carried from line to line by reference, so a "{" stays in force across a wrap until its "}".
    uint32_t current = colour_;
    for (int j = 0; j < lineCount_; ++j) DrawLine(*dc, lines[j], j * pitch, current);
  }
  picture_.ReleaseDC(std::move(dc));
}

void TextObject::DrawLine(platform::DeviceContext& dc, std::string_view line, int y,
                          uint32_t& current) {
  int x = 0;
  size_t start = 0;
  // The extra pass at i == size draws the last segment: "ab{cd" draws "ab" at i = 2 and "cd" at i
  // = 5.
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != '{' && line[i] != '}') continue;
    const std::string_view segment = line.substr(start, i - start);
    if (!segment.empty()) {
      dc.SetTextColor(current);
      dc.TextOut(x, y, segment);
      x += dc.GetTextExtent(segment).width;
    }
    if (i < line.size()) current = line[i] == '{' ? kTextGrey : colour_;
    start = i + 1;
  }
}

void TextObject::Draw(int x, int y, const DrawOptions* options) {
  try {
    // Set before the checks, so a call that draws nothing counts as a use too.
    lastUsed_ = platform::NowMs();
    if (text_.empty() || IsBlank(text_) || !picture_.GetSurface()) return;
    const platform::Rect screen{0, 0, 640, 480};
    const platform::Rect clip = options && options->clip ? *options->clip : screen;
    const int w = picture_.GetWidth();
    const int h = picture_.GetHeight();
    // Skips a picture wholly outside the clip: at x = -50 and 40 wide it ends at -10, left of the
    // screen. One that overlaps in part is left to the clip passed to the picture's Draw.
    if (clip.right < x || clip.bottom < y || x + w < clip.left || y + h < clip.top) return;
    const platform::SurfacePtr target = BackSurface.Use();  // held for the draw
    picture_.Draw(x, y, &clip, 0, nullptr, target.get(), false, 0, 0);
  } catch (...) {
    TheTraceLog << "CRASH IN TextObject::Draw\r\n";
    throw;
  }
}
