/*
 * Checks how the lines of a language file become texts numbered from 1, with comments and empty
 * lines taking no number. The first underscore of a line that has a character after it makes that
 * character the hot key, and it is left out of the text. Most tests go through Load, which writes
 * the bytes to a temporary game folder and opens them from there, and then query the table by
 * number. The others compare that path with ReadAll, or look at the table when it is missing,
 * freed or read from several threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/LanguageText.h"
#include "core/TextFormat.h"
#include "tests/support/TempGameFolder.h"

namespace {

class LanguageTextTest : public testing::Test {
 protected:
  // Can be called again within a test: the new file replaces the old table, so the second round of
  // a loop still counts 3 texts and not 6. A failed ASSERT leaves only this helper, and the test
  // goes on.
  void Load(const std::string& bytes) {
    folder_.WriteHostFile("Language.Txt", bytes);
    ASSERT_TRUE(texts_.Open());
  }
  testing_support::TempGameFolder folder_;
  LanguageText texts_;
};

TEST_F(LanguageTextTest, CommentsEmptyLinesAndHotKeysWithBothLineEndings) {
  for (const char* eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CRLF" : "LF");
    const std::string e = eol;
    Load("* comment" + e + e + "word" + e + "_second" + e + "in_side" + e + "* trailing" + e + e);
    EXPECT_EQ(texts_.Count(), 3);
    EXPECT_EQ(texts_.GetText(1), "word");
    EXPECT_EQ(texts_.GetText(2), "second");
    EXPECT_EQ(texts_.GetText(3), "inside");
    EXPECT_EQ(texts_.GetHotKey(1), 0);
    EXPECT_EQ(texts_.GetHotKey(2), 's');
    EXPECT_EQ(texts_.GetHotKey(3), 's');
  }
}

// A number above the count gives the last text and its hot key, so 4, 99 and 1000000 all act as 3
// here. Zero and negative numbers give an empty text and no hot key.
TEST_F(LanguageTextTest, NumbersOutsideTheTable) {
  Load("one\r\ntwo\r\nth_ree");
  EXPECT_EQ(texts_.Count(), 3);
  EXPECT_EQ(texts_.GetText(3), "three");  // last line without a line end
  EXPECT_EQ(texts_.GetText(4), "three");
  EXPECT_EQ(texts_.GetText(1000000), "three");
  EXPECT_EQ(texts_.GetHotKey(99), 'r');
  EXPECT_EQ(texts_.GetText(0), "");
  EXPECT_EQ(texts_.GetText(-5), "");
  EXPECT_EQ(texts_.GetHotKey(0), 0);
}

TEST_F(LanguageTextTest, OnlyTheFirstCharacterMakesAComment) {
  // The space before the asterisk makes the first line a text, and a line holding just a tab is
  // not empty, so all four lines get a number.
  Load(" * not a comment\r\n\t\r\nabc_\r\nx\r\n");
  EXPECT_EQ(texts_.Count(), 4);
  EXPECT_EQ(texts_.GetText(1), " * not a comment");
  EXPECT_EQ(texts_.GetText(2), "\t");
  EXPECT_EQ(texts_.GetText(3), "abc");
  EXPECT_EQ(texts_.GetHotKey(3), 0);  // a final "_" marks nothing
}

TEST_F(LanguageTextTest, LongLinesContinueAsTheNextLine) {
  const std::string a4999(4999, 'A');
  // 4999 characters then "_Bc": the rest is the next text, with its hot key.
  // A line of exactly 4999 characters leaves only its CR LF, an empty line.
  Load(a4999 + "_Bc\r\n" + a4999 + "\r\nlast\r\n");
  ASSERT_EQ(texts_.Count(), 4);
  EXPECT_EQ(texts_.GetText(1), a4999);
  EXPECT_EQ(texts_.GetText(2), "Bc");
  EXPECT_EQ(texts_.GetHotKey(2), 'B');
  // The underscore falls into the second piece, so the first one has no hot key.
  EXPECT_EQ(texts_.GetHotKey(1), 0);
  EXPECT_EQ(texts_.GetText(3), a4999);
  EXPECT_EQ(texts_.GetText(4), "last");
}

// The table stops at 300 texts and ignores the rest of the file. Numbers 301 to 350 then behave
// like any number past the end.
TEST_F(LanguageTextTest, MoreLinesThanTheTableHolds) {
  std::string bytes;
  for (int i = 1; i <= 350; ++i) bytes += "text " + std::to_string(i) + "\r\n";
  Load(bytes);
  EXPECT_EQ(texts_.Count(), 300);
  EXPECT_EQ(texts_.GetText(300), "text 300");
  EXPECT_EQ(texts_.GetText(301), "text 300");
  EXPECT_EQ(texts_.GetText(350), "text 300");
}

TEST_F(LanguageTextTest, ReadingAFileInPiecesCutsLinesAsReadingItWhole) {
  // Lines of many lengths, crossing the reader's buffer size many times.
  std::string bytes;
  for (int i = 0; i < 120; ++i) {
    // The lengths run 0, 3571, 7142, 10713, 2284 and so on, so many lines also pass the 4999
    // limit. The line of 7142 is cut into 4999 and 2143 characters, for example.
    const size_t length = static_cast<size_t>((i * 3571) % 12000);
    std::string line(length, static_cast<char>('a' + i % 26));
    if (length > 10) line[length / 2] = '_';
    bytes += (i % 7 == 0 ? "*" : "") + line + (i % 2 ? "\r\n" : "\n");
  }
  Load(bytes);
  LanguageText whole;
  whole.ReadAll(bytes);
  ASSERT_EQ(texts_.Count(), whole.Count());
  // Two tables that were both nearly empty would agree as well, so this makes sure there is
  // something to compare.
  ASSERT_GT(whole.Count(), 100);
  for (int n = 1; n <= whole.Count(); ++n) {
    ASSERT_EQ(texts_.GetText(n), whole.GetText(n)) << n;
    ASSERT_EQ(texts_.GetHotKey(n), whole.GetHotKey(n)) << n;
  }
}

TEST_F(LanguageTextTest, MissingFileAndFreedTableGiveEmptyTexts) {
  EXPECT_FALSE(texts_.Open());
  EXPECT_EQ(texts_.Count(), 0);
  EXPECT_EQ(texts_.GetText(1), "");
  EXPECT_EQ(texts_.GetHotKey(1), 0);

  Load("a\r\nb\r\n");
  texts_.Free();
  EXPECT_EQ(texts_.Count(), 0);
  EXPECT_EQ(texts_.GetText(1), "");
  // Past the end there is normally the last text; once the table is freed there is none to fall
  // back on.
  EXPECT_EQ(texts_.GetText(5), "");
  EXPECT_EQ(texts_.GetHotKey(2), 0);
}

TEST_F(LanguageTextTest, FileOfOnlyCommentsHasNoTexts) {
  Load("*a\r\n\r\n\n*b");
  EXPECT_EQ(texts_.Count(), 0);
  EXPECT_EQ(texts_.GetText(1), "");
}

TEST_F(LanguageTextTest, FreeWhileOtherThreadsReadIsSafe) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += "some text of the table\r\n";
  Load(bytes);
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([this] {
      for (int i = 0; i < 2000; ++i) {
        // The text is copied into a local string. Free may come before, between or after these
        // reads, so an empty text and the full line are both right, but a part of a line is not.
        const std::string text = texts_.GetText(1 + i % 300);
        ASSERT_TRUE(text.empty() || text == "some text of the table");
      }
    });
  }
  texts_.Free();
  for (auto& r : readers) r.join();
  EXPECT_EQ(texts_.GetText(1), "");
}

TEST_F(LanguageTextTest, ATextUsedAsAFormatFillsOnlyWhatTheCallerNames) {
  Load("Only %d MB free on %s.\r\nBad %s%n%x %d\r\n");
  EXPECT_EQ(FormatText(texts_.GetText(1), "ds", {12, "C:"}), "Only 12 MB free on C:.");
  // The caller names one number, so 7 goes to the %d at the end. The %s, %n and %x before it match
  // no named argument and stay in the output as plain text.
  EXPECT_EQ(FormatText(texts_.GetText(2), "d", {7}), "Bad %s%n%x 7");
}

}  // namespace
