#include "graphics/text/TextLines.h"

#include "graphics/text/GameFont.h"
#include "graphics/text/TextFont.h"
#include "platform/text/DeviceContext.h"

namespace {

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The longest start of the word that measures below the limit. Widths only
// grow as characters are added, so the cut point can be searched.
std::string_view CutToFit(std::string_view word, int limit,
                          const std::function<int(std::string_view)>& measure) {
  if (measure(word) < limit) return word;
  size_t low = 0, high = word.size();  // measure(word[0, low)) < limit <= measure(word[0, high))
  while (high - low > 1) {
    const size_t mid = low + (high - low) / 2;
    if (measure(word.substr(0, mid)) < limit)
      low = mid;
    else
      high = mid;
  }
  return word.substr(0, low);
}

}  // namespace

TextLines::TextLines() = default;

TextLines::~TextLines() = default;

void TextLines::Append(const char* text) {
  if (text) Append(std::string_view(text));
}

void TextLines::Append(std::string_view text) {
  if (!text_) {
    text_.emplace(text);
  } else {
    text_->push_back(' ');
    text_->append(text);
  }
}

const char* TextLines::GetLine(int i) const {
  if (i < 0 || i >= GetLineCount()) return "";
  return lines_[i].c_str();
}

const std::string& TextLines::GetText() const {
  static const std::string empty;
  return text_ ? *text_ : empty;
}

void TextLines::WrapToWidth(int width, TextFont& font) {
  platform::DeviceContext dc;
  Wrap(width, [&](std::string_view s) { return s.empty() ? 0 : font.GetTextWidth(dc, s); });
}

void TextLines::WrapToWidthGameFont(int width, GameFont& font) {
  platform::DeviceContext dc;
  Wrap(width, [&](std::string_view s) { return s.empty() ? 0 : font.TextWidth(dc, s); });
}

void TextLines::WrapToChars(int n) {
  Wrap(n, [](std::string_view s) { return static_cast<int>(s.size()); });
}

void TextLines::Wrap(int limit, const Measure& measure) {
  lines_.clear();
  // Without room for anything no line could ever be finished.
  if (limit <= 0 || !text_) return;
  const std::vector<std::string_view> words = SplitWords(*text_);

  size_t next = 0;
  bool pending = false;  // the next word starts a new line
  // Takes word `next` as the pending word, with the break marker removed.
  auto take = [&](std::string_view& word) {
    word = words[next];
    if (breakMarker_ && word.substr(0, 2) == "<>") {
      word.remove_prefix(2);
      pending = true;
    }
  };
  std::string_view word;
  if (!words.empty()) take(word);

  while (next < words.size() && static_cast<int>(lines_.size()) < kMaxLines) {
    pending = false;
    std::string line;
    word = CutToFit(word, limit, measure);
    while (next < words.size() && !pending && measure(line) + measure(word) < limit) {
      line.append(word);
      if (measure(line) < limit) line.push_back(' ');
      if (++next < words.size()) take(word);
    }
    lines_.push_back(std::move(line));
  }
}
