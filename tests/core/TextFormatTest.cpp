#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TextFormat.h"

namespace {

struct FormatCase {
  const char* format;
  const char* conversions;
  std::vector<TextArg> args;
  const char* expected;
};

TEST(FormatText, FillsNamedConversionsAndCopiesEverythingElse) {
  const FormatCase cases[] = {
      {"%d MB free", "d", {182}, "182 MB free"},
      {"%s has %d", "sd", {"Bob", 3}, "Bob has 3"},
      {"%i and %u", "iu", {-4, 7u}, "-4 and 7"},
      {"[%5d|%-4s|%03d]", "dsd", {42, "ab", 7}, "[   42|ab  |007]"},
      {"%x %X %o", "xXo", {255u, 255u, 8u}, "ff FF 10"},
      {"%0.2f%%", "f", {1.5}, "1.50%"},
      {"%.3s", "s", {"abcdef"}, "abc"},
      {"%c!", "c", {'A'}, "A!"},
      {"%ld and %lu", "du", {7, 8u}, "7 and 8"},
      {"100%%", "", {}, "100%"},
      // Not named by the caller, or past the named ones: copied as they stand.
      {"%s", "d", {5}, "%s"},
      {"%d %d", "d", {1}, "1 %d"},
      {"%n%d", "d", {1}, "%n1"},
      {"%p %d", "d", {2}, "%p 2"},
      {"%d", "", {}, "%d"},
      // The argument must suit the conversion.
      {"%s", "s", {42}, "%s"},
      {"%d", "d", {"text"}, "%d"},
      // Forms that take arguments from elsewhere or make huge output.
      {"%*d", "d", {1}, "%*d"},
      {"%1$s", "s", {"x"}, "%1$s"},
      {"%999d", "d", {1}, "%999d"},
      {"%.100000f", "f", {1.0}, "%.100000f"},
      {"end %", "", {}, "end %"},
      {"end %-", "d", {1}, "end %-"},
      // Flags without meaning for the conversion are left out.
      {"%05s|%#d|%+u", "sdu", {"ab", 3, 4u}, "   ab|3|4"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatText(c.format, c.conversions, c.args), c.expected)
        << '"' << c.format << "\" with \"" << c.conversions << '"';
  }
}

TEST(FormatText, TextArgumentsMayHoldAnything) {
  EXPECT_EQ(FormatText("<%s>", "s", {std::string("50%d\0x", 6)}), "<50%d>");
  EXPECT_EQ(FormatText("<%s>", "s", {static_cast<const char*>(nullptr)}), "<>");
}

}  // namespace
