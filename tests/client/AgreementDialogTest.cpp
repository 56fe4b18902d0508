// The licence agreement: "License.txt" line by line into the list, OK goes
// on, Cancel and Escape quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "client/start/AgreementDialog.h"
#include "client/start/DialogResources.h"
#include "tests/client/DialogFixture.h"

namespace {

using namespace platform;
using testing_support::DialogFixture;

class AgreementDialogTest : public DialogFixture {
 protected:
  struct Shown {
    intptr_t result = 0;
    std::vector<std::string> lines;
    int focus = -1;
    std::string cancelText;
  };
  // The dialog under a script, with what it showed when the script's first
  // action came.
  Shown Run(DialogScript script) {
    Shown shown;
    SetDialogScript(std::move(script));
    shown.result =
        ShowDialog(kAgreementDialog, [&](WindowHandle d, uint32_t m, WParam w, LParam l) {
          const MessageResult r = AgreementDlgProc(d, m, w, l);
          if (m == WM_INITDIALOG) {
            shown.lines = ListBoxItems(d, kLicenseList);
            shown.focus = GetDlgFocus(d);
            shown.cancelText = GetDlgItemText(d, kCancelButton);
          }
          return r;
        });
    return shown;
  }

  static std::string Trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? ""
                                      : line.substr(first, line.find_last_not_of(' ') - first + 1);
  }
  static std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  }
};

TEST_F(AgreementDialogTest, EveryLineShowsOnceWhateverItsEndAndLongLinesWhole) {
  std::string longLine;
  for (int i = 0; longLine.size() < 1200; ++i) longLine += "long" + std::to_string(i) + " ";
  longLine.resize(1200);
  const std::string file =
      "crlf one\r\ncrlf two\r\nlf three\nlf four\n" + longLine + "\r\nlast line without its end";
  game_.WriteHostFile("License.txt", file);

  const Shown shown = Run(DialogScript().WaitForDialog(kAgreementDialog).Click(kOkButton));
  EXPECT_EQ(shown.result, IDOK);
  EXPECT_FALSE(QuitFlag.load());
  // Nothing lost and nothing twice: the words of the file, in order.
  EXPECT_EQ(Words(Joined(shown.lines)), Words(file));
  // Wrapped at 40: a line keeps the blanks around its words.
  for (const std::string& line : shown.lines) EXPECT_LT(Trimmed(line).size(), 40u) << line;
  // Each line of the file starts a line of the list.
  for (const char* start : {"crlf one", "crlf two", "lf three", "lf four", "long0", "last line"})
    EXPECT_NE(std::find_if(shown.lines.begin(), shown.lines.end(),
                           [&](const std::string& l) { return Trimmed(l).rfind(start, 0) == 0; }),
              shown.lines.end())
        << start;
  EXPECT_EQ(shown.focus, kLicenseList);
  EXPECT_EQ(shown.cancelText, TheLanguageText.GetText(160));
}

TEST_F(AgreementDialogTest, WithoutTheFileTheListIsEmptyAndOkGoesOn) {
  const Shown shown = Run(DialogScript().WaitForDialog(kAgreementDialog).PressKey(vk::kReturn));
  EXPECT_EQ(shown.result, IDOK);
  EXPECT_TRUE(shown.lines.empty());
  EXPECT_FALSE(QuitFlag.load());
}

TEST_F(AgreementDialogTest, CancelEscapeAndClosingTheWindowQuit) {
  for (DialogScript script : {DialogScript().Click(kCancelButton),
                              DialogScript().PressKey(vk::kEscape), DialogScript().CloseWindow()}) {
    TheThreadControl.ResetForTest();
    const Shown shown = Run(std::move(script));
    EXPECT_EQ(shown.result, IDCANCEL);
    EXPECT_TRUE(QuitFlag.load());
  }
}

}  // namespace
