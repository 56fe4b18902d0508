// The demo folder's texts as the client reads them.
#include <gtest/gtest.h>

#include "core/LanguageText.h"
#include "tools/LanguageTextWriter.h"
#include "tools/LicenseTextWriter.h"

namespace {

TEST(DemoTexts, EveryNumberReadsAsWrittenWithItsHotKey) {
  LanguageText texts;
  texts.ReadAll(language_texts::FileContent());
  ASSERT_EQ(texts.Count(), language_texts::kCount);
  EXPECT_EQ(texts.GetText(102), "Please start Morvane from its launcher.");
  EXPECT_EQ(texts.GetText(51), "Text 51");
  EXPECT_EQ(texts.GetText(2), "Play");
  EXPECT_EQ(texts.GetHotKey(2), 'P');
  EXPECT_EQ(texts.GetText(5), "Credits");
  EXPECT_EQ(texts.GetHotKey(5), 'r');
  // Labels split at their hot-key letter have one; the plain texts none.
  for (int n : {2, 3, 4, 5, 6, 7, 20, 21, 22, 23, 25, 26, 105, 177, 178, 179})
    EXPECT_NE(texts.GetHotKey(n), 0) << n;
  for (int n = 1; n <= language_texts::kCount; ++n) {
    const std::string raw = language_texts::Text(n);
    if (raw.find('_') == std::string::npos) {
      EXPECT_EQ(texts.GetText(n), raw) << n;
    }
    EXPECT_FALSE(raw.empty() || raw[0] == '*')
        << n;  // a comment or empty line would shift the rest
  }
}

TEST(DemoTexts, TheLicenceEndsEveryLineWithCrLf) {
  const std::string licence = license_text::FileContent();
  ASSERT_GE(licence.size(), 2u);
  EXPECT_EQ(licence.substr(licence.size() - 2), "\r\n");
  for (size_t i = 0; i < licence.size(); ++i)
    if (licence[i] == '\n') {
      EXPECT_EQ(licence[i - 1], '\r');
    }
}

}  // namespace
