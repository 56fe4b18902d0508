/*
 * Fills lines greedily with words, then draws them stacked up from the bottom line. Tidying comes
 * first because the word offsets count in the tidied text; tidying it again changes nothing, so
 * the returned offset still fits on the next call. Each word is cut or stripped of its marker as
 * it is taken, before its width decides whether it joins the line.
 */
#include "graphics/text/DrawJustifiedText.h"

#include <algorithm>
#include <vector>

#include "graphics/text/TextFont.h"

namespace {

void Tidy(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::string tidy;
  tidy.reserve(text.size());
  for (char c : text)
    if (!(c == '"' && !tidy.empty() && tidy.back() == '"')) tidy.push_back(c);
  text.swap(tidy);
}

struct Word {
  std::string_view text;
  size_t end;  // offset just past the word in the text
};

}  // namespace

int DrawJustifiedText(platform::DeviceContext& dc, TextFont& font, int x, int y, int lines,
                      uint32_t colour, std::string& text, int start, int flags) {
  Tidy(text);
  const int length = static_cast<int>(text.size());
  // An offset kept from a longer text must not read past this one.
  if (start < 0) start = 0;
  // A start equal to the length passes, as substr then gives an empty view; anything beyond would
  // make it throw.
  if (start >= length + 1) return length + 1;
  lines = std::clamp(lines, 0, 3);

  // The words after the start offset.
  std::vector<Word> words;
  const std::string_view rest = std::string_view(text).substr(start);
  for (size_t i = 0; i < rest.size();) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    const size_t begin = i;
    while (i < rest.size() && rest[i] != ' ') ++i;
    if (i > begin) words.push_back({rest.substr(begin, i - begin), i});
  }

  auto width = [&](std::string_view s) { return s.empty() ? 0 : font.GetTextWidth(dc, s); };
  size_t next = 0;
  bool pending = false;
  std::string_view word;
  auto take = [&] {
    word = words[next].text;
    // The cut tail is dropped, not carried to the next line, because end still marks the whole
    // word.
    if (width(word) > kJustifiedWidth && word.size() > kJustifiedLongWord)
      word = word.substr(0, kJustifiedLongWord);
    if (word.substr(0, 2) == "NN") {
      word.remove_prefix(2);
      pending = true;
    }
  };
  if (!words.empty()) take();

  std::vector<std::string> filled;
  size_t pastLastPlaced = 0;
  for (int l = 0; l < lines && next < words.size(); ++l) {
    pending = false;
    std::string line;
    bool placed = false;
    while (next < words.size() && !pending && width(line) + width(word) < kJustifiedWidth) {
      line.append(word);
      placed = true;
      // The + 1 steps over the blank: in "AB CD", AB ends at 2 and the rest begins at 3; CD ends
      // at 5 and gives 6, the length + 1.
      pastLastPlaced = words[next].end + 1;
      if (width(line) < kJustifiedWidth) line.push_back(' ');
      if (++next < words.size()) take();
    }
    if (!placed) break;  // a word that never fits: nothing after it can be shown either
    filled.push_back(std::move(line));
  }

  const int nextStart = start + static_cast<int>(pastLastPlaced);
  // The mark is added after the fitting, so its width is not counted against the limit.
  if (next < words.size() && lines > 0 && static_cast<int>(filled.size()) == lines)
    filled.back() += kContinuationMark;

  const int step = font.GetLogFont().height;
  const int count = static_cast<int>(filled.size());
  // Three lines at a height of 16 land at y - 32, y - 16 and y.
  for (int i = 0; i < count; ++i)
    font.DrawText(dc, x, y - (count - 1 - i) * step, colour, 0, filled[i], flags);
  return nextStart;
}
