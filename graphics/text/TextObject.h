#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/Sprite.h"
#include "platform/text/DeviceContext.h"
#include "platform/video/VideoTypes.h"

class GameFont;
struct DrawOptions;

// A text of the widget tree, rendered once into a picture of its own and
// blitted every frame; rendered again only when its text or colour changes.
// "{" switches to grey 0x969696 and "}" back to the object's colour; neither
// is drawn, and the colour carries from one wrapped line to the next.
class TextObject {
 public:
  // Lines are drawn from a working copy of this many bytes with its end: a
  // longer line is cut, not overflowed.
  static constexpr size_t kWorkingCopy = 1000;

  explicit TextObject(GameFont* font);
  virtual ~TextObject();
  TextObject(const TextObject&) = delete;
  TextObject& operator=(const TextObject&) = delete;

  // Null changes nothing. A text that is not empty, not only blanks, and
  // differs from the stored one in text or colour is stored with the
  // settings and rendered; anything else only replaces the stored text. A
  // wrap width of 0 renders one line; otherwise lines narrower than it.
  // Nonzero opaque draws the picture's background (colour 0) too.
  void SetText(const char* text, uint32_t colour, int wrapWidth, int spacing, int opaque);
  // Draws the picture with its top-left corner at (x, y) on BackSurface,
  // clipped to the options' clip (the screen without options). An empty or
  // blank text draws nothing.
  void Draw(int x, int y, const DrawOptions* options);
  // The height of "X" in the object's font.
  int FontHeight();
  // Width of the text given, or of the object's own text for null.
  int TextWidth(const char* text = nullptr);

  const std::string& GetText() const { return text_; }
  uint32_t GetColor() const { return colour_; }
  int GetLineCount() const { return lineCount_; }
  // The rendered picture (no surface before the first rendering) and its size.
  const Sprite& GetPicture() const { return picture_; }
  int PictureWidth() const { return picture_.GetWidth(); }
  int PictureHeight() const { return picture_.GetHeight(); }
  // How often the text was rendered, and when it was last drawn (ms).
  int RenderCount() const { return renders_; }
  uint32_t LastUsed() const { return lastUsed_; }

 private:
  void Render();
  void ReleasePicture();
  [[nodiscard]] bool CreatePicture(int width, int height);
  void DrawLine(platform::DeviceContext& dc, std::string_view line, int y, uint32_t& current);

  GameFont* font_;
  std::string text_;
  Sprite picture_;
  int lineCount_ = 0;
  int spacing_ = 0;
  int wrapWidth_ = 0;
  int opaque_ = 0;
  uint32_t colour_ = 0;
  int renders_ = 0;
  uint32_t lastUsed_ = 0;
};
