#pragma once

#include <cstddef>
#include <shared_mutex>
#include <string>
#include <vector>

// The numbered user texts of "Language.Txt". The launcher may replace the
// file, so its content is outside input: the table is bounded, and a number
// that has no text gives the last text or, with no texts at all, an empty one.
class LanguageText {
 public:
  static constexpr const char* kFileName = "Language.Txt";
  static constexpr size_t kMaxTexts = 300;
  // A line is taken at most this many characters at a time; the rest of a
  // longer line is read as the next line.
  static constexpr size_t kLineChunk = 4999;

  LanguageText() = default;
  virtual ~LanguageText() = default;
  LanguageText(const LanguageText&) = delete;
  LanguageText& operator=(const LanguageText&) = delete;

  // Reads "Language.Txt" of the game folder; false when it can't be opened
  // (the table is then empty).
  [[nodiscard]] bool Open();
  // Replaces the table with the texts of `bytes`, a whole file's content.
  void ReadAll(const std::string& bytes);

  // Text n, counted from 1; past the count the last text. n = 0, an empty
  // table or a freed one give an empty text. A copy: the table may be freed
  // by the quit routine while other threads still ask.
  std::string GetText(int n) const;
  // The character after the first "_" of text n's line, or 0 when none.
  char GetHotKey(int n) const;
  // Where the hot-key letter stands in GetText(n); -1 when there is none.
  int GetHotKeyPosition(int n) const;
  int Count() const;
  // Drops every text; later calls give empty texts.
  void Free();

 private:
  struct Entry {
    std::string text;
    char hotKey = 0;
    int hotKeyAt = -1;
  };
  void AddLine(const std::string& chunk);
  // Index into entries_ for text n, or -1.
  long IndexOf(int n) const;

  mutable std::shared_mutex lock_;
  std::vector<Entry> entries_;
};

extern LanguageText TheLanguageText;
