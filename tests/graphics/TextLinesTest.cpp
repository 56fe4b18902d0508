#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/text/GameFont.h"
#include "graphics/text/TextFont.h"
#include "graphics/text/TextLines.h"
#include "tests/graphics/TextCanvas.h"

namespace {

using testing_support::Face;

std::vector<std::string> Lines(const TextLines& t) {
  std::vector<std::string> v;
  for (int i = 0; i < t.GetLineCount(); ++i) v.push_back(t.GetLine(i));
  return v;
}

using L = std::vector<std::string>;

struct TextLinesTest : ::testing::Test {
  platform::ScopedFontLibrary fonts{platform::FontLibrary::Glyphs::FixedMetrics};
  TextFont font{Face("Vellanque", 16)};  // every character 8 pixels wide
  void SetUp() override { font.Create(); }
};

TEST_F(TextLinesTest, WrapsToWidth) {
  struct Case {
    const char* text;
    int width;
    bool marker;
    L lines;
  } cases[] = {
      // "one two " is 64 wide; "three" would make it 104.
      {"one two three", 70, true, {"one two ", "three "}},
      {"one two three", 56, true, {"one ", "two ", "three "}},  // below the width, not at it
      {"one two three", 200, true, {"one two three "}},
      {"  one   two  ", 200, true, {"one two "}},  // runs of blanks separate as one
      {"first <>second", 200, true, {"first ", "second "}},
      {"first <>second", 200, false, {"first <>second "}},
      {"a <> <> b", 200, true, {"a ", " ", " b "}},  // two markers: one blank line
      {"<>lead word", 200, true, {"lead word "}},    // nothing to end before the first word
      {"abcdefghij", 50, true, {"abcdef "}},         // cut to 48 pixels, the tail is lost
      {"ab abcdefghij cd", 50, true, {"ab ", "abcdef ", "cd "}},
      {"abcdefgh", 64, true, {"abcdefg "}},  // cut below 64, then its blank
      {"x", 8, true, {" "}},                 // no character fits: a blank line, and no hang
      {"", 100, true, {}},
      {"     ", 100, true, {}},
      {"one two", 0, true, {}},  // no width: no lines
      {"one two", -5, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.width));
    TextLines t;
    t.SetBreakMarkerEnabled(c.marker);
    t.Append(c.text);
    t.WrapToWidth(c.width, font);
    EXPECT_EQ(Lines(t), c.lines);
  }
}

TEST_F(TextLinesTest, WrapsToCharacters) {
  struct Case {
    const char* text;
    int n;
    L lines;
  } cases[] = {
      {"one two three", 8, {"one two ", "three "}},
      {"one two three", 7, {"one ", "two ", "three "}},
      {"abcdefghij", 4, {"abc "}},  // a word of n or more keeps n - 1
      {"abcd xy", 4, {"abc ", "xy "}},
      {"line one <> <> line two", 40, {"line one ", " ", " line two "}},
      {"abc", 1, {" "}},
      {"abc", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextLines t;
    t.Append(c.text);
    t.WrapToChars(c.n);
    EXPECT_EQ(Lines(t), c.lines);
  }
}

TEST_F(TextLinesTest, AppendJoinsWithOneBlankAndEachWrapReplacesTheLines) {
  TextLines t;
  t.Append(static_cast<const char*>(nullptr));
  EXPECT_EQ(t.GetText(), "");
  t.Append("Welcome");
  t.Append("<>");
  t.Append("to Morvane");
  t.Append(static_cast<const char*>(nullptr));
  EXPECT_EQ(t.GetText(), "Welcome <> to Morvane");
  t.WrapToChars(40);
  EXPECT_EQ(Lines(t), (L{"Welcome ", " to Morvane "}));
  t.WrapToWidth(60, font);
  EXPECT_EQ(Lines(t), (L{"Welcome ", " to ", "Morvane "}));
  EXPECT_STREQ(t.GetLine(3), "");
  EXPECT_STREQ(t.GetLine(-1), "");
}

TEST_F(TextLinesTest, GameFontWrapsAlike) {
  GameFont game;
  game.Create(Face("Arial", 32), 0.5);
  TextLines t;
  t.Append("one two three");
  t.WrapToWidthGameFont(70, game);
  EXPECT_EQ(Lines(t), (L{"one two ", "three "}));
}

TEST_F(TextLinesTest, LongTextsStayWithinTheirBounds) {
  // One word of 5,000 characters: cut to the width, nothing else kept.
  TextLines word;
  word.Append(std::string(5000, 'w'));
  word.WrapToWidth(600, font);
  EXPECT_EQ(Lines(word), (L{std::string(74, 'w') + " "}));
  word.WrapToChars(3000);
  EXPECT_EQ(word.GetLineCount(), 1);
  EXPECT_EQ(std::string(word.GetLine(0)), std::string(2999, 'w') + " ");

  // More lines than are kept: the rest is dropped.
  TextLines many;
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "ab ";
  many.Append(text);
  many.WrapToChars(3);
  EXPECT_EQ(many.GetLineCount(), TextLines::kMaxLines);
  EXPECT_STREQ(many.GetLine(TextLines::kMaxLines - 1), "ab ");
}

}  // namespace
