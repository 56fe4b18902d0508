#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TextFont;
class GameFont;

// A text and its word-wrapped lines. Words are separated by blanks; a line
// keeps the blank after its last word. While the break marker is on, a word
// that begins with "<>" starts a new line and loses the "<>" (so a lone "<>"
// ends a line, and two in a row give one line of a blank).
class TextLines {
 public:
  // At most this many lines are kept; the rest of a longer text is dropped.
  static constexpr int kMaxLines = 2500;

  TextLines();
  virtual ~TextLines();
  TextLines(const TextLines&) = delete;
  TextLines& operator=(const TextLines&) = delete;

  // Null does nothing; the first text is copied, later ones are joined to it
  // by one blank.
  void Append(const char* text);
  void Append(std::string_view text);

  // Lines narrower than width pixels in the font. A word as wide as the width
  // or wider loses characters from its end until it fits. A width of 0 or
  // less gives no lines.
  void WrapToWidth(int width, TextFont& font);
  void WrapToWidthGameFont(int width, GameFont& font);
  // Lines of fewer than n characters; a longer word is cut to n - 1. An n of
  // 0 or less gives no lines.
  void WrapToChars(int n);

  void SetBreakMarkerEnabled(int flag) { breakMarker_ = flag; }
  int GetLineCount() const { return static_cast<int>(lines_.size()); }
  // Line i, or "" when there is no such line.
  const char* GetLine(int i) const;
  const std::string& GetText() const;

 private:
  using Measure = std::function<int(std::string_view)>;
  void Wrap(int limit, const Measure& measure);

  std::optional<std::string> text_;
  std::vector<std::string> lines_;
  int breakMarker_ = 1;
};
