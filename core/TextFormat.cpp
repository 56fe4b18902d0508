/*
 * Walks a format text once, copies plain characters and rebuilds each accepted directive before
 * snprintf sees it. FormatText gathers flags, width and precision into a head and checks the
 * conversion letter against the caller's next named one and the argument's kind. FormatOne then
 * cleans the flags and adds the length modifier that matches the 64-bit value it passes.
 */
#include "core/TextFormat.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kMaxField = 256;

bool IsFlag(char c) {
  return c == '-' || c == '+' || c == ' ' || c == '0' || c == '#';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The conversions a caller may name, and whether an argument suits one.
bool Fits(char conversion, const TextArg& arg) {
  switch (conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
    case 'c':
      return arg.kind() == TextArg::Kind::Signed || arg.kind() == TextArg::Kind::Unsigned;
    case 'f':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      return arg.kind() == TextArg::Kind::Real;
    case 's':
      return arg.kind() == TextArg::Kind::Text;
    default:
      return false;
  }
}

bool SameConversion(char named, char found) {
  // printf treats 'i' and 'd' alike, so either may stand for the other.
  auto norm = [](char c) { return c == 'i' ? 'd' : c; };
  return norm(named) == norm(found);
}

template <class T>
void Append(std::string& out, const std::string& directive, T value) {
  // The first call only measures; the second writes into a buffer with one more byte for the
  // terminator. An empty result or an error appends nothing.
  const int needed = std::snprintf(nullptr, 0, directive.c_str(), value);
  if (needed <= 0) return;
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  std::snprintf(buffer.data(), buffer.size(), directive.c_str(), value);
  out.append(buffer.data(), static_cast<size_t>(needed));
}

// Drops the flags that have no defined meaning for the conversion.
std::string CleanHead(const std::string& head, char conversion) {
  // Sign flags matter only to signed conversions, '0' only to numbers, and '#' has no meaning for
  // decimal integers. The '-' flag is always kept.
  std::string_view dropped;
  switch (conversion) {
    case 'c':
    case 's':
      dropped = "0#+ ";
      break;
    case 'd':
    case 'i':
      dropped = "#";
      break;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      dropped = "+ ";
      break;
    default:
      break;
  }
  std::string clean;
  bool inFlags = true;
  for (size_t i = 0; i < head.size(); ++i) {
    const char c = head[i];
    // Flags end at the first other character, so a zero inside the width survives. For 's',
    // "%-010" becomes "%-10": the first zero is a flag and goes, the second belongs to the width.
    if (i > 0 && inFlags && !IsFlag(c)) inFlags = false;
    if (i > 0 && inFlags && dropped.find(c) != std::string_view::npos) continue;
    clean.push_back(c);
  }
  return clean;
}

// Formats one argument under a directive of checked flags, width and precision.
void FormatOne(std::string& out, const std::string& dirty, char conversion, const TextArg& arg) {
  const std::string head = CleanHead(dirty, conversion);
  switch (conversion) {
    case 'd':
    case 'i':
      Append(out, head + "lld", static_cast<long long>(arg.Signed()));
      break;
    case 'c':
      // Keeps the low byte only: 321 gives 65, the letter 'A' in ASCII.
      Append(out, head + "c", static_cast<int>(static_cast<unsigned char>(arg.Signed())));
      break;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      Append(out, head + "ll" + conversion, static_cast<unsigned long long>(arg.Unsigned()));
      break;
    case 's': {
      // A string_view need not end in a zero byte, which "%s" relies on; the copy adds one.
      const std::string text(arg.Text());
      Append(out, head + "s", text.c_str());
      break;
    }
    default:
      Append(out, head + conversion, arg.Real());
      break;
  }
}

}  // namespace

std::string FormatText(std::string_view format, std::string_view conversions,
                       std::span<const TextArg> args) {
  std::string out;
  out.reserve(format.size());
  auto next = args.begin();
  size_t used = 0;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out.push_back('%');
      i += 2;
      continue;
    }
    // Parse "%[flags][width][.precision][length]conversion".
    const size_t start = i++;
    std::string head = "%";
    while (i < format.size() && IsFlag(format[i])) head.push_back(format[i++]);
    // Too large a width or precision only clears this mark. Parsing goes on to the conversion
    // letter, so that the whole directive can be copied literally.
    bool valid = true;
    int width = 0;
    while (i < format.size() && IsDigit(format[i])) {
      width = width * 10 + (format[i] - '0');
      if (width > kMaxField) valid = false;
      head.push_back(format[i++]);
    }
    if (i < format.size() && format[i] == '.') {
      head.push_back(format[i++]);
      int precision = 0;
      while (i < format.size() && IsDigit(format[i])) {
        precision = precision * 10 + (format[i] - '0');
        if (precision > kMaxField) valid = false;
        head.push_back(format[i++]);
      }
    }
    // Length modifiers say nothing here: the argument carries its own type.
    while (i < format.size() && (format[i] == 'h' || format[i] == 'l')) ++i;
    // The text ends inside a directive, as in "50%": the rest is copied as it stands.
    if (i >= format.size()) {
      out.append(format.substr(start));
      break;
    }
    const char conversion = format[i++];
    // The two bounds are tested first, because *next may be read only while an argument is left.
    const bool named = used < conversions.size() && used < args.size() &&
                       SameConversion(conversions[used], conversion) && Fits(conversion, *next);
    if (!valid || !named) {
      // The argument is not used up here. With the conversions "d" and the argument 7, "%s %d"
      // gives "%s 7".
      out.append(format.substr(start, i - start));
      continue;
    }
    FormatOne(out, head, conversion, *next);
    ++next;
    ++used;
  }
  return out;
}
