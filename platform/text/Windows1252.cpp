/*
 * Converts text between Windows-1252 bytes and UTF-8 by way of code points, and lowers single
 * bytes. One table serves both directions: it is indexed to get from byte to code point and
 * searched for the way back. Both string conversions append to a fresh string, and no state is
 * kept between calls.
 */
#include "platform/text/Windows1252.h"

namespace platform {

namespace {

// Windows-1252 bytes 0x80 to 0x9F.
constexpr uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are the longest form needed, as the largest code point of the table is 0x2122.
// 0x20AC comes out as E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

uint32_t Windows1252CodePoint(uint8_t byte) {
  return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : static_cast<uint32_t>(byte);
}

std::optional<uint8_t> Windows1252Byte(uint32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
    return static_cast<uint8_t>(codePoint);
  // Five entries map to themselves and are found here as well: code point 0x81 gives byte 0x81,
  // while 0x80 isn't in the table and gives nullopt.
  for (uint8_t i = 0; i < 32; ++i)
    if (kHigh[i] == codePoint) return static_cast<uint8_t>(0x80 + i);
  return std::nullopt;
}

uint8_t Windows1252Lower(uint8_t byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<uint8_t>(byte + 0x20);
  // Latin-1's capitals, the multiplication sign between them.
  if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return static_cast<uint8_t>(byte + 0x20);
  // In this range a capital lies 0x10 below its small letter, not 0x20: 0x8A becomes 0x9A.
  switch (byte) {
    case 0x8A:  // S with caron
    case 0x8C:  // OE
    case 0x8E:  // Z with caron
      return static_cast<uint8_t>(byte + 0x10);
    case 0x9F:  // Y with diaeresis
      return 0xFF;
    default:
      return byte;
  }
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Windows1252CodePoint(static_cast<uint8_t>(c)));
  return out;
}

std::string Utf8ToWindows1252(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // The count of leading one bits gives the length; 0 marks a byte that can't begin a sequence,
    // such as a stray continuation byte.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || i + length > text.size()) {
      ++i;
      continue;
    }
    // The shift leaves just the lead's payload bits, five for a length of 2. C3 A9 starts with 3
    // and ends as (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    bool ok = true;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Skips the lead alone, so the bytes after it are looked at afresh: C3 41 loses C3 but keeps
    // the A.
    if (!ok) {
      ++i;
      continue;
    }
    i += length;
    if (auto byte = Windows1252Byte(cp)) out += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace platform
