#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// The server's text files of one record a line, fields split by tabs: the
// reading and writing they share.
namespace tabbed_text {

inline constexpr char kTab = '\t';

// A name or text field: not empty, and no tab or line break in it.
inline bool IsField(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c == kTab || c == '\r' || c == '\n') return false;
  return true;
}

inline std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find(kTab, start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return out;
    start = tab + 1;
  }
}

// A whole field as a decimal number within the type's range and [low, high].
template <class T>
bool Number(std::string_view field, T& out, int64_t low = std::numeric_limits<T>::min(),
            int64_t high = std::numeric_limits<T>::max()) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || end != field.data() + field.size() || value < low || value > high)
    return false;
  out = static_cast<T>(value);
  return true;
}

// The fields joined by tabs, ended by `end`.
inline std::string Join(const std::vector<std::string>& fields, const char* end = "\n") {
  std::string line;
  for (const std::string& field : fields)
    line += (line.empty() ? "" : std::string(1, kTab)) + field;
  return line + end;
}

// A read's failure, told as the file, its line and the reason ("Server\\Items.txt
// line 3: not an item record") where the caller asks for it; both return false.
class FileErrors {
 public:
  explicit FileErrors(std::string* error) : error_(error) {}
  bool At(const char* file, int line, const std::string& why) {
    if (error_) *error_ = std::string(file) + " line " + std::to_string(line) + ": " + why;
    return false;
  }
  bool In(const char* file, const std::string& why) {
    if (error_) *error_ = std::string(file) + ": " + why;
    return false;
  }

 private:
  std::string* error_;
};

// The lines that hold records, numbered from 1: a line ends in "\n" or
// "\r\n"; an empty line and one starting with "#" hold none.
struct Line {
  int number;
  std::string_view text;
};
inline std::vector<Line> RecordLines(std::string_view text) {
  std::vector<Line> out;
  size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() != '#') out.push_back({number, line});
    start = end + 1;
  }
  return out;
}

}  // namespace tabbed_text
