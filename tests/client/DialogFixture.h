#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/start/LoginDialog.h"
#include "client/start/ShowDialog.h"
#include "core/BoundedText.h"
#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogScript.h"
#include "platform/window/Window.h"
#include "tests/support/TempGameFolder.h"
#include "tools/LanguageTextWriter.h"

namespace testing_support {

// The start-up dialogs in a temporary game folder with the demo texts, over
// a main window whose closing quits, as the client's does.
class DialogFixture : public ::testing::Test {
 protected:
  DialogFixture() {
    Reset();
    UseTexts(language_texts::FileContent());
    platform::RegisterWindowClass("DialogTestMain", &MainProc);
    platform::CreateWindow("DialogTestMain", "Morvane", 0, 0, 0, 0);
  }
  ~DialogFixture() override { Reset(); }

  static void Reset() {
    TheThreadControl.ResetForTest();
    platform::ResetDialogsForTest();
    platform::ResetWindowsForTest();
    TheLanguageText.Free();
  }

  // The language texts (and the login dialog's copies of them).
  static void UseTexts(const std::string& file) {
    TheLanguageText.ReadAll(file);
    for (size_t i = 0; i < kLoginTextNumbers.size(); ++i)
      CopyBoundedText(LoginTexts[i], TheLanguageText.GetText(kLoginTextNumbers[i]));
  }
  // The demo texts with text n replaced.
  static std::string TextsWith(int n, const std::string& text) {
    std::string file;
    for (int i = 1; i <= language_texts::kCount; ++i)
      file += (i == n ? text : language_texts::Text(i)) + "\r\n";
    return file;
  }

  static std::string Joined(const std::vector<std::string>& items) {
    std::string all;
    for (const std::string& item : items) all += item;
    return all;
  }

  static platform::MessageResult MainProc(platform::WindowHandle window, uint32_t message,
                                          platform::WParam wParam, platform::LParam lParam) {
    if (message == platform::WM_CLOSE) {
      TheThreadControl.Quit();
      return 0;
    }
    return platform::DefWindowProc(window, message, wParam, lParam);
  }

  TempGameFolder game_;
};

}  // namespace testing_support
