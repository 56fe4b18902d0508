#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// One argument of FormatText: a number or a text.
class TextArg {
 public:
  enum class Kind { Signed, Unsigned, Real, Text };

  TextArg(int value) : kind_(Kind::Signed), signed_(value) {}
  TextArg(long value) : kind_(Kind::Signed), signed_(value) {}
  TextArg(long long value) : kind_(Kind::Signed), signed_(value) {}
  TextArg(unsigned value) : kind_(Kind::Unsigned), unsigned_(value) {}
  TextArg(unsigned long value) : kind_(Kind::Unsigned), unsigned_(value) {}
  TextArg(unsigned long long value) : kind_(Kind::Unsigned), unsigned_(value) {}
  TextArg(double value) : kind_(Kind::Real), real_(value) {}
  TextArg(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
  TextArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
  TextArg(const std::string& text) : kind_(Kind::Text), text_(text) {}

  Kind kind() const { return kind_; }
  int64_t Signed() const {
    return kind_ == Kind::Unsigned ? static_cast<int64_t>(unsigned_) : signed_;
  }
  uint64_t Unsigned() const {
    return kind_ == Kind::Signed ? static_cast<uint64_t>(signed_) : unsigned_;
  }
  double Real() const { return real_; }
  std::string_view Text() const { return text_; }

 private:
  Kind kind_;
  int64_t signed_ = 0;
  uint64_t unsigned_ = 0;
  double real_ = 0;
  std::string_view text_;
};

// printf-style formatting of a text that comes from outside (a numbered text
// of "Language.Txt"), which must never reach printf as a format. The caller
// names, one letter per argument and in order, the conversions it fills, for
// instance "ds" for a number and then a text. A directive of the text is
// formatted only when it is the next named conversion and the argument fits
// it; any other directive (an unnamed or extra conversion, %n, "*" widths,
// positional arguments, widths or precisions above 256) is copied literally.
// "%%" gives "%".
std::string FormatText(std::string_view format, std::string_view conversions,
                       std::span<const TextArg> args);
inline std::string FormatText(std::string_view format, std::string_view conversions,
                              std::initializer_list<TextArg> args = {}) {
  return FormatText(format, conversions, std::span<const TextArg>(args.begin(), args.size()));
}
