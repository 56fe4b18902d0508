#pragma once

#include <cstddef>
#include <cstdint>

// One line of a crash report, formatted into a fixed buffer without the C
// library (the report is written inside a fault handler). Whatever does not
// fit is cut, never written past the buffer.
class ReportLine {
 public:
  static constexpr size_t kCapacity = 256;

  // `limit` characters at most (up to kCapacity).
  explicit ReportLine(size_t limit = kCapacity);

  void Clear() { size_ = 0; }
  const char* Data() const { return buffer_; }
  size_t Size() const { return size_; }
  size_t Left() const { return limit_ - size_; }
  bool Truncated() const { return truncated_; }

  // Replaces the last character written (no-op on an empty line).
  void SetLast(char c) {
    if (size_ > 0) buffer_[size_ - 1] = c;
  }
  ReportLine& Char(char c);
  ReportLine& Text(const char* text);
  // At most `maxChars` characters of `text`.
  ReportLine& Text(const char* text, size_t maxChars);
  // Left-aligned, padded with spaces to `width`, cut at `precision` when not 0.
  ReportLine& Padded(const char* text, size_t width, size_t precision = 0);
  // Upper-case hexadecimal, at least `minDigits` digits with leading zeros.
  ReportLine& Hex(uint64_t value, int minDigits = 1);
  // Lower-case hexadecimal.
  ReportLine& HexLower(uint64_t value, int minDigits = 1);
  // Decimal, at least `width` characters, padded on the left with `pad`.
  ReportLine& Unsigned(uint64_t value, int width = 0, char pad = ' ');
  ReportLine& Signed(int64_t value, int width = 0, char pad = ' ');

 private:
  ReportLine& Digits(uint64_t value, unsigned base, bool upper, int width, char pad);

  char buffer_[kCapacity];
  size_t limit_;
  size_t size_ = 0;
  bool truncated_ = false;
};
