/*
 * Builds a line of text in a fixed buffer through chained calls. Text, padding and digits all pass
 * through Char, which drops what exceeds the limit and records the cut in truncated_.
 */
#include "core/ReportLine.h"

ReportLine::ReportLine(size_t limit) : limit_(limit < kCapacity ? limit : kCapacity) {}

ReportLine& ReportLine::Char(char c) {
  if (size_ < limit_) {
    buffer_[size_++] = c;
  } else {
    truncated_ = true;
  }
  return *this;
}

ReportLine& ReportLine::Text(const char* text) {
  if (!text) return *this;
  while (*text) Char(*text++);
  return *this;
}

ReportLine& ReportLine::Text(const char* text, size_t maxChars) {
  if (!text) return *this;
  for (size_t i = 0; i < maxChars && text[i]; ++i) Char(text[i]);
  return *this;
}

// Precision caps the text, with 0 meaning no cap, and width only pads: "abcd" with width 6 and
// precision 2 gives "ab" and four spaces.
ReportLine& ReportLine::Padded(const char* text, size_t width, size_t precision) {
  size_t written = 0;
  if (text) {
    for (; text[written] && (precision == 0 || written < precision); ++written) Char(text[written]);
  }
  for (; written < width; ++written) Char(' ');
  return *this;
}

ReportLine& ReportLine::Digits(uint64_t value, unsigned base, bool upper, int width, char pad) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Enough for a 64-bit value, which takes at most 20 decimal or 16 hex digits.
  char reversed[24];
  int n = 0;
  // Runs at least once, so zero still gives one digit.
  do {
    reversed[n++] = digits[value % base];
    value /= base;
  } while (value != 0);
  for (int i = n; i < width; ++i) Char(pad);
  while (n > 0) Char(reversed[--n]);
  return *this;
}

ReportLine& ReportLine::Hex(uint64_t value, int minDigits) {
  return Digits(value, 16, true, minDigits, '0');
}

ReportLine& ReportLine::HexLower(uint64_t value, int minDigits) {
  return Digits(value, 16, false, minDigits, '0');
}

ReportLine& ReportLine::Unsigned(uint64_t value, int width, char pad) {
  return Digits(value, 10, false, width, pad);
}

ReportLine& ReportLine::Signed(int64_t value, int width, char pad) {
  if (value >= 0) return Digits(static_cast<uint64_t>(value), 10, false, width, pad);
  Char('-');
  // Negating as unsigned also works for INT64_MIN. The sign uses one column: -5 with width 4 and
  // pad '0' gives -005.
  return Digits(0 - static_cast<uint64_t>(value), 10, false, width > 0 ? width - 1 : 0, pad);
}
