/*
 * Turns mail text into header lines and a body, then splits a multipart body by running each piece
 * through the same parser. ParseMimeEntity comes first: MimeParts takes the boundary from the
 * parsed headers and cuts the body that is already decoded. It goes one level deep, so a nested
 * multipart needs a further call on the part. Results own their text, and the input need not
 * outlive the call.
 */
#include "tests/support/MimeMessage.h"

#include "platform/AsciiCase.h"

namespace testing_support {

namespace {

std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// The value of `key` in a header's "; key=value" list, quotes removed.
std::string Parameter(std::string_view header, std::string_view key) {
  const std::string lowered = platform::AsciiLowered(header);
  // Only the search uses the lowered copy; the value is cut from the original at the same offset,
  // so a boundary keeps its case for the exact match later.
  const size_t at = lowered.find(platform::AsciiLowered(key) + "=");
  if (at == std::string::npos) return std::string();
  // With `a; key="x y"; b=1` the value starts at the quote and gives `x y`; unquoted, it runs to
  // the next semicolon or the end.
  std::string_view value = header.substr(at + key.size() + 1);
  if (!value.empty() && value.front() == '"') {
    value.remove_prefix(1);
    return std::string(value.substr(0, value.find('"')));
  }
  return Trimmed(value.substr(0, value.find(';')));
}

std::string DecodeBase64(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = value(c);
    if (v < 0) continue;  // line ends and padding
    // "TWE=": T and W leave 12 bits, the top 8 give 'M' and 4 stay; E makes 10, giving 'a', and
    // the last 2 bits are dropped.
    bits = (bits << 6) | unsigned(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> MimeEntity::Header(std::string_view name) const {
  for (const std::string& line : headerLines) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos &&
        platform::EqualsIgnoringAsciiCase(std::string_view(line).substr(0, colon), name))
      return Trimmed(std::string_view(line).substr(colon + 1));
  }
  return std::nullopt;
}

size_t MimeEntity::HeaderCount(std::string_view name) const {
  size_t n = 0;
  for (const std::string& line : headerLines) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos &&
        platform::EqualsIgnoringAsciiCase(std::string_view(line).substr(0, colon), name))
      ++n;
  }
  return n;
}

std::string MimeEntity::FileName() const {
  const auto disposition = Header("Content-Disposition");
  return disposition ? Parameter(*disposition, "filename") : std::string();
}

MimeEntity ParseMimeEntity(std::string_view text) {
  MimeEntity entity;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    const std::string_view line =
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 2;
    // `at` is already past the blank line, so the body starts right there; text without a blank
    // line is all headers and has an empty body.
    if (line.empty()) break;
    if ((line.front() == ' ' || line.front() == '\t') && !entity.headerLines.empty())
      entity.headerLines.back().append(" ").append(Trimmed(line));
    else
      entity.headerLines.emplace_back(line);
  }
  std::string_view body = text.substr(at);
  const auto encoding = entity.Header("Content-Transfer-Encoding");
  entity.body = encoding && platform::EqualsIgnoringAsciiCase(*encoding, "base64")
                    ? DecodeBase64(body)
                    : std::string(body);
  return entity;
}

std::vector<MimeEntity> MimeParts(const MimeEntity& entity) {
  const auto type = entity.Header("Content-Type");
  if (!type || platform::AsciiLowered(*type).rfind("multipart/", 0) != 0) return {};
  const std::string delimiter = "--" + Parameter(*type, "boundary");
  std::vector<MimeEntity> parts;
  const std::string_view body = entity.body;
  size_t at = body.find(delimiter);
  while (at != std::string_view::npos) {
    const size_t start = body.find("\r\n", at);
    // A delimiter followed by "--" closes the list.
    if (start == std::string_view::npos || body.substr(at + delimiter.size(), 2) == "--") break;
    // The line end before a delimiter belongs to the delimiter, not the part. With boundary "b",
    // "--b\r\nX\r\n--b--" has start 3 and next 6, which leaves "X"; a piece with no delimiter
    // after it is not returned.
    const size_t next = body.find("\r\n" + delimiter, start);
    if (next == std::string_view::npos) break;
    parts.push_back(ParseMimeEntity(body.substr(start + 2, next - start - 2)));
    at = next + 2;
  }
  return parts;
}

}  // namespace testing_support
