#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The game's 8-bit texts are Windows-1252; the desktop (window titles,
// message boxes, typed text) speaks Unicode.
namespace platform {

// The code point of a byte: 0x80 to 0x9F map to the code page's own
// characters, every other byte is its own code point.
uint32_t Windows1252CodePoint(uint8_t byte);
// The byte of a code point, or nullopt when the code page has none.
std::optional<uint8_t> Windows1252Byte(uint32_t codePoint);
// The lower-case letter of a capital of the code page (accented ones too:
// "\xC9" gives "\xE9"); any other byte as it is.
uint8_t Windows1252Lower(uint8_t byte);

std::string Windows1252ToUtf8(std::string_view text);
// Characters without a byte of the code page are left out, and so are the
// bytes of a broken UTF-8 sequence.
std::string Utf8ToWindows1252(std::string_view text);

}  // namespace platform
